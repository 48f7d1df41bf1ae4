// IEEE 754 half-precision values, as read from a float16 canvas.

export function halfToFloat(h: number): number {
  const sign = h & 0x8000 ? -1 : 1;
  const e = (h >> 10) & 0x1f;
  const f = h & 0x3ff;
  if (e === 0) return sign * f * 2 ** -24;
  if (e === 31) return f !== 0 ? NaN : sign * Infinity;
  return sign * (1 + f / 1024) * 2 ** (e - 15);
}

let clampedHalfTable: Float32Array | undefined;

/**
 * Every half bit pattern as a single-precision value clamped to [0, 1], NaN as 0. Built once on first use and
 * shared; callers must not change it.
 */
export function halfTable(): Float32Array {
  if (clampedHalfTable === undefined) {
    const table = new Float32Array(65536);
    for (let h = 0; h < 65536; h++) {
      const v = halfToFloat(h);
      table[h] = v > 0 ? (v < 1 ? v : 1) : 0;
    }
    clampedHalfTable = table;
  }
  return clampedHalfTable;
}
