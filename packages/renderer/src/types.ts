import type { DesignDef, PatternTint } from "@quilmora/domain";

/** An on-screen or off-screen 2D context. */
export type Ctx = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

/** Anything drawable with a pixel width and height. */
export type Source = ImageBitmap | HTMLImageElement | HTMLCanvasElement | OffscreenCanvas;

export type AnyCanvas = HTMLCanvasElement | OffscreenCanvas;

/**
 * The part of a larger image that was all that had to be decoded: `image` holds the pixels of the whole
 * `width` × `height` image from (`x`, `y`), and is drawn where they would lie in it.
 */
export interface SourcePart {
  readonly image: Source;
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

/** A photo as drawn: the whole image or a part of it. */
export type PhotoSource = Source | SourcePart;

/** A rectangle in fractions (0-1) of an image's width and height. */
export interface FractionRect {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

/** Canvas pixels. */
export interface Box {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

export type CanvasColorSpace = "srgb" | "display-p3";
export type CanvasColorType = "unorm8" | "float16";

/** The standard 2D settings plus the pixel type (float16 canvases back 16-bit print files). */
export interface CanvasSettings {
  readonly colorSpace?: CanvasColorSpace;
  readonly colorType?: CanvasColorType;
  readonly willReadFrequently?: boolean;
}

export type RenderPart = "spread" | "left" | "right";

export interface SpreadRenderOptions {
  /** Finished size of both pages, bleed not included. */
  readonly spreadWidthPx: number;
  readonly spreadHeightPx: number;
  /** On each edge. */
  readonly bleedPx: number;
  readonly part: RenderPart;
  /** Waiting tiles for empty frames and images not loaded yet: editing only, never in exports. */
  readonly placeholders: boolean;
  /** The album's variable values, filled into texts and monogram fields before drawing. */
  readonly vars?: Readonly<Record<string, string>>;
}

/**
 * Where the renderer takes its images from. Every member answers at once: null means "not loaded yet" (the
 * implementation starts the load and asks its views to redraw later) or "not there".
 */
export interface RenderResources {
  /** Good for `neededPx` along the frame's long side. */
  photo(photoId: string, neededPx: number): PhotoSource | null;
  /** With a tint, the vector pattern recoloured in its two colours. */
  texture(assetId: string, tint?: PatternTint): Source | null;
  decor(assetId: string): Source | null;
  typo(assetId: string): Source | null;
  design(designId: string): DesignDef | null;
  personalAsset?(assetId: string, neededPx: number): Source | null;
}

/** Oriented width and height of a photo's original (after EXIF rotation), when known. */
export type PhotoSize = (photoId: string) => { readonly width: number; readonly height: number } | undefined;
