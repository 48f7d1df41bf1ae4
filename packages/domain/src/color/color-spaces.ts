/** Colour spaces a print file can be written in; the first is the default. */
export const OUTPUT_COLOR_SPACES = ["srgb", "adobe-rgb"] as const;
export type OutputColorSpace = (typeof OUTPUT_COLOR_SPACES)[number];

/** Colour space read from a photo's embedded profile. */
export const PHOTO_COLORS = ["srgb", "adobe-rgb", "display-p3", "other-rgb", "cmyk", "gray"] as const;
export type PhotoColor = (typeof PHOTO_COLORS)[number];

/** An absent colour counts as sRGB, so it is never wide-gamut. */
export function isWideGamut(color: PhotoColor | null | undefined): boolean {
  return color === "adobe-rgb" || color === "display-p3" || color === "other-rgb";
}
