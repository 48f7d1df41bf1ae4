import type { Album, VarsheenPick, VarsheenSource } from "../album/album-types";

export type { VarsheenPick, VarsheenSource };

/** A partner album as the page receives it; times in milliseconds. */
export interface VarsheenAlbum {
  readonly id: string;
  readonly name: string;
  /** The client's name as the photographer typed it. */
  readonly customerName: string;
  readonly createdAt: number | null;
  readonly updatedAt: number | null;
  readonly filesCount: number;
  /** Photos the client liked. */
  readonly likesCount: number;
  readonly coverUrl: string | null;
  /** The album has a part with edited photos. */
  readonly hasEdited: boolean;
  readonly source: VarsheenSource;
}

export interface VarsheenPhoto {
  readonly id: string;
  readonly fileName: string;
  readonly width: number | null;
  readonly height: number | null;
  readonly takenAt: number | null;
  readonly liked: boolean;
  readonly recommended: boolean;
  /** All comments, one per line, oldest first. */
  readonly comment: string | null;
  readonly previewUrl: string | null;
  readonly originalUrl: string | null;
  readonly editedPreviewUrl: string | null;
  readonly editedOriginalUrl: string | null;
}

/** "preview" means printing will need the full-resolution photo later. */
export type VarsheenQuality = "edited" | "original" | "preview";

export interface VarsheenImportItem {
  readonly photoId: string;
  readonly fileName: string;
  readonly url: string;
  readonly quality: VarsheenQuality;
  readonly takenAt: number | null;
  readonly comment: string | null;
  readonly liked: boolean;
  readonly recommended: boolean;
}

/** What an import hands back for each downloaded photo. */
export interface VarsheenPhotoInfo {
  readonly photoId: string;
  readonly fileName: string;
  readonly liked: boolean;
  readonly recommended: boolean;
  readonly comment: string | null;
}

export interface VarsheenRefresh {
  readonly album: Album;
  /** Service photos newly wanted and not yet in the album. */
  readonly toAdd: readonly VarsheenPhoto[];
  /** Album photo ids that just became un-picked. */
  readonly unpicked: readonly string[];
  /** Album photo ids picked again after being un-picked. */
  readonly repicked: readonly string[];
  /** Photos with a new or changed comment. */
  readonly comments: number;
}

/** The album keeps at most this much of a photo's comments. */
export const VARSHEEN_COMMENT_MAX = 2000;
