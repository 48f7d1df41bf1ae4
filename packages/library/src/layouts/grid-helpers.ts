import {
  layoutForAspect,
  type Background,
  type GridLayer,
  type GridNode,
  type GridPanel,
  type GridPhotoCell,
  type GridSpace,
  type GridSpec,
  type GridTextLayer,
  type LayoutKind,
  type LayoutTemplate,
} from "@quilmora/domain";

/** Outer margins, fractions of the pane's short side. */
export const AIRY = 0.08;
export const MID = 0.055;
export const SNUG = 0.035;
/** About 3 mm on a 25 cm page. */
export const GUT = 0.012;
/** For edge-to-edge templates. */
export const HAIR = 0.006;

/** Reference shapes the stored elements are computed for: a 3:4 page and a 3:2 spread. */
export const PAGE_ASPECT = 0.75;
export const SPREAD_ASPECT = 1.5;

/** A photo cell; the crop focus in percent. */
export function p(slot: number, cx = 50, cy = 40): GridPhotoCell {
  return cx === 50 && cy === 40 ? { slot } : { slot, crop: { x: cx, y: cy } };
}

const weighted = (weights?: readonly number[]) => (weights ? { sizes: weights } : {});

/** Children left to right, equal unless weighted. */
export function row(children: readonly GridNode[], weights?: readonly number[]): GridNode {
  return { row: children, ...weighted(weights) };
}

/** Children top to bottom, equal unless weighted. */
export function col(children: readonly GridNode[], weights?: readonly number[]): GridNode {
  return { col: children, ...weighted(weights) };
}

export function space(): GridSpace {
  return { space: true };
}

/** Rows × cols equal cells, numbered row by row from `first`. */
export function grid(rows: number, cols: number, first = 0): GridNode {
  return col(
    Array.from({ length: rows }, (_, r) => row(Array.from({ length: cols }, (_, c) => p(first + r * cols + c)))),
  );
}

function highestSlot(node: GridNode): number {
  if ("slot" in node) return node.slot;
  if ("row" in node) return Math.max(-1, ...node.row.map(highestSlot));
  if ("col" in node) return Math.max(-1, ...node.col.map(highestSlot));
  return -1;
}

function shiftSlots(node: GridNode, by: number): GridNode {
  if ("slot" in node) return { ...node, slot: node.slot + by };
  if ("row" in node) return { ...node, row: node.row.map((child) => shiftSlots(child, by)) };
  if ("col" in node) return { ...node, col: node.col.map((child) => shiftSlots(child, by)) };
  return node;
}

/**
 * Two pages of a spread, each numbered from slot 0: the gap is twice the outer margin so that both pages keep even
 * margins and the split falls on the fold (a hairline when the spread bleeds); the right page's slots follow the left's.
 */
export function halves(left: GridNode, right: GridNode, margin: number): GridNode {
  return {
    row: [left, shiftSlots(right, highestSlot(left) + 1)],
    gap: margin > 0 ? 2 * margin : HAIR,
  };
}

/** A photo floating in white space: w and h weigh it against one unit of space on each side. */
export function framed(slot: number, w: number, h: number, below = 1, above = 1): GridNode {
  return col([space(), row([space(), p(slot), space()], [1, w, 1]), space()], [above, h, below]);
}

/** A block with its own white margin. */
export function padded(node: GridNode, pad: number): GridNode {
  return { ...node, pad };
}

/** A floating photo with a white border and a shadow; centre in fractions of the pane. */
export function inset(slot: number, cx: number, cy: number, w: number, ratio: number, rotation = 0): GridLayer {
  return { slot, cx, cy, w, ratio, border: 0.012, shadow: true, ...(rotation ? { rotation } : {}) };
}

export interface GridLayoutInit {
  readonly category: string;
  readonly id: string;
  readonly name: string;
  readonly kind: LayoutKind;
  readonly margin: GridSpec["margin"];
  readonly root: GridNode;
  readonly gutter?: number;
  readonly layers?: readonly GridLayer[];
  /** A colour, or a whole background. */
  readonly background?: string | Background;
  readonly texts?: readonly GridTextLayer[];
  readonly panels?: readonly GridPanel[];
  readonly textLang?: "vi" | "en";
}

/** A grid template with its elements resolved once for the reference shape of its kind. */
export function gridLayout(init: GridLayoutInit): LayoutTemplate {
  const background = init.background ?? "#FFFFFF";
  const spec: GridSpec = {
    margin: init.margin,
    gutter: init.gutter ?? GUT,
    root: init.root,
    ...(init.layers?.length ? { layers: init.layers } : {}),
    ...(init.panels?.length ? { panels: init.panels } : {}),
    ...(init.texts?.length ? { texts: init.texts } : {}),
  };
  const template: LayoutTemplate = {
    id: init.id,
    name: init.name,
    category: init.category,
    kind: init.kind,
    photoCount: 0,
    background: typeof background === "string" ? { type: "color", color: background } : background,
    elements: [],
    slotOrientation: [],
    grid: spec,
    ...(init.textLang ? { textLang: init.textLang } : {}),
  };
  return layoutForAspect(template, init.kind === "page" ? PAGE_ASPECT : SPREAD_ASPECT);
}
