/** The album edited last, reopened at start when the user asks for that. */
export interface RecentAlbumStore {
  get(): string | null;
  set(id: string): void;
}
