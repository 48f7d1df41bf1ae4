import type { Spread } from "../album/album-types";
import type { Element } from "../elements/element-types";
import { mapSame, mapSpreadPanes } from "../edit/map-panes";
import { TEXT_SIZE_LIMITS } from "../style-copy/style-copy";
import { coverGeometry, sameBasis } from "./cover-geometry";
import type { CoverBasis } from "./cover-types";

const MAP_EPS = 1e-6;

/** Elements drawn from art of a fixed shape: their height follows their width. */
export function hasFixedRatio(element: Element): element is Extract<Element, { ratio: number }> {
  return element.type === "typo" || element.type === "design" || element.type === "asset" || element.type === "qr";
}

/** A reflow keeps a text's millimetres only as far as the album schema's size limits allow. */
export function clampTextSize(size: number): number {
  return Math.min(TEXT_SIZE_LIMITS.max, Math.max(TEXT_SIZE_LIMITS.min, size));
}

export function isUnrotated(rotation: number): boolean {
  return rotation % 360 === 0;
}

/** Breaks across: sheet edge, fold, spine start, spine end, fold, sheet edge. */
export function acrossBreaks(basis: CoverBasis): number[] {
  const { wrapMm: wrap, pageWidthMm: page, spineMm: spine } = basis;
  return [0, wrap, wrap + page, wrap + page + spine, wrap + 2 * page + spine, 2 * wrap + 2 * page + spine];
}

export function downBreaks(basis: CoverBasis): number[] {
  const { wrapMm: wrap, pageHeightMm: page } = basis;
  return [0, wrap, wrap + page, 2 * wrap + page];
}

/**
 * Maps a millimetre value between two break lists: linear inside a segment, and past either end it keeps its
 * distance to that end, so a photo bleeding past the sheet's edge still bleeds.
 */
export function mapCoverMm(value: number, from: readonly number[], to: readonly number[]): number {
  const last = from.length - 1;
  if (value <= from[0]! + MAP_EPS) return to[0]! + (value - from[0]!);
  if (value >= from[last]! - MAP_EPS) return to[last]! + (value - from[last]!);
  for (let i = 0; i < last; i++) {
    const a = from[i]!;
    const b = from[i + 1]!;
    if (b - a < MAP_EPS) continue;
    if (value <= b + MAP_EPS) return to[i]! + ((value - a) / (b - a)) * (to[i + 1]! - to[i]!);
  }
  return to[last]! + (value - from[last]!);
}

/**
 * The element moved from the sheet of one basis to another: unrotated elements map each edge, so whatever spans
 * a part grows with it; rotated ones (spine text) move their centre and keep their size in millimetres.
 */
export function reflowElement<E extends Element>(element: E, from: CoverBasis, to: CoverBasis): E {
  const a = coverGeometry(from);
  const b = coverGeometry(to);
  const ax = acrossBreaks(from);
  const bx = acrossBreaks(to);
  const ay = downBreaks(from);
  const by = downBreaks(to);
  const left = (element.x / 100) * a.widthMm;
  const top = (element.y / 100) * a.heightMm;
  const wMm = (element.w / 100) * a.widthMm;
  const hMm = (element.h / 100) * a.heightMm;
  let x: number;
  let y: number;
  let w: number;
  let h: number;
  if (isUnrotated(element.rotation)) {
    x = mapCoverMm(left, ax, bx);
    w = Math.max(0.1, mapCoverMm(left + wMm, ax, bx) - x);
    y = mapCoverMm(top, ay, by);
    h = Math.max(0.1, mapCoverMm(top + hMm, ay, by) - y);
  } else {
    const cx = mapCoverMm(left + wMm / 2, ax, bx);
    const cy = mapCoverMm(top + hMm / 2, ay, by);
    w = wMm;
    h = hMm;
    x = cx - w / 2;
    y = cy - h / 2;
  }
  if (hasFixedRatio(element)) {
    const cy = y + h / 2;
    h = w * element.ratio;
    y = cy - h / 2;
  }
  const moved = {
    ...element,
    x: (x / b.widthMm) * 100,
    y: (y / b.heightMm) * 100,
    w: (w / b.widthMm) * 100,
    h: (h / b.heightMm) * 100,
  };
  if (element.type === "text") {
    return { ...moved, size: clampTextSize((element.size * a.widthMm) / b.widthMm) } as E;
  }
  return moved;
}

export function reflowCover(spread: Spread, from: CoverBasis, to: CoverBasis): Spread {
  if (sameBasis(from, to)) return spread;
  return mapSpreadPanes(spread, (pane) => ({
    ...pane,
    elements: mapSame(pane.elements, (element) => reflowElement(element, from, to)),
  }));
}
