// The three RGB spaces of the system and the matrices derived from their primaries.
import { bradford, inverse, multiply, rgbToXyz, xyToXyz, type Mat3, type Vec3, type Xy } from "./matrix";
import type { Transfer } from "./transfer";

export type RgbSpaceId = "srgb" | "adobe-rgb" | "display-p3";

export const RGB_SPACE_IDS: readonly RgbSpaceId[] = ["srgb", "adobe-rgb", "display-p3"];

export interface RgbSpace {
  readonly id: RgbSpaceId;
  /** Written into the profiles this system generates. */
  readonly description: string;
  readonly r: Xy;
  readonly g: Xy;
  readonly b: Xy;
  readonly white: Xy;
  readonly transfer: Transfer;
}

const D65: Xy = [0.3127, 0.329];

export const SPACES: Readonly<Record<RgbSpaceId, RgbSpace>> = {
  srgb: {
    id: "srgb",
    description: "sRGB IEC61966-2.1 (Quilmora)",
    r: [0.64, 0.33],
    g: [0.3, 0.6],
    b: [0.15, 0.06],
    white: D65,
    transfer: { kind: "srgb" },
  },
  "adobe-rgb": {
    id: "adobe-rgb",
    description: "Adobe RGB (1998) compatible (Quilmora)",
    r: [0.64, 0.33],
    g: [0.21, 0.71],
    b: [0.15, 0.06],
    white: D65,
    // 563/256: the value an 8.8 curve entry can hold exactly.
    transfer: { kind: "gamma", gamma: 563 / 256 },
  },
  "display-p3": {
    id: "display-p3",
    description: "Display P3 (Quilmora)",
    r: [0.68, 0.32],
    g: [0.265, 0.69],
    b: [0.15, 0.06],
    white: D65,
    transfer: { kind: "srgb" },
  },
};

/** The profile connection space white as ICC profiles encode it (not computed from D50 chromaticities). */
export const D50_PCS: Vec3 = [0.9642, 1, 0.8249];

export function whiteXyz(space: RgbSpace): Vec3 {
  return xyToXyz(space.white);
}

/** Linear RGB to XYZ relative to the space's own white. */
export function toXyz(space: RgbSpace): Mat3 {
  return rgbToXyz(space.r, space.g, space.b, space.white);
}

/** Linear RGB to D50 profile connection space; its columns are an ICC profile's colorants. */
export function toPcsXyz(space: RgbSpace): Mat3 {
  return multiply(bradford(whiteXyz(space), D50_PCS), toXyz(space));
}

/** Linear RGB of one space to linear RGB of another. All spaces share D65, so no adaptation enters. */
export function conversionMatrix(from: RgbSpaceId, to: RgbSpaceId): Mat3 {
  return multiply(inverse(toXyz(SPACES[to])), toXyz(SPACES[from]));
}
