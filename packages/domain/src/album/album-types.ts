import type { PhotoColor } from "../color/color-spaces";
import type { Element } from "../elements/element-types";

/**
 * The album document. Page sizes, bleed and safe margin are millimetres; times are milliseconds since the
 * epoch. Every limit on these fields lives in the application's album schema.
 */

export const SCHEMA_VERSION = 1;

export type Binding = "flat" | "sheet";

export interface AlbumSpec {
  readonly pageWidthMm: number;
  readonly pageHeightMm: number;
  /** "flat" prints a spread as one sheet; "sheet" prints page by page. */
  readonly binding: Binding;
  /** Added outside the trim on every edge. */
  readonly bleedMm: number;
  /** Measured inward from the trim edge. */
  readonly safeMm: number;
}

export interface FaceBox {
  /** Fractions of the photo's width and height, and the detector's confidence. */
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
  readonly s: number;
}

export interface PhotoAnalysis {
  /** Analysis version. */
  readonly v: number;
  /** 64-bit difference hash as 16 hexadecimal digits. */
  readonly hash: string;
  /** Only meaningful for comparing photos. */
  readonly sharp: number;
  /** Largest first; absent means never searched, empty means none found. */
  readonly faces?: readonly FaceBox[];
  /** Dominant colours, most frequent first. */
  readonly palette?: readonly string[];
}

export interface PhotoVarsheenMeta {
  /** The photo's id on the partner service. */
  readonly photoId: string;
  /** The client picked it. */
  readonly liked: boolean;
  /** The photographer suggested it. */
  readonly recommended: boolean;
  readonly comment?: string;
  /** The pick was removed (or the photo deleted) on the service after the album was made. */
  readonly unpicked?: boolean;
}

export interface PhotoRef {
  /** Content hash of the original. */
  readonly id: string;
  readonly width: number;
  readonly height: number;
  /** Capture time from EXIF, else the import time. */
  readonly takenAt: number;
  readonly name: string;
  /** Absent means unknown, treated as sRGB. */
  readonly color?: PhotoColor;
  /** Present only when true. */
  readonly favorite?: boolean;
  readonly analysis?: PhotoAnalysis;
  readonly varsheen?: PhotoVarsheenMeta;
}

export type PaneSide = "left" | "right" | "full";

export interface PatternTint {
  /** Both "#RRGGBB". */
  readonly ground: string;
  readonly ink: string;
}

export type Background =
  | { readonly type: "color"; readonly color: string }
  | { readonly type: "texture"; readonly assetId: string; readonly tint?: PatternTint }
  | {
      readonly type: "gradient";
      readonly from: string;
      readonly to: string;
      /** CSS convention: 0 = bottom to top, 180 = top to bottom. */
      readonly angle: number;
      readonly radial?: boolean;
    };

export interface Pane {
  readonly id: string;
  readonly side: PaneSide;
  /** The layout template last applied; null for a blank or hand-made pane. */
  readonly layoutId: string | null;
  readonly background: Background;
  /** Stacking order: the first is at the bottom. */
  readonly elements: readonly Element[];
}

/** Always two pages wide: one "full" pane, or "left" then "right". */
export interface Spread {
  readonly id: string;
  readonly panes: readonly Pane[];
}

export interface ReviewItem {
  readonly spreadId: string;
  /** The client approves this spread. */
  readonly ok: boolean;
  readonly note: string;
  /** The photographer has made the change. */
  readonly done?: boolean;
}

export interface AlbumReview {
  readonly receivedAt: number;
  readonly from?: string;
  readonly message?: string;
  readonly items: readonly ReviewItem[];
}

export type CoverKind = "photo" | "material" | "acrylic";
export type CoverMaterialType = "leather" | "linen" | "velvet";
export type CoverFoil = "gold" | "silver" | "rose" | "copper" | "black" | "white" | "blind";

export interface AlbumCover {
  readonly kind: CoverKind;
  /** Exactly one "full" pane. */
  readonly spread: Spread;
  /** Set by hand; absent means computed from page count and leaf thickness. */
  readonly spineMm?: number;
  readonly leafThicknessMm: number;
  /** Turn-in on every edge; 0 is a cover without turn-in. */
  readonly wrapMm: number;
  /** The size the cover elements' coordinates refer to. */
  readonly basis: {
    readonly pageWidthMm: number;
    readonly pageHeightMm: number;
    readonly spineMm: number;
    readonly wrapMm: number;
  };
  readonly templateId?: string;
  readonly material?: { readonly type: CoverMaterialType; readonly color: string };
  readonly foil?: CoverFoil;
}

export interface ClassMember {
  /** Position in the list or a student number. */
  readonly id: string;
  readonly name: string;
  readonly role?: string;
  readonly quote?: string;
  /** File name of the portrait. */
  readonly photo?: string;
}

export interface Yearbook {
  readonly members: readonly ClassMember[];
  /** How often each member must appear. */
  readonly min: number;
}

export type VarsheenPick = "liked" | "all";
export type VarsheenSource = "google_drive" | "tunnel" | "other";

export interface AlbumVarsheenLink {
  readonly albumId: string;
  readonly pick: VarsheenPick;
  readonly source?: VarsheenSource;
  /** First import. */
  readonly linkedAt: number;
  /** Last comparison with the service. */
  readonly syncedAt: number;
}

export interface AlbumVarsheenProof {
  /** How many times a proof was sent. */
  readonly round: number;
  /** Folder name, also the album name proposed on the service. */
  readonly name: string;
  /** Null when unknown or saved as a ZIP file. */
  readonly path: string | null;
  readonly savedAt: number;
  readonly pages: readonly { readonly spreadId: string; readonly file: string }[];
  readonly varsheenAlbumId?: string;
  readonly checkedAt?: number;
}

export interface Album {
  readonly schemaVersion: typeof SCHEMA_VERSION;
  readonly id: string;
  readonly ownerId: string;
  readonly name: string;
  readonly spec: AlbumSpec;
  /** Import order; each id at most once. */
  readonly photos: readonly PhotoRef[];
  /** Reading order. */
  readonly spreads: readonly Spread[];
  readonly createdAt: number;
  /** Last save time. */
  readonly updatedAt: number;
  readonly review?: AlbumReview;
  readonly cover?: AlbumCover;
  /** Album information used as text variables. */
  readonly vars?: Readonly<Record<string, string>>;
  readonly varsheen?: AlbumVarsheenLink;
  readonly varsheenProof?: AlbumVarsheenProof;
  readonly yearbook?: Yearbook;
}
