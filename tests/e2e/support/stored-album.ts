import type { Page } from "playwright-core";

/** The album as the page's IndexedDB holds it, read inside the page; null when there is none. */
export function storedAlbum<T>(page: Page, id: string): Promise<T | null> {
  return page.evaluate(
    (albumId) =>
      new Promise<T | null>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const request = open.result.transaction("albums").objectStore("albums").get(albumId);
          request.onsuccess = () => {
            open.result.close();
            resolve((request.result as T | undefined) ?? null);
          };
          request.onerror = () => reject(request.error);
        };
      }),
    id,
  );
}

/** Writes the album into the page's IndexedDB whole, as the page stores it. */
export function putStoredAlbum(page: Page, album: unknown): Promise<void> {
  return page.evaluate(
    (value) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const request = open.result.transaction("albums", "readwrite").objectStore("albums").put(value);
          request.onsuccess = () => {
            open.result.close();
            resolve();
          };
          request.onerror = () => reject(request.error);
        };
      }),
    album,
  );
}

/**
 * The analysis the page's photo store keeps for each photo, in the order of `ids` (null for a photo it has none
 * for). It holds every answer, a face search that found nothing included, where an album keeps only what changed it.
 */
export function storedPhotoAnalyses<T>(page: Page, ids: readonly string[]): Promise<(T | null)[]> {
  return page.evaluate(
    (photoIds) =>
      new Promise<(T | null)[]>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const store = open.result.transaction("photoMeta").objectStore("photoMeta");
          const found: (T | null)[] = [];
          photoIds.forEach((id, at) => {
            const request = store.get(id);
            request.onsuccess = () => {
              found[at] = (request.result as { analysis?: T } | undefined)?.analysis ?? null;
              if (at === photoIds.length - 1) {
                open.result.close();
                resolve(found);
              }
            };
            request.onerror = () => reject(request.error);
          });
          if (photoIds.length === 0) {
            open.result.close();
            resolve(found);
          }
        };
      }),
    ids,
  );
}
