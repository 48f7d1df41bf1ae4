// A layered design file as the conversion sees it: a reader-neutral description, whatever library read the file.
import type { LayoutKind } from "../layout/layout-types";

/** Measured on a sampled grid of the layer's pixels. */
export interface PsdPixelStats {
  /** Share of almost opaque pixels, 0 to 1. */
  readonly opaque: number;
  /** Share of fully transparent pixels. */
  readonly clear: number;
  /** The single colour, `#RRGGBB`, when the layer is one colour. */
  readonly flat: string | null;
  /** Standard deviation of luminance, 0 to 128: photographs usually above 30, plain paper below 15. */
  readonly detail: number;
  /** Share of pixels with a clear edge: sharp photographs from about 0.06, blurred copies below 0.04. */
  readonly sharpness: number;
}

export type PsdTextAlign = "left" | "center" | "right" | "justify";

export interface PsdText {
  readonly value: string;
  /** The file's font name, usually a PostScript name such as "PlayfairDisplay-Italic". */
  readonly font: string;
  /** Document pixels, with the layer's transform scale applied. */
  readonly sizePx: number;
  readonly color: string;
  readonly align: PsdTextAlign;
  readonly caps: boolean;
  readonly fauxItalic: boolean;
  readonly fauxBold: boolean;
  /** Thousandths of an em. */
  readonly tracking: number;
  /** Absent: automatic, 1.2 × size. */
  readonly leadingPx?: number;
  /** Degrees. */
  readonly rotation: number;
  /** Point text never wraps; false is paragraph text in a box. */
  readonly point: boolean;
}

export type PsdLayerContent = "text" | "fill" | "pixels";

export interface PsdLayer {
  /** The reader's id of the layer, to fetch its pixels later. */
  readonly ref: number;
  readonly name: string;
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
  /** 0 to 1, multiplied by the opacities of its enclosing groups. */
  readonly opacity: number;
  /** Hidden, inside a hidden group, or an adjustment layer. */
  readonly hidden: boolean;
  /** Clipped to the layer below. */
  readonly clipping: boolean;
  /** "fill" is a rectangular solid-colour shape. */
  readonly content: PsdLayerContent;
  readonly smartObject: boolean;
  readonly text?: PsdText;
  /** `#RRGGBB` of a fill layer. */
  readonly fill?: string;
  /** Only when not normal. */
  readonly blend?: string;
  /** Only for visible pixel layers the reader could measure. */
  readonly pixels?: PsdPixelStats;
}

export interface PsdDocument {
  readonly width: number;
  readonly height: number;
  /** Bottom to top, groups flattened. */
  readonly layers: readonly PsdLayer[];
}

export type PsdRole = "photo" | "text" | "box" | "background" | "decor" | "skip";

export type PsdFontKind = "serif" | "sans" | "script" | "display";

/** A library font, or a font the user chose on this machine. */
export interface PsdFontChoice {
  readonly family: string;
  /** "serif", "sans", "script" or "display". */
  readonly kind: string;
  /** Ascending. */
  readonly weights: readonly number[];
  readonly italic: boolean;
}

/** A decoration stored among the user's personal images. */
export interface PsdDecorAsset {
  readonly assetId: string;
  readonly name: string;
}

export interface PsdFontReplacement {
  readonly from: string;
  readonly to: string;
}

export interface PsdLayoutReport {
  readonly kind: LayoutKind;
  readonly photos: number;
  /** Of the photos, the blurred backgrounds. */
  readonly blurred: number;
  readonly texts: number;
  readonly boxes: number;
  readonly decor: number;
  /** Hidden, empty, sample photos inside frames, decorations whose pixels were not stored. */
  readonly skipped: number;
  readonly fontsReplaced: readonly PsdFontReplacement[];
}

/** Real album files rarely exceed 200 layers; later layers are ignored. */
export const PSD_MAX_LAYERS = 600;
