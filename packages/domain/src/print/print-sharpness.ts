export type Sharpness = "good" | "soft" | "poor";

/** Print sharpness of a resolution in pixels per inch: good from 200, soft from 150. */
export function sharpness(ppi: number): Sharpness {
  if (ppi >= 200) return "good";
  if (ppi >= 150) return "soft";
  return "poor";
}
