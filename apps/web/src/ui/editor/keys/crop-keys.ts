import {
  CROP_NUDGE,
  CROP_NUDGE_FAST,
  CROP_ZOOM_STEP,
  cropOverflow,
  frameAspect,
  orientedAspect,
  panCrop,
  resetCrop,
  zoomCrop,
} from "@quilmora/domain";
import type { Crop, PhotoElement, PhotoRef } from "@quilmora/domain";

export type KeyPress = Pick<KeyboardEvent, "key" | "code" | "shiftKey" | "ctrlKey" | "metaKey" | "altKey">;

export const ARROW_STEPS: Readonly<Record<string, readonly [number, number]>> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

const ZOOM_IN_CODES = new Set(["Equal", "NumpadAdd"]);
const ZOOM_OUT_CODES = new Set(["Minus", "NumpadSubtract"]);
const RESET_CODES = new Set(["Digit0", "Numpad0"]);

export function sameCrop(a: Crop, b: Crop): boolean {
  return a.x === b.x && a.y === b.y && a.zoom === b.zoom;
}

/**
 * The crop a key gives the photo in its frame, or null when the key is not a photo key. The zoom keys go by
 * the physical key, so they work on every keyboard layout; Shift does not change the zoom step.
 */
export function cropFromKey(press: KeyPress, element: PhotoElement, photo: PhotoRef, paneAspect: number): Crop | null {
  if (press.ctrlKey || press.metaKey || press.altKey) return null;
  const arrow = ARROW_STEPS[press.key];
  if (arrow) {
    const step = (press.shiftKey ? CROP_NUDGE_FAST : CROP_NUDGE) / 100;
    const overflow = cropOverflow(
      orientedAspect(photo, element.rotate90),
      frameAspect(element.w, element.h, paneAspect),
      element.crop.zoom,
    );
    return panCrop(element.crop, arrow[0] * step, arrow[1] * step, overflow);
  }
  if (ZOOM_IN_CODES.has(press.code)) return zoomCrop(element.crop, CROP_ZOOM_STEP);
  if (ZOOM_OUT_CODES.has(press.code)) return zoomCrop(element.crop, 1 / CROP_ZOOM_STEP);
  if (RESET_CODES.has(press.code)) return resetCrop();
  return null;
}
