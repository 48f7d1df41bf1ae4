import type { Pane } from "../album/album-types";
import type { Element } from "../elements/element-types";

const TOP = 4;
const BOTTOM = 96;
const STEP = 0.5;
/** Covering a decoration or a text matters less than covering a photo. */
const OTHER_WEIGHT = 0.6;
/** Overlaps below this are rounding noise at touching edges. */
const NO_OVERLAP = 1e-9;

/** Weighted area of the pane's elements that a block at (x, y, w, h) would cover. */
function coverCost(pane: Pane, x: number, y: number, w: number, h: number): number {
  let cost = 0;
  for (const element of pane.elements) {
    const across = Math.min(x + w, element.x + element.w) - Math.max(x, element.x);
    const down = Math.min(y + h, element.y + element.h) - Math.max(y, element.y);
    if (across > 0 && down > 0) cost += across * down * (element.type === "photo" ? 1 : OTHER_WEIGHT);
  }
  return cost;
}

/**
 * The y at which a block of height `h` spanning x to x + w covers the least of the pane's elements. Where free
 * space exists, the block goes into the longest free band: at `prefer` when that lies in the band, else in the
 * band's middle, which looks balanced rather than pressed against a photo.
 */
export function freeY(pane: Pane, x: number, w: number, h: number, prefer = 50 - h / 2): number {
  const hi = Math.max(TOP, BOTTOM - h);
  const candidates: number[] = [];
  for (let i = 0; TOP + i * STEP <= hi; i++) candidates.push(TOP + i * STEP);
  const costs = candidates.map((y) => coverCost(pane, x, y, w, h));

  let best: { start: number; end: number } | null = null;
  let runStart = -1;
  for (let i = 0; i <= candidates.length; i++) {
    const free = i < candidates.length && costs[i]! <= NO_OVERLAP;
    if (free && runStart < 0) runStart = i;
    if (free || runStart < 0) continue;
    const run = { start: candidates[runStart]!, end: candidates[i - 1]! };
    runStart = -1;
    if (best === null) {
      best = run;
      continue;
    }
    const length = run.end - run.start;
    const bestLength = best.end - best.start;
    const nearer = Math.abs((run.start + run.end) / 2 - prefer) < Math.abs((best.start + best.end) / 2 - prefer);
    if (length > bestLength || (length === bestLength && nearer)) best = run;
  }
  if (best !== null) return prefer >= best.start && prefer <= best.end ? prefer : (best.start + best.end) / 2;

  let at = TOP;
  let lowest = Infinity;
  candidates.forEach((y, i) => {
    const score = costs[i]! * 1000 + Math.abs(y - prefer);
    if (score < lowest) {
      lowest = score;
      at = y;
    }
  });
  return at;
}

/** Moves the elements down or up together, keeping their spacing, into the pane's free space. */
export function placeInFreeSpace<E extends Element>(pane: Pane, elements: readonly E[]): readonly E[] {
  if (elements.length === 0) return elements;
  const top = Math.min(...elements.map((element) => element.y));
  const bottom = Math.max(...elements.map((element) => element.y + element.h));
  const left = Math.min(...elements.map((element) => element.x));
  const right = Math.max(...elements.map((element) => element.x + element.w));
  const dy = freeY(pane, left, right - left, bottom - top, top) - top;
  return dy === 0 ? elements : elements.map((element) => ({ ...element, y: element.y + dy }));
}
