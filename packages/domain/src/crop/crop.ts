import { DEFAULT_CROP, type Crop, type PhotoElement, type QuarterTurns } from "../elements/element-types";

/**
 * A photo always covers its slot: `Crop.x` and `y` place it within the part that overflows the slot (0 shows its
 * left or top edge, 100 its right or bottom edge), and `zoom` enlarges it beyond just covering.
 */

export const CROP_ZOOM_MIN = 1;
export const CROP_ZOOM_MAX = 3;
/** One arrow key press moves the photo by this percent of the slot; with Shift by the fast one. */
export const CROP_NUDGE = 1;
export const CROP_NUDGE_FAST = 5;
/** One press of + or − zooms by this factor or its inverse. */
export const CROP_ZOOM_STEP = 1.05;

const clamp = (value: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, value));
const round3 = (value: number) => Math.round(value * 1000) / 1000;

/** The slot's real width / height from its percent size in a pane of `paneAspect`. */
export function frameAspect(w: number, h: number, paneAspect: number): number {
  return h > 0 ? (w / h) * paneAspect : 1;
}

/** How far the photo reaches beyond the slot, as a fraction of the slot's width and height. */
export function cropOverflow(photoAspect: number, frameAspect: number, zoom: number): { x: number; y: number } {
  if (!(photoAspect > 0) || !(frameAspect > 0)) return { x: 0, y: 0 };
  const z = Math.max(1, zoom);
  return {
    x: Math.max(1, photoAspect / frameAspect) * z - 1,
    y: Math.max(1, frameAspect / photoAspect) * z - 1,
  };
}

/**
 * Moves the photo by `dx` of the slot's width and `dy` of its height (0.01 = 1 %; positive moves it right or
 * down, showing more of its left or top). An axis on which the photo fits exactly does not move.
 */
export function panCrop(crop: Crop, dx: number, dy: number, overflow: { x: number; y: number }): Crop {
  const x = overflow.x > 0.000001 ? round3(clamp(crop.x - (dx / overflow.x) * 100, 0, 100)) : crop.x;
  const y = overflow.y > 0.000001 ? round3(clamp(crop.y - (dy / overflow.y) * 100, 0, 100)) : crop.y;
  return { x, y, zoom: crop.zoom };
}

export function zoomCrop(crop: Crop, factor: number): Crop {
  return { ...crop, zoom: round3(clamp(crop.zoom * factor, CROP_ZOOM_MIN, CROP_ZOOM_MAX)) };
}

export function resetCrop(): Crop {
  return DEFAULT_CROP;
}

/**
 * Mirrors the photo. The focus is mirrored too, so that dragging and the arrows still move the picture the way
 * the user sees it; the renderer mirrors it back when drawing.
 */
export function flipPhotoPatch(element: Pick<PhotoElement, "flipX" | "crop">): Pick<PhotoElement, "flipX" | "crop"> {
  return { flipX: !element.flipX, crop: { ...element.crop, x: round3(100 - element.crop.x) } };
}

/** 0 to 3; a missing or non-finite value is 0. */
export function quarterTurns(r: number | undefined): QuarterTurns {
  if (r === undefined || !Number.isFinite(r)) return 0;
  return (((Math.round(r) % 4) + 4) % 4) as QuarterTurns;
}

export function orientedSize(
  width: number,
  height: number,
  rotate90: number | undefined,
): { width: number; height: number } {
  return quarterTurns(rotate90) % 2 === 1 ? { width: height, height: width } : { width, height };
}

/** The photo's width / height as it shows after its quarter turns; every cover, pan and zoom uses this. */
export function orientedAspect(photo: { width: number; height: number }, rotate90: number | undefined): number {
  const size = orientedSize(photo.width, photo.height, rotate90);
  return size.height > 0 ? size.width / size.height : 1;
}

/**
 * Turns the picture a quarter clockwise as the user sees it. The mirror applies after the turn, so a mirrored
 * photo's stored turn goes back a step. The focus turns with the picture and stays within 0 to 100, so the
 * photo still covers the slot.
 */
export function rotatePhotoPatch(
  element: Pick<PhotoElement, "flipX" | "rotate90" | "crop">,
): Pick<PhotoElement, "rotate90" | "crop"> {
  const turns = quarterTurns((element.rotate90 ?? 0) + (element.flipX ? 3 : 1));
  const { x, y, zoom } = element.crop;
  return { rotate90: turns, crop: { x: round3(clamp(100 - y, 0, 100)), y: round3(clamp(x, 0, 100)), zoom } };
}
