/** Vector ornaments of the monograms, drawn by rule so that they stay small and scale without loss. */

export interface Ornament {
  /** SVG path data. */
  readonly d: string;
  /** The path's own box: x, y, width, height. */
  readonly box: readonly [number, number, number, number];
  /** Filled rather than stroked. */
  readonly fill?: boolean;
}

type Point = readonly [number, number];

/** Two decimals, written as short as possible ("-0" never appears). */
export function coord(value: number): string {
  const rounded = Math.round(value * 100) / 100;
  return String(Object.is(rounded, -0) ? 0 : rounded);
}

const pt = ([x, y]: Point): string => `${coord(x)} ${coord(y)}`;
const add = ([ax, ay]: Point, [bx, by]: Point, scale = 1): Point => [ax + bx * scale, ay + by * scale];

/** A pointed leaf from `p` along angle `a` (radians, y downwards), with its middle vein. */
export function leaf(p: Point, a: number, length: number, width: number): string {
  const u: Point = [Math.cos(a), Math.sin(a)];
  const n: Point = [-Math.sin(a), Math.cos(a)];
  const tip = add(p, u, length);
  const m = add(p, u, 0.45 * length);
  const c1 = add(m, n, width);
  const c2 = add(m, n, -width);
  const vein = add(p, u, 0.78 * length);
  return `M${pt(p)}Q${pt(c1)} ${pt(tip)}Q${pt(c2)} ${pt(p)}M${pt(p)}L${pt(vein)}`;
}

function bezierAt(p0: Point, p1: Point, p2: Point, p3: Point, t: number): { point: Point; tangent: Point } {
  const s = 1 - t;
  const point: Point = [
    s * s * s * p0[0] + 3 * s * s * t * p1[0] + 3 * s * t * t * p2[0] + t * t * t * p3[0],
    s * s * s * p0[1] + 3 * s * s * t * p1[1] + 3 * s * t * t * p2[1] + t * t * t * p3[1],
  ];
  const dx = 3 * s * s * (p1[0] - p0[0]) + 6 * s * t * (p2[0] - p1[0]) + 3 * t * t * (p3[0] - p2[0]);
  const dy = 3 * s * s * (p1[1] - p0[1]) + 6 * s * t * (p2[1] - p1[1]) + 3 * t * t * (p3[1] - p2[1]);
  const length = Math.hypot(dx, dy) || 1;
  return { point, tangent: [dx / length, dy / length] };
}

/** A stem from (0, 0) to (100, 0) bowed by `bend`, with leaves in alternating pairs and one at its end. */
export function branch(pairs: number, bend: number, length = 22, width = 7, spread = 0.75): Ornament {
  const p0: Point = [0, 0];
  const p1: Point = [33, bend];
  const p2: Point = [66, bend];
  const p3: Point = [100, 0];
  const parts = [`M${pt(p0)}C${pt(p1)} ${pt(p2)} ${pt(p3)}`];
  const count = 2 * pairs;
  for (let i = 0; i < count; i++) {
    const t = 0.12 + (0.8 * i) / count;
    const { point, tangent } = bezierAt(p0, p1, p2, p3, t);
    const k = 1 - 0.45 * t;
    const angle = Math.atan2(tangent[1], tangent[0]) + (i % 2 === 0 ? -spread : spread);
    parts.push(leaf(point, angle, length * k, width * k));
  }
  const end = bezierAt(p0, p1, p2, p3, 1);
  parts.push(leaf(end.point, Math.atan2(end.tangent[1], end.tangent[0]), 0.6 * length, 0.6 * width));
  return { d: parts.join(""), box: [-6, Math.min(bend, 0) - 0.9 * length, 118, Math.abs(bend) + 1.8 * length] };
}

/** A stalk along `angle` from `p`, ending in a small round bud. */
function bud(p: Point, angle: number): string {
  const end = add(p, [Math.cos(angle), Math.sin(angle)], 9);
  const left: Point = [end[0] - 3, end[1]];
  const right: Point = [end[0] + 3, end[1]];
  return `M${pt(p)}L${pt(end)}M${pt(left)}A3 3 0 1 0 ${pt(right)}A3 3 0 1 0 ${pt(left)}`;
}

