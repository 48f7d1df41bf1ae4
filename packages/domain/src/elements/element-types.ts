/**
 * The eight element kinds of a pane. Positions and sizes are percent of the pane (x and w of its width,
 * y and h of its height); font sizes, blur, borders and corner radii are percent of the pane width.
 */

/** Focus point inside the overflowing part of the photo (50 = centred) and extra zoom over "just covers". */
export interface Crop {
  readonly x: number;
  readonly y: number;
  readonly zoom: number;
}

/** Centred across, a little above centre to keep heads in frame. */
export const DEFAULT_CROP: Crop = Object.freeze({ x: 50, y: 40, zoom: 1 });

export interface ElementBase {
  readonly id: string;
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
  /** Degrees, clockwise. */
  readonly rotation: number;
  /** 0 to 1. */
  readonly opacity: number;
  /** A locked element stays selectable but is not moved by dragging or arrow keys. */
  readonly locked: boolean;
  /** Elements sharing a group id move together. */
  readonly groupId?: string;
}

export const FRAME_SHAPES = ["rect", "arch", "circle", "diamond"] as const;
export type FrameShape = (typeof FRAME_SHAPES)[number];

export type QuarterTurns = 0 | 1 | 2 | 3;

export interface PhotoElement extends ElementBase {
  readonly type: "photo";
  /** Null is an empty slot. */
  readonly photoId: string | null;
  /** Slots with the same number within a layout share one photo. */
  readonly slot: number;
  readonly crop: Crop;
  readonly shape: FrameShape;
  readonly blur: number;
  readonly grayscale: boolean;
  /** 1 = unchanged. */
  readonly brightness: number;
  /** Absent counts as 1. */
  readonly contrast?: number;
  /** Absent counts as 1; 0 is grey. */
  readonly saturation?: number;
  /** Absent counts as 0; positive is warmer. */
  readonly warmth?: number;
  /** White border width; 0 is none. */
  readonly border: number;
  readonly polaroid: boolean;
  readonly shadow: boolean;
  /** Mirrored inside the slot, applied after the rotation. */
  readonly flipX?: boolean;
  /** Quarter turns clockwise of the photo inside the slot; the crop refers to the rotated picture. */
  readonly rotate90?: QuarterTurns;
}

export const TEXT_ALIGNS = ["left", "center", "right", "justify"] as const;
export type TextAlign = (typeof TEXT_ALIGNS)[number];

export type TextTint =
  | { readonly kind: "solid"; readonly color: string; readonly opacity: number }
  | {
      readonly kind: "gradient";
      readonly from: string;
      readonly to: string;
      /** CSS convention: 90 = left to right, 180 = top to bottom. */
      readonly angle: number;
      readonly opacity: number;
    };

export interface TextElement extends ElementBase {
  readonly type: "text";
  /** "\n" separates paragraphs. */
  readonly text: string;
  readonly font: string;
  readonly size: number;
  readonly color: string;
  /** "justify" leaves the last line of a paragraph left-aligned. */
  readonly align: TextAlign;
  readonly italic: boolean;
  readonly weight: number;
  /** In em. */
  readonly letterSpacing: number;
  /** Multiple of the font size. */
  readonly lineHeight: number;
  /** Shown in capitals; the stored text keeps its case. */
  readonly caps?: boolean;
  /** Space after each paragraph, in em of the font size. */
  readonly paraSpacing?: number;
  readonly shadow?: boolean;
  readonly vertical: boolean;
  /** Layout slot whose photo fills the letters; null when the user put the photo in the text. */
  readonly maskSlot: number | null;
  readonly maskPhotoId: string | null;
  readonly maskCrop: Crop;
  readonly maskGrayscale: boolean;
  readonly maskBrightness: number;
  readonly maskTint?: TextTint | null;
}

/** Keeps the art file's own colours. */
export const TYPO_ORIGINAL_COLOR = "original";

export const TYPO_METALS = ["gold", "silver", "rose"] as const;
export type TypoMetal = (typeof TYPO_METALS)[number];

/** Typography art: outlined letters from the library; only its colour can change. */
export interface TypoElement extends ElementBase {
  readonly type: "typo";
  readonly assetId: string;
  /** A colour, or TYPO_ORIGINAL_COLOR. */
  readonly color: string;
  /** Height / width of the art, kept when resizing. */
  readonly ratio: number;
  readonly shadow?: boolean;
  readonly glow?: boolean;
  readonly metal?: TypoMetal | null;
}

export interface DecorElement extends ElementBase {
  readonly type: "decor";
  readonly assetId: string;
  readonly shadow: boolean;
}

export const SOLID_EDGES = ["top", "bottom", "left", "right"] as const;
export type SolidEdge = (typeof SOLID_EDGES)[number];

export interface BoxElement extends ElementBase {
  readonly type: "box";
  readonly fill: string;
  /** Corner radius, or "circle" for an ellipse. */
  readonly radius: number | "circle";
  readonly shadow: boolean;
  /** A scrim: solid at this edge, fading out towards the opposite one. */
  readonly solidEdge?: SolidEdge;
}

/** An editable monogram from the library. */
export interface DesignElement extends ElementBase {
  readonly type: "design";
  readonly designId: string;
  /** Field key of the design to the text the user typed. */
  readonly fields: Readonly<Record<string, string>>;
  readonly color: string;
  /** Frame and ornaments. */
  readonly accent: string;
  readonly ratio: number;
  readonly shadow?: boolean;
}

/** One of the user's personal images; the file itself never lives in the album. */
export interface AssetElement extends ElementBase {
  readonly type: "asset";
  /** SHA-256 of the stored file, 64 lower-case hexadecimal digits. */
  readonly assetId: string;
  /** File name when placed, used to name a missing file. */
  readonly name: string;
  readonly ratio: number;
  readonly shadow: boolean;
  readonly flipX?: boolean;
  readonly flipY?: boolean;
}

/** A QR code that opens a video; its square frame includes a quiet zone of 4 modules. */
export interface QrElement extends ElementBase {
  readonly type: "qr";
  readonly url: string;
  /** Modules per side. */
  readonly size: number;
  /** Module matrix as hexadecimal text, row by row; missing modules draw as light. */
  readonly modules: string;
  readonly color: string;
  /** Null is transparent. */
  readonly bg: string | null;
  readonly ratio: number;
}

export type Element =
  PhotoElement | TextElement | TypoElement | DecorElement | BoxElement | DesignElement | AssetElement | QrElement;

export type ElementType = Element["type"];

export const ELEMENT_TYPES = [
  "photo",
  "text",
  "typo",
  "decor",
  "box",
  "design",
  "asset",
  "qr",
] as const satisfies readonly ElementType[];
