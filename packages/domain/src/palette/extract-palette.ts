// Dominant colours by a modified median cut over a histogram of 5 bits per channel.
import { rgbToHex } from "./color-math";

const SHIFT = 3;
const SIDE = 32;
const MIN_ALPHA = 125;
const MAX_STEPS = 1000;

type Axis = 0 | 1 | 2;

/** Inclusive cell ranges per channel (r, g, b) and the pixels counted inside. */
interface Box {
  readonly lo: readonly [number, number, number];
  readonly hi: readonly [number, number, number];
  readonly count: number;
}

const cell = (r: number, g: number, b: number) => r * SIDE * SIDE + g * SIDE + b;

function countIn(histogram: Uint32Array, lo: Box["lo"], hi: Box["hi"]): number {
  let total = 0;
  for (let r = lo[0]; r <= hi[0]; r++) {
    for (let g = lo[1]; g <= hi[1]; g++) {
      for (let b = lo[2]; b <= hi[2]; b++) total += histogram[cell(r, g, b)]!;
    }
  }
  return total;
}

const extent = (box: Box, axis: Axis) => box.hi[axis] - box.lo[axis] + 1;
const volume = (box: Box) => extent(box, 0) * extent(box, 1) * extent(box, 2);

function longestAxis(box: Box): Axis {
  const [r, g, b] = [extent(box, 0), extent(box, 1), extent(box, 2)];
  if (r >= g && r >= b) return 0;
  return g >= b ? 1 : 2;
}

/** The two halves of a box cut at its median along the longest axis, or none when it cannot be cut. */
function cut(histogram: Uint32Array, box: Box): [Box, Box] | undefined {
  if (box.count <= 1) return undefined;
  const axis = longestAxis(box);
  const first = box.lo[axis];
  const last = box.hi[axis];
  if (first === last) return undefined;
  let running = 0;
  let at = last - 1;
  for (let slice = first; slice < last; slice++) {
    const lo = [...box.lo] as [number, number, number];
    const hi = [...box.hi] as [number, number, number];
    lo[axis] = slice;
    hi[axis] = slice;
    running += countIn(histogram, lo, hi);
    if (running >= box.count / 2) {
      at = slice;
      break;
    }
  }
  const leftHi = [...box.hi] as [number, number, number];
  leftHi[axis] = at;
  const rightLo = [...box.lo] as [number, number, number];
  rightLo[axis] = at + 1;
  return [
    { lo: box.lo, hi: leftHi, count: countIn(histogram, box.lo, leftHi) },
    { lo: rightLo, hi: box.hi, count: countIn(histogram, rightLo, box.hi) },
  ];
}

/** Cuts the box that `priority` ranks first among those that can be cut, until `target` boxes or no cut is left. */
function grow(histogram: Uint32Array, boxes: Box[], target: number, priority: (box: Box) => number): void {
  const uncuttable = new Set<Box>();
  let steps = 0;
  while (steps < MAX_STEPS && boxes.length < target) {
    let best = -1;
    for (let i = 0; i < boxes.length; i++) {
      if (uncuttable.has(boxes[i]!)) continue;
      if (best < 0 || priority(boxes[i]!) > priority(boxes[best]!)) best = i;
    }
    if (best < 0) return;
    const halves = cut(histogram, boxes[best]!);
    if (!halves) {
      uncuttable.add(boxes[best]!);
      continue;
    }
    boxes.splice(best, 1, ...halves.filter((half) => half.count > 0));
    steps++;
  }
}

function averageColor(histogram: Uint32Array, box: Box): string {
  const centre = (value: number) => (value + 0.5) * (1 << SHIFT);
  let total = 0;
  let r = 0;
  let g = 0;
  let b = 0;
  for (let cr = box.lo[0]; cr <= box.hi[0]; cr++) {
    for (let cg = box.lo[1]; cg <= box.hi[1]; cg++) {
      for (let cb = box.lo[2]; cb <= box.hi[2]; cb++) {
        const n = histogram[cell(cr, cg, cb)]!;
        if (n === 0) continue;
        total += n;
        r += n * centre(cr);
        g += n * centre(cg);
        b += n * centre(cb);
      }
    }
  }
  if (total === 0) {
    const middle = (axis: Axis) => ((box.lo[axis] + box.hi[axis] + 1) / 2) * (1 << SHIFT);
    return rgbToHex({ r: middle(0), g: middle(1), b: middle(2) });
  }
  return rgbToHex({ r: r / total, g: g / total, b: b / total });
}

/**
 * Up to `count` dominant colours of RGBA pixels, most pixels first, looking at every `step`-th pixel; pixels with
 * alpha below 125 are ignored, so a fully transparent image has an empty palette.
 */
export function extractPalette(rgba: ArrayLike<number>, width: number, height: number, count = 5, step = 1): string[] {
  const histogram = new Uint32Array(SIDE * SIDE * SIDE);
  const lo: [number, number, number] = [SIDE, SIDE, SIDE];
  const hi: [number, number, number] = [-1, -1, -1];
  let counted = 0;
  const pixels = Math.min(width * height, Math.floor(rgba.length / 4));
  const stride = Math.max(1, Math.floor(step));
  for (let p = 0; p < pixels; p += stride) {
    const i = p * 4;
    if ((rgba[i + 3] ?? 255) < MIN_ALPHA) continue;
    const rgb = [rgba[i]! >> SHIFT, rgba[i + 1]! >> SHIFT, rgba[i + 2]! >> SHIFT] as const;
    histogram[cell(...rgb)]! += 1;
    for (const axis of [0, 1, 2] as const) {
      lo[axis] = Math.min(lo[axis], rgb[axis]);
      hi[axis] = Math.max(hi[axis], rgb[axis]);
    }
    counted++;
  }
  if (counted === 0 || count < 1) return [];

  const boxes: Box[] = [{ lo, hi, count: counted }];
  grow(histogram, boxes, Math.ceil(count * 0.75), (box) => box.count);
  grow(histogram, boxes, count, (box) => box.count * volume(box));
  return [...boxes]
    .sort((a, b) => b.count - a.count)
    .slice(0, count)
    .map((box) => averageColor(histogram, box));
}
