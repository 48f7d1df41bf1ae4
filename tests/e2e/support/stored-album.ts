import type { Album } from "@quilmora/domain";
import type { Page } from "playwright-core";
import { photoEl } from "../../../packages/domain/src/testing/album-fixture";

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

/**
 * Lays the stored album's first twelve photos out on its first spread, three by two on each page, leaving a free
 * band at the bottom: frames "p0" to "p11", as drops from the tray would place them.
 */
export async function layOutFirstSpread(page: Page, id: string): Promise<void> {
  const album = await storedAlbum<Album>(page, id);
  const [first, ...rest] = album?.spreads ?? [];
  if (!album || !first) throw new Error(`no stored album ${id} with a spread`);
  const frames = (side: number) =>
    [0, 1, 2, 3, 4, 5].map((n) =>
      photoEl(`p${side * 6 + n}`, album.photos[side * 6 + n]!.id, n, {
        x: 4 + (n % 3) * 32,
        y: 4 + Math.floor(n / 3) * 36,
        w: 28,
        h: 32,
        crop: { x: 50, y: 40, zoom: 1 },
      }),
    );
  const laidOut = { ...first, panes: first.panes.map((pane, side) => ({ ...pane, elements: frames(side) })) };
  await putStoredAlbum(page, { ...album, spreads: [laidOut, ...rest] });
}
