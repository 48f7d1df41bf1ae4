// Transfer curves between encoded values and linear light.

export type Transfer = { readonly kind: "srgb" } | { readonly kind: "gamma"; readonly gamma: number };

/** Encoded value to linear light. The sRGB curve keeps its linear segment below 0; a power law gives 0 there. */
export function decode(t: Transfer, v: number): number {
  switch (t.kind) {
    case "gamma":
      return v <= 0 ? 0 : Math.pow(v, t.gamma);
    case "srgb":
      return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    default:
      return exhaustive(t);
  }
}

/** Linear light to encoded value, clamped to [0, 1]. */
export function encode(t: Transfer, v: number): number {
  if (v <= 0) return 0;
  if (v >= 1) return 1;
  switch (t.kind) {
    case "gamma":
      return Math.pow(v, 1 / t.gamma);
    case "srgb":
      return v <= 0.0031308 ? 12.92 * v : 1.055 * Math.pow(v, 1 / 2.4) - 0.055;
    default:
      return exhaustive(t);
  }
}

function exhaustive(value: never): never {
  throw new Error(`Unknown transfer ${JSON.stringify(value)}`);
}
