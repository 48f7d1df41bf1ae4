import type { PhotoAnalysis, PhotoRef } from "@quilmora/domain";

/** The preview sizes kept for every photo, long side in pixels. */
export const LEVELS = [512, 1600] as const;
export type PreviewLevel = (typeof LEVELS)[number];
/** A stored image of a photo: a preview, or the original file. */
export type Level = PreviewLevel | "orig";

/** The photo file types the page reads, exactly as the platform reports them. */
export const PHOTO_TYPES = ["image/jpeg", "image/png", "image/webp"] as const;
export type PhotoType = (typeof PHOTO_TYPES)[number];

/** What the store keeps of a photo: its `PhotoRef` fields plus the original's size and type. */
export interface StoredPhoto extends Pick<
  PhotoRef,
  "id" | "width" | "height" | "takenAt" | "name" | "color" | "analysis"
> {
  readonly bytes: number;
  readonly type: PhotoType;
}

export type PreviewPair = Readonly<Record<PreviewLevel, Blob>>;

/** A preview's CRC-32 and the length it was taken over. */
export interface PreviewChecksum {
  readonly crc: number;
  readonly bytes: number;
}

/** Kept beside the previews as they are written, so a backup need not read them twice. */
export type PreviewChecksums = Readonly<Record<PreviewLevel, PreviewChecksum>>;

/** A stored photo with the previews and checksums kept for it; a preview the store lacks is null. */
export interface StoredPhotoFiles {
  readonly photo: StoredPhoto;
  readonly previews: Readonly<Record<PreviewLevel, Blob | null>>;
  readonly checksums: PreviewChecksums | null;
}

/** A photo from a backup with its previews, and their checksums when the backup's directory gave them. */
export interface RestoredPhoto {
  readonly photo: StoredPhoto;
  readonly previews: PreviewPair;
  readonly checksums?: PreviewChecksums;
}

/**
 * The user's photos on this machine, keyed by content id. A photo is present exactly when its metadata is: the
 * images are written first, so an interrupted write leaves no half photo.
 */
export interface PhotoStore {
  /** How many photos to import at once. */
  readonly concurrency: number;
  /** Imports the file and keeps a copy of the original. */
  import(file: File): Promise<PhotoRef>;
  /** Imports the file without its original: the caller keeps a link to it instead. */
  importLinked(file: File): Promise<PhotoRef>;
  saveOriginal(photoId: string, file: Blob): Promise<void>;
  /** Whether a copy of the original is stored; a link does not count. */
  hasStoredOriginal(photoId: string): Promise<boolean>;
  /** `hasStoredOriginal` for each photo, in their order, from one read. */
  hasStoredOriginals(photoIds: readonly string[]): Promise<boolean[]>;
  stored(photoId: string): Promise<StoredPhoto | null>;
  /**
   * Writes photos from a backup in one commit, all or none; for each, false when it was already there. The caller
   * bounds the list: every preview in it is held until the commit.
   */
  restoreAll(photos: readonly RestoredPhoto[]): Promise<boolean[]>;
  analysisOf(photoId: string): Promise<PhotoAnalysis | undefined>;
  /** Replaces the stored analysis; nothing when the photo is absent. */
  saveAnalysis(photoId: string, analysis: PhotoAnalysis): Promise<void>;
  remove(photoId: string): Promise<void>;
  /** The image at that level; for the original, the stored copy or else the linked file. */
  blob(photoId: string, level: Level): Promise<Blob | null>;
  /** The previews' checksums kept when they were written; none for photos stored before they were kept. */
  previewChecksums?(photoId: string): Promise<PreviewChecksums | null>;
  /** Many photos with their previews at once, in the ids' order; null for a photo not stored. */
  storedFiles?(photoIds: readonly string[]): Promise<(StoredPhotoFiles | null)[]>;
}

/** A file the store refuses by its kind; its message is meant for the user. */
export class UnsupportedPhotoError extends Error {
  override readonly name: string = "UnsupportedPhotoError";
}

export const isUnsupportedPhoto = (error: unknown): boolean => error instanceof UnsupportedPhotoError;
