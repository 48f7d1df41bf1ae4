// The checks behind the codecs' refusals of bad numbers: a NaN, negative or fractional size, length, count or
// offset would otherwise make a writer loop, wrap a field or silently write a damaged file.

/** An integer from `min` to `max`; NaN, infinities, fractions and non-numbers are not. */
export function isIntegerIn(v: number, min: number, max: number): boolean {
  return Number.isInteger(v) && v >= min && v <= max;
}

/** A finite number from `min` to `max`. */
export function isFiniteIn(v: number, min: number, max: number): boolean {
  return Number.isFinite(v) && v >= min && v <= max;
}

/** A JPEG quality: more than 0, at most 1 (100 %). */
export function isJpegQuality(quality: number): boolean {
  return Number.isFinite(quality) && quality > 0 && quality <= 1;
}

/** A PDF sheet of positive size whose bleed, on every side, leaves a trimmed page of positive size. */
export function isPdfSheet(width: number, height: number, bleed: number): boolean {
  return (
    isFiniteIn(width, 0, Infinity) &&
    isFiniteIn(height, 0, Infinity) &&
    isFiniteIn(bleed, 0, Infinity) &&
    2 * bleed < Math.min(width, height)
  );
}
