import type { AlbumCover, Background, CoverFoil, CoverKind, CoverMaterialType } from "../album/album-types";
import type { FrameShape, TextAlign } from "../elements/element-types";

/**
 * A cover is one flat sheet: wrap, back cover, spine, front cover, wrap. Its elements live in one "full" pane in
 * percent of the sheet of the cover's `basis`; everything measured on the sheet is millimetres from its top-left
 * corner, wrap included and bleed excluded.
 */

export type { AlbumCover, CoverKind, CoverMaterialType };
export type FoilColor = CoverFoil;
export type CoverMaterial = NonNullable<AlbumCover["material"]>;

/** The sheet size the stored element coordinates are expressed in. */
export interface CoverBasis {
  readonly pageWidthMm: number;
  readonly pageHeightMm: number;
  readonly spineMm: number;
  readonly wrapMm: number;
}

/** Percent of the sheet. */
export interface PctRect {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/** Millimetres from the sheet's top-left corner. */
export type MmRect = PctRect;

export interface CoverGeometry extends CoverBasis {
  /** Finished sheet including wrap, excluding bleed. */
  readonly widthMm: number;
  readonly heightMm: number;
  /** Percent of the sheet width. */
  readonly x: {
    readonly foldLeft: number;
    readonly spineStart: number;
    readonly spineEnd: number;
    readonly foldRight: number;
  };
  /** Percent of the sheet height. */
  readonly y: { readonly foldTop: number; readonly foldBottom: number };
  /** Without the wrap. */
  readonly back: PctRect;
  readonly spine: PctRect;
  readonly front: PctRect;
}

/** What `updateCoverSettings` may change; `spineMm: null` (or undefined, when given) returns to the automatic spine. */
export interface CoverSettingsPatch {
  readonly spineMm?: number | null;
  readonly leafThicknessMm?: number;
  readonly wrapMm?: number;
}

export interface Limits {
  readonly min: number;
  readonly max: number;
}

// Templates: plain data anchored to a part of the sheet, so one template fits every size, spine and wrap.

export type CoverPanel = "front" | "back" | "spine" | "sheet";

export const COVER_STYLES = ["minimal", "classic", "modern", "fullbleed", "multi", "type"] as const;
export type CoverStyle = (typeof COVER_STYLES)[number];

/** Percent of the item's panel. */
export interface CoverBox {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

interface CoverItemBase {
  readonly panel: CoverPanel;
  /** Degrees, clockwise. */
  readonly rotation?: number;
  readonly opacity?: number;
}

export interface CoverPhotoItem extends CoverItemBase {
  readonly kind: "photo";
  /** 0 is the main photo; items sharing a slot show the same photo. */
  readonly slot: number;
  readonly box: CoverBox;
  /** Height / width: the frame is the largest box of that ratio centred in `box`. */
  readonly ratio?: number;
  readonly shape?: FrameShape;
  /** Percent of the page's short side, as is `blur`. */
  readonly border?: number;
  readonly blur?: number;
  readonly polaroid?: boolean;
  readonly shadow?: boolean;
  readonly grayscale?: boolean;
  readonly brightness?: number;
}

export interface CoverTextItem extends CoverItemBase {
  readonly kind: "text";
  /** May hold text variables. */
  readonly text: string;
  /** Centre, percent of the panel. */
  readonly cx: number;
  readonly cy: number;
  /** Percent of the panel width, or of its height for text turned 90°. */
  readonly w: number;
  /** Percent of the page's short side; on the spine, percent of the spine thickness. */
  readonly size: number;
  readonly font: string;
  readonly color: string;
  readonly weight?: number;
  readonly italic?: boolean;
  readonly letterSpacing?: number;
  readonly lineHeight?: number;
  readonly caps?: boolean;
  readonly align?: TextAlign;
  /** Spine text is dropped on a thinner spine; default 5. */
  readonly minSpineMm?: number;
  /** Expected number of lines, to centre a block that wraps; default: the typed lines. */
  readonly lines?: number;
  /** The slot of the photo the text lies on. */
  readonly onPhoto?: number;
}

/** A keyline around the whole panel. */
export interface CoverFrameItem extends CoverItemBase {
  readonly kind: "frame";
  readonly inset: number;
  readonly thickness: number;
  readonly color: string;
}

export interface CoverBoxItem extends CoverItemBase {
  readonly kind: "box";
  readonly box: CoverBox;
  readonly fill: string;
  /** Percent of the page's short side, or an ellipse. */
  readonly radius?: number | "circle";
  /** Fixed thickness in mm of a hairline rule, centred in the box. */
  readonly hMm?: number;
  readonly wMm?: number;
}

/** Typography art or a line ornament. */
export interface CoverTypoItem extends CoverItemBase {
  readonly kind: "typo";
  readonly assetId: string;
  readonly ratio: number;
  readonly box: CoverBox;
  readonly color: string;
}

/** A monogram. */
export interface CoverDesignItem extends CoverItemBase {
  readonly kind: "design";
  readonly designId: string;
  readonly ratio: number;
  readonly box: CoverBox;
  readonly color: string;
  readonly accent: string;
  readonly fields: Readonly<Record<string, string>>;
}

export type CoverItem =
  CoverPhotoItem | CoverTextItem | CoverFrameItem | CoverBoxItem | CoverTypoItem | CoverDesignItem;

export interface CoverTemplate {
  readonly id: string;
  /** Vietnamese; translated for display. */
  readonly name: string;
  /** Variants of a family differ in colours, fonts and back cover. */
  readonly family: string;
  readonly styles: readonly CoverStyle[];
  readonly background: Background;
  readonly items: readonly CoverItem[];
}

// Workshop parts of material and acrylic covers.

export type CoverPart = "front" | "spine" | "back";

export interface CoverWindow {
  readonly elementId: string;
  readonly photoId: string | null;
  readonly shape: FrameShape;
  /** The cut: bounding box relative to the front cover's top-left corner. */
  readonly onFront: MmRect;
  /** Print area on the sheet: the bounding box plus the extra margin to fold behind the cut. */
  readonly print: MmRect;
}

export interface FoilPlate {
  readonly part: CoverPart;
  /** Area exported: the union of the part's foil elements plus the plate margin. */
  readonly rect: MmRect;
  /** The union relative to the part's top-left corner. */
  readonly onPart: MmRect;
  readonly elementIds: readonly string[];
}

/** Every label of the cover data sheet, translated by the caller. */
export interface CoverSpecTexts {
  readonly title: string;
  readonly album: string;
  readonly kinds: Readonly<Record<CoverKind, string>>;
  readonly material: string;
  readonly materialNames: Readonly<Record<CoverMaterialType, string>>;
  readonly color: string;
  readonly colorNote: string;
  readonly foil: string;
  readonly foilNames: Readonly<Record<FoilColor, string>>;
  readonly coverSize: string;
  readonly faceSize: string;
  readonly spine: string;
  readonly wrap: string;
  readonly windows: string;
  readonly window: string;
  readonly shapeNames: Readonly<Record<FrameShape, string>>;
  /** With {x} and {y}. */
  readonly fromFrontEdge: string;
  readonly printFile: string;
  readonly plates: string;
  readonly partNames: Readonly<Record<CoverPart, string>>;
  /** With {x} and {y}. */
  readonly fromPartEdge: string;
  readonly acrylic: string;
  readonly files: string;
  readonly noWindow: string;
  readonly noFoil: string;
}
