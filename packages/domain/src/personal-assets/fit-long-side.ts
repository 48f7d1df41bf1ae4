/** The size scaled so that its long side is `maxSide`, never enlarged unless `grow`; sides rounded, at least 1. */
export function fitLongSide(
  width: number,
  height: number,
  maxSide: number,
  grow = false,
): { readonly width: number; readonly height: number } {
  const long = Math.max(width, height);
  const scale = long > 0 && (grow || long > maxSide) ? maxSide / long : 1;
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}