function flowerSprig(): Ornament {
  const stem = branch(3, -10, 18, 6, 0.8);
  const buds = [bud([100, 0], -0.2), bud([88, -8], -0.9), bud([92, 8], 0.6)].join("");
  return { d: stem.d + buds, box: [-6, -30, 120, 60] };
}

const onCircle = (degrees: number): Point => {
  const a = (degrees * Math.PI) / 180;
  return [50 + 50 * Math.cos(a), 50 + 50 * Math.sin(a)];
};

/** Half a wreath: leaves in pairs along the left arc of a circle; a mirrored copy closes it. */
function laurel(): Ornament {
  const parts = [`M${pt(onCircle(100))}A50 50 0 0 1 ${pt(onCircle(250))}`];
  for (let i = 0; i <= 8; i++) {
    const degrees = 108 + (i * 135) / 8;
    const point = onCircle(degrees);
    const tangent = ((degrees + 90) * Math.PI) / 180;
    const k = 1 - 0.04 * i;
    parts.push(leaf(point, tangent - 0.7, 14 * k, 4.6 * k));
    parts.push(leaf(point, tangent + 0.55, 12 * k, 4 * k));
  }
  parts.push(leaf(onCircle(250), ((250 + 90) * Math.PI) / 180, 11, 3.6));
  return { d: parts.join(""), box: [-4, -6, 56, 112] };
}

function blossom(): Ornament {
  const parts: string[] = [];
  for (let i = 0; i < 5; i++) {
    const a = (2 * Math.PI * i) / 5 - Math.PI / 2;
    const tip: Point = [10 * Math.cos(a), 10 * Math.sin(a)];
    const l: Point = [9 * Math.cos(a - 0.6), 9 * Math.sin(a - 0.6)];
    const r: Point = [9 * Math.cos(a + 0.6), 9 * Math.sin(a + 0.6)];
    const beforeTip: Point = [1.2 * tip[0] - 0.2 * l[0], 1.2 * tip[1] - 0.2 * l[1]];
    const afterTip: Point = [1.2 * tip[0] - 0.2 * r[0], 1.2 * tip[1] - 0.2 * r[1]];
    parts.push(`M0 0C${pt(l)} ${pt(beforeTip)} ${pt(tip)}C${pt(afterTip)} ${pt(r)} 0 0`);
  }
  parts.push("M-2 0A2 2 0 1 0 2 0A2 2 0 1 0 -2 0");
  return { d: parts.join(""), box: [-12, -12, 24, 24] };
}

// Our own drawings: a cupped bloom with three points on a straight stem, a plain heart and a cut stone.
const TULIP =
  "M0 30C-8 30 -12 22 -12 12C-12 6 -10 1 -9 -1C-6 3 -4 6 -3 8C-2 4 -1 1 0 -1C1 1 2 4 3 8C4 6 6 3 9 -1" +
  "C10 1 12 6 12 12C12 22 8 30 0 30ZM0 30L0 100M0 86C-10 78 -18 70 -21 60C-14 62 -6 70 0 78" +
  "M0 74C10 68 18 60 21 50C14 52 6 58 0 66";
const HEART = "M0 3C-1.5 0 -7.5 -0.5 -7.5 4C-7.5 7.5 -3 9.5 0 12C3 9.5 7.5 7.5 7.5 4C7.5 -0.5 1.5 0 0 3Z";
const DIAMOND = "M-5 -4L5 -4L9 0L0 10L-9 0ZM-9 0L9 0M-5 -4L-2.5 0L0 10M5 -4L2.5 0L0 10M0 -4L-2.5 0M0 -4L2.5 0";

export type OrnamentName =
  "sprig" | "sprigCurved" | "sprigLong" | "flowerSprig" | "laurel" | "tulip" | "blossom" | "heart" | "diamond";

export const ORNAMENTS: Readonly<Record<OrnamentName, Ornament>> = Object.freeze({
  sprig: branch(4, -6),
  sprigCurved: branch(4, -22),
  sprigLong: branch(6, -8, 18, 5.5, 0.7),
  flowerSprig: flowerSprig(),
  laurel: laurel(),
  tulip: { d: TULIP, box: [-22, -2, 44, 104] },
  blossom: blossom(),
  heart: { d: HEART, box: [-8, -1, 16, 13], fill: true },
  diamond: { d: DIAMOND, box: [-11, -6, 22, 18] },
});
