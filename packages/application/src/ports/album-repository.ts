import type { Album } from "@quilmora/domain";
import type { AppError } from "../errors/app-error";

/** One entry of the album list. */
export interface AlbumSummary {
  readonly id: string;
  readonly name: string;
  readonly updatedAt: number;
  readonly spreadCount: number;
  readonly photoCount: number;
  readonly pageWidthMm: number;
  readonly pageHeightMm: number;
  readonly damage?: undefined;
}

/**
 * A stored record too damaged to be summarised. It stays in the list, so that its owner learns of it and can delete
 * it or keep a copy as it is; it never opens.
 */
export interface DamagedAlbumSummary {
  readonly id: string;
  /** Empty when the record holds no readable name. */
  readonly name: string;
  /** 0 when the record holds no readable time: such entries come last. */
  readonly updatedAt: number;
  /** QMR-102 with the first problem found. */
  readonly damage: AppError;
}

export type AlbumListEntry = AlbumSummary | DamagedAlbumSummary;

export const isDamagedAlbum = (entry: AlbumListEntry): entry is DamagedAlbumSummary => entry.damage !== undefined;

/** The entries that can be opened, backed up or copied. */
export const readableAlbums = (entries: readonly AlbumListEntry[]): AlbumSummary[] =>
  entries.filter((entry): entry is AlbumSummary => entry.damage === undefined);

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
  /** The owner's albums, newest `updatedAt` first, damaged records among them. */
  list(ownerId: string): Promise<AlbumListEntry[]>;
  /** The record exactly as stored, unchecked; `loadAlbum` checks it. */
  get(id: string): Promise<unknown>;
  /** Writes the album under its id, replacing an earlier record. */
  save(album: Album): Promise<void>;
  /** Photos are not touched: they are shared by id between albums. */
  remove(id: string): Promise<void>;
}
