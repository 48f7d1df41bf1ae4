/** Canvases draw at the screen's ratio, but no finer than 2: sharper gains nothing visible and costs memory. */
export function pixelRatio(): number {
  const ratio = globalThis.devicePixelRatio;
  return Math.min(2, ratio > 0 ? ratio : 1);
}
