import type { Element, PaneBox } from "@quilmora/domain";
import type { StageItem } from "./stage-geometry";

export type DragMode = "move" | "rot" | "nw" | "ne" | "sw" | "se" | "pan";
export type CornerHandle = "nw" | "ne" | "sw" | "se";

/** A press that moves less than this (px) is a click. */
export const DRAG_THRESHOLD_PX = 3;
/** The font sizes an album may hold, in percent of the pane width. */
export const TEXT_SIZE_MIN = 0.4;
export const TEXT_SIZE_MAX = 60;
const MIN_W = 3;
const MIN_H = 2;
/** A rotation closer to upright than this snaps to 0. */
const ROTATION_SNAP_DEG = 3;

export interface TrimRect {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

export function movedEnough(dx: number, dy: number): boolean {
  return Math.hypot(dx, dy) >= DRAG_THRESHOLD_PX;
}

/** A pointer offset in screen px as percent of the pane width and of the spread height. */
export function paneDelta(dxPx: number, dyPx: number, trim: TrimRect, ow: number): { dx: number; dy: number } {
  return { dx: (((dxPx / trim.width) * 100) / ow) * 100, dy: (dyPx / trim.height) * 100 };
}

/** The element's angle when its rotation handle is dragged to the pointer: whole degrees, −179 to 180. */
export function rotationAt(
  pointer: { readonly x: number; readonly y: number },
  trim: TrimRect,
  item: { readonly x: number; readonly y: number; readonly w: number; readonly oh: number; ox: number; ow: number },
): number {
  const cx = trim.left + ((item.ox + ((item.x + item.w / 2) * item.ow) / 100) / 100) * trim.width;
  const cy = trim.top + ((item.y + item.oh / 2) / 100) * trim.height;
  let angle = (Math.atan2(pointer.y - cy, pointer.x - cx) * 180) / Math.PI + 90;
  if (angle > 180) angle -= 360;
  if (Math.abs(angle) < ROTATION_SNAP_DEG) return 0;
  return Math.round(angle) || 0;
}

/** The box a corner drag asks for, before snapping: `oh` is the shown height at the press. */
export function cornerBox(
  mode: CornerHandle,
  start: { readonly x: number; readonly y: number; readonly w: number; readonly oh: number },
  dx: number,
  dy: number,
): PaneBox {
  let { x, y, w } = start;
  let h = start.oh;
  if (mode.includes("e")) w += dx;
  if (mode.includes("s")) h += dy;
  if (mode.includes("w")) {
    w -= dx;
    x += dx;
  }
  if (mode.includes("n")) {
    h -= dy;
    y += dy;
  }
  return { x, y, w, h };
}

/** Kinds whose artwork has a fixed ratio. */
const KEEPS_RATIO: ReadonlySet<Element["type"]> = new Set(["typo", "design", "asset", "qr"]);

/**
 * The patch of a corner resize from the (snapped) box: at least 3 by 2 percent; fixed-ratio art keeps its ratio
 * (and its bottom edge when dragged from the top); a text scales its font with its height.
 */
export function resizePatch(
  mode: CornerHandle,
  stored: Element,
  oh: number,
  box: PaneBox,
): { x: number; y: number; w: number; h: number; size?: number } {
  const w = Math.max(MIN_W, box.w);
  let h = Math.max(MIN_H, box.h);
  let y = box.y;
  if (KEEPS_RATIO.has(stored.type) && stored.w > 0) {
    h = (w * stored.h) / stored.w;
    if (mode.includes("n")) y = stored.y + stored.h - h;
  }
  if (stored.type === "text") {
    const size = Math.round(((stored.size * h) / oh) * 100) / 100;
    return { x: box.x, y, w, h, size: Math.min(TEXT_SIZE_MAX, Math.max(TEXT_SIZE_MIN, size)) };
  }
  return { x: box.x, y, w, h };
}

/** The first other unlocked photo frame under the pointer (percent of the trim); rotation is ignored. */
export function photoFrameAt(
  items: readonly StageItem[],
  px: number,
  py: number,
  draggedId: string,
): StageItem | undefined {
  return items.find(({ element, ox, ow, h }) => {
    if (element.type !== "photo" || element.locked || element.id === draggedId) return false;
    const left = ox + (element.x * ow) / 100;
    const right = ox + ((element.x + element.w) * ow) / 100;
    return left <= px && px <= right && element.y <= py && py <= element.y + h;
  });
}
