import type { PhotoElement } from "../elements/element-types";

export type PhotoAdjustKey = "brightness" | "contrast" | "saturation" | "warmth";

export interface PhotoAdjustRange {
  readonly min: number;
  readonly max: number;
  readonly step: number;
  readonly default: number;
}

/** Slider ranges and defaults of a photo slot; a missing field counts as its default. */
export const PHOTO_ADJUST: Readonly<Record<PhotoAdjustKey, PhotoAdjustRange>> = {
  brightness: { min: 0.3, max: 1.3, step: 0.05, default: 1 },
  contrast: { min: 0.5, max: 1.5, step: 0.05, default: 1 },
  saturation: { min: 0, max: 2, step: 0.05, default: 1 },
  warmth: { min: -1, max: 1, step: 0.05, default: 0 },
};

const ADJUST_KEYS = Object.keys(PHOTO_ADJUST) as PhotoAdjustKey[];

/** The element's value within the key's range, or the default when it has none. */
export function adjustValue(element: Pick<PhotoElement, PhotoAdjustKey>, key: PhotoAdjustKey): number {
  const range = PHOTO_ADJUST[key];
  const value = element[key];
  return typeof value === "number" && Number.isFinite(value)
    ? Math.min(range.max, Math.max(range.min, value))
    : range.default;
}

export function hasPhotoAdjust(element: Pick<PhotoElement, PhotoAdjustKey | "blur" | "grayscale">): boolean {
  return (
    element.blur !== 0 ||
    element.grayscale ||
    ADJUST_KEYS.some((key) => adjustValue(element, key) !== PHOTO_ADJUST[key].default)
  );
}

/** Every adjustment back to its default, applied as one change. */
export function resetAdjustPatch(): Pick<PhotoElement, PhotoAdjustKey | "blur" | "grayscale"> {
  return { blur: 0, grayscale: false, brightness: 1, contrast: 1, saturation: 1, warmth: 0 };
}
