import type { Album } from "@quilmora/domain";

/** One entry of the album list. */
export interface AlbumSummary {
  readonly id: string;
  readonly name: string;
  readonly updatedAt: number;
  readonly spreadCount: number;
  readonly photoCount: number;
  readonly pageWidthMm: number;
  readonly pageHeightMm: number;
}

/** Albums in the page's own storage; failures reject with the storage's errors. */
export interface AlbumRepository {
  /** The owner's albums, newest `updatedAt` first. */
  list(ownerId: string): Promise<AlbumSummary[]>;
  /** The record exactly as stored, unchecked; `loadAlbum` checks it. */
  get(id: string): Promise<unknown>;
  /** Writes the album under its id, replacing an earlier record. */
  save(album: Album): Promise<void>;
  /** Photos are not touched: they are shared by id between albums. */
  remove(id: string): Promise<void>;
}
