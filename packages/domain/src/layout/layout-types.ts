import type { Background } from "../album/album-types";
import type { Element } from "../elements/element-types";
import type { GridSpec } from "../grid/grid-types";

export type LayoutKind = "page" | "spread";
export type SlotOrientation = "portrait" | "landscape" | "square";

/**
 * A layout of the library, a user layout or a community layout. Photo elements carry slot numbers and no
 * photos; text elements may carry a mask slot.
 */
export interface LayoutTemplate {
  readonly id: string;
  readonly name: string;
  readonly category: string;
  /** "page": one page; "spread": one full pane over both pages. */
  readonly kind: LayoutKind;
  /** Number of distinct slots. */
  readonly photoCount: number;
  readonly background: Background;
  readonly elements: readonly Element[];
  /** For each slot, its real shape on the page. */
  readonly slotOrientation: readonly SlotOrientation[];
  /** Language of the template's sample text. */
  readonly textLang?: "vi" | "en";
  /** Laid out again for the pane's true shape when placed; `elements` hold it for a reference shape. */
  readonly grid?: GridSpec;
}
