// 3×3 matrix arithmetic in double precision. The order of every sum is fixed (left to right) and nothing is
// fused, because the shell repeats some of these results and the export files must match byte for byte.

export type Vec3 = readonly [number, number, number];
export type Mat3 = readonly [Vec3, Vec3, Vec3];
/** A chromaticity: x and y. */
export type Xy = readonly [number, number];

export const NOT_INVERTIBLE_MESSAGE = "Ma trận không khả nghịch";

const BRADFORD: Mat3 = [
  [0.8951, 0.2664, -0.1614],
  [-0.7502, 1.7135, 0.0367],
  [0.0389, -0.0685, 1.0296],
];

export function apply(m: Mat3, v: Vec3): Vec3 {
  const [x, y, z] = v;
  return [
    m[0][0] * x + m[0][1] * y + m[0][2] * z,
    m[1][0] * x + m[1][1] * y + m[1][2] * z,
    m[2][0] * x + m[2][1] * y + m[2][2] * z,
  ];
}

/** a × b, each column of the result being `apply` of a to that column of b. */
export function multiply(a: Mat3, b: Mat3): Mat3 {
  const c0 = apply(a, [b[0][0], b[1][0], b[2][0]]);
  const c1 = apply(a, [b[0][1], b[1][1], b[2][1]]);
  const c2 = apply(a, [b[0][2], b[1][2], b[2][2]]);
  return [
    [c0[0], c1[0], c2[0]],
    [c0[1], c1[1], c2[1]],
    [c0[2], c1[2], c2[2]],
  ];
}

export function inverse(m: Mat3): Mat3 {
  const [[a, b, c], [d, e, f], [g, h, i]] = m;
  const cofA = e * i - f * h;
  const cofB = -(d * i - f * g);
  const cofC = d * h - e * g;
  const det = a * cofA + b * cofB + c * cofC;
  if (Math.abs(det) < 1e-12) throw new Error(NOT_INVERTIBLE_MESSAGE);
  const k = 1 / det;
  return [
    [cofA * k, -(b * i - c * h) * k, (b * f - c * e) * k],
    [cofB * k, (a * i - c * g) * k, -(a * f - c * d) * k],
    [cofC * k, -(a * h - b * g) * k, (a * e - b * d) * k],
  ];
}

export function xyToXyz(xy: Xy): Vec3 {
  const [x, y] = xy;
  return [x / y, 1, (1 - x - y) / y];
}

/** Linear RGB to XYZ for the given primaries, scaled so that RGB (1, 1, 1) lands on the white. */
export function rgbToXyz(r: Xy, g: Xy, b: Xy, white: Xy): Mat3 {
  const cr = xyToXyz(r);
  const cg = xyToXyz(g);
  const cb = xyToXyz(b);
  const p: Mat3 = [
    [cr[0], cg[0], cb[0]],
    [cr[1], cg[1], cb[1]],
    [cr[2], cg[2], cb[2]],
  ];
  const s = apply(inverse(p), xyToXyz(white));
  return [
    [p[0][0] * s[0], p[0][1] * s[1], p[0][2] * s[2]],
    [p[1][0] * s[0], p[1][1] * s[1], p[1][2] * s[2]],
    [p[2][0] * s[0], p[2][1] * s[1], p[2][2] * s[2]],
  ];
}

/** Chromatic adaptation from one white (XYZ) to another, with the Bradford cone responses. */
export function bradford(from: Vec3, to: Vec3): Mat3 {
  const s = apply(BRADFORD, from);
  const d = apply(BRADFORD, to);
  const scale: Mat3 = [
    [d[0] / s[0], 0, 0],
    [0, d[1] / s[1], 0],
    [0, 0, d[2] / s[2]],
  ];
  return multiply(inverse(BRADFORD), multiply(scale, BRADFORD));
}
