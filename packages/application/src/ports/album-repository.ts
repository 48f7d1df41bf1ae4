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

/** What a list entry is made of: an album, or just the parts of a stored record that the list checks. */
export type SummarizableAlbum = Pick<Album, "id" | "name" | "updatedAt"> & {
  readonly spec: Pick<Album["spec"], "pageWidthMm" | "pageHeightMm">;
  readonly spreads: readonly unknown[];
  readonly photos: readonly unknown[];
};

/** The list entry of an album. */
export function summarizeAlbum(album: SummarizableAlbum): AlbumSummary {
  return {
    id: album.id,
    name: album.name,
    updatedAt: album.updatedAt,
    spreadCount: album.spreads.length,
    photoCount: album.photos.length,
    pageWidthMm: album.spec.pageWidthMm,
    pageHeightMm: album.spec.pageHeightMm,
  };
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
