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
