/** An album being opened counts as busy this long. */
export const OPEN_ALBUM_BUSY_MS = 15_000;

/** The album id of an album page ("/album/{id}/…"); empty elsewhere and on the new-album page. */
export function albumIdOfPath(path: string): string {
  const id = /^\/album\/([^/]+)/.exec(path)?.[1] ?? "";
  return id === "moi" ? "" : id;
}
