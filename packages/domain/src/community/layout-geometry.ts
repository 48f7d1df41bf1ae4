// The composition of a layout apart from its content: its fingerprint, its page shape and how alike two are.
import type { LayoutKind } from "../layout/layout-types";

/** What the composition of a layout is made of; built-in, community and user layouts all fit. */
export interface LayoutGeometry {
  readonly kind: LayoutKind;
  readonly photoCount: number;
  readonly elements: readonly {
    readonly type: string;
    readonly x: number;
    readonly y: number;
    readonly w: number;
    readonly h: number;
    readonly rotation?: number;
  }[];
}

type Box = LayoutGeometry["elements"][number];

/**
 * Same key, same composition whatever the texts, colours and photos: each element's type and box rounded to
 * whole percent (and its rotation to whole degrees), in no particular order.
 */
export function geometryKey(layout: LayoutGeometry): string {
  const whole = (value: number) => String(Math.round(value) + 0);
  const parts = layout.elements
    .map((e) => `${e.type}:${[e.x, e.y, e.w, e.h, e.rotation ?? 0].map(whole).join(",")}`)
    .sort();
  return `${layout.kind}|${layout.photoCount}|${parts.join(";")}`;
}

export type PageShape = "landscape" | "portrait" | "square";

/** Within 6 % of square counts as square. */
export function pageShape(aspect: number): PageShape {
  if (aspect > 1.06) return "landscape";
  if (aspect < 0.94) return "portrait";
  return "square";
}

/** Intersection over union of two boxes, rotation left aside. */
function overlap(a: Box, b: Box): number {
  const w = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
  const h = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
  const common = w > 0 && h > 0 ? w * h : 0;
  const union = a.w * a.h + b.w * b.h - common;
  if (union <= 0) return a.x === b.x && a.y === b.y ? 1 : 0;
  return common / union;
}

function bestOverlaps(from: LayoutGeometry, to: LayoutGeometry): number[] {
  return from.elements.map((a) =>
    to.elements.reduce((best, b) => (b.type === a.type ? Math.max(best, overlap(a, b)) : best), 0),
  );
}

/**
 * 0 to 1: every element's best overlap with an element of the same type in the other layout, averaged over the
 * elements of both (so a layout that only adds elements to another is not its copy). Layouts of different kinds
 * share nothing.
 */
export function layoutSimilarity(a: LayoutGeometry, b: LayoutGeometry): number {
  if (a.kind !== b.kind) return 0;
  const scores = [...bestOverlaps(a, b), ...bestOverlaps(b, a)];
  if (scores.length === 0) return 1;
  return scores.reduce((sum, score) => sum + score, 0) / scores.length;
}
