import type { AlbumSpec } from "../album/album-types";
import type { ElementType } from "../elements/element-types";
import { equalGapPairs, type Gap, type Seen } from "./snap-gaps";
import { SNAP_EPS, snapTolerance, spreadSnapLines } from "./snap-lines";
import type {
  PaneBox,
  PlacedBox,
  SnapAxis,
  SnapBox,
  SnapGap,
  SnapGuide,
  SnapHandle,
  SnapInput,
  SnapLine,
  SnapPageLines,
  SnapResult,
} from "./snap-types";

type AxisMode = "move" | "start" | "end" | null;

function seen(box: SnapBox, axis: SnapAxis): Seen {
  return axis === "x"
    ? { s: box.x, e: box.x + box.w, cs: box.y, ce: box.y + box.h }
    : { s: box.y, e: box.y + box.h, cs: box.x, ce: box.x + box.w };
}

function withSpan(box: SnapBox, axis: SnapAxis, s: number, e: number): SnapBox {
  return axis === "x" ? { ...box, x: s, w: e - s } : { ...box, y: s, h: e - s };
}

/** Closed intervals: touching counts as meeting. */
const meets = (lo1: number, hi1: number, lo2: number, hi2: number) => lo1 <= hi2 && lo2 <= hi1;

const round3 = (value: number) => Math.round(value * 1000) / 1000;

function axisMode(input: SnapInput, axis: SnapAxis): AxisMode {
  if (input.lockAxis?.[axis]) return null;
  const handle = input.handle;
  if (handle === "move") return "move";
  const [startLetter, endLetter] = axis === "x" ? ["w", "e"] : ["n", "s"];
  if (handle.includes(startLetter)) return "start";
  if (handle.includes(endLetter)) return "end";
  return null;
}

/** The offset that brings the box onto the nearest line, edge, centre or equal gap within the tolerance; 0 for none. */
function bestOffset(
  box: Seen,
  mode: Exclude<AxisMode, null>,
  lines: readonly SnapLine[],
  others: readonly Seen[],
  gaps: readonly Gap[],
  tolerance: number,
): number {
  const middle = (box.s + box.e) / 2;
  const anchors = mode === "start" ? [box.s] : mode === "end" ? [box.e] : [box.s, middle, box.e];
  let best: number | null = null;
  // Among alignments at equal distance the last one in this order wins.
  const align = (d: number) => {
    if (Math.abs(d) <= tolerance && (best === null || Math.abs(d) <= Math.abs(best))) best = d;
  };
  for (const anchor of anchors) {
    for (const line of lines) align(line.pos - anchor);
    for (const other of others) {
      align(other.s - anchor);
      align((other.s + other.e) / 2 - anchor);
      align(other.e - anchor);
    }
  }
  if (mode === "move") {
    // An equal gap must be strictly nearer to beat an alignment.
    const space = (d: number) => {
      if (Math.abs(d) <= tolerance && (best === null || Math.abs(d) < Math.abs(best))) best = d;
    };
    const length = box.e - box.s;
    for (const gap of gaps) {
      if (!meets(gap.lo, gap.hi, box.cs, box.ce)) continue;
      const size = gap.to - gap.from;
      if (size > length) space((gap.from + gap.to) / 2 - middle);
      space(gap.second.e + size - box.s);
      space(gap.first.s - size - box.e);
    }
  }
  return best ?? 0;
}

/** Guides merge by axis and position; a page line's kind wins over an element's. */
class GuideList {
  readonly list: SnapGuide[] = [];
  readonly #at = new Map<string, number>();

  add(guide: SnapGuide): void {
    const key = `${guide.axis}:${round3(guide.pos)}`;
    const index = this.#at.get(key);
    if (index === undefined) {
      this.#at.set(key, this.list.length);
      this.list.push(guide);
      return;
    }
    const earlier = this.list[index]!;
    const takesKind = earlier.kind === "element" && guide.kind !== "element";
    this.list[index] = {
      axis: earlier.axis,
      pos: takesKind ? guide.pos : earlier.pos,
      from: Math.min(earlier.from, guide.from),
      to: Math.max(earlier.to, guide.to),
      kind: takesKind ? guide.kind : earlier.kind,
    };
  }
}

class GapList {
  readonly list: SnapGap[] = [];
  readonly #seen = new Set<string>();

  add(axis: SnapAxis, from: number, to: number, at: number): void {
    const size = to - from;
    if (size < SNAP_EPS) return;
    const key = `${axis}:${round3(from)}:${round3(to)}:${round3(at)}`;
    if (this.#seen.has(key)) return;
    this.#seen.add(key);
    this.list.push({ axis, from, to, at, size });
  }
}

function addGuides(
  guides: GuideList,
  axis: SnapAxis,
  box: Seen,
  mode: Exclude<AxisMode, null>,
  lines: readonly SnapLine[],
  others: readonly Seen[],
): void {
  const points = mode === "move" ? [box.s, (box.s + box.e) / 2, box.e] : [box.s, box.e];
  for (const point of points) {
    for (const line of lines) {
      if (Math.abs(line.pos - point) <= SNAP_EPS)
        guides.add({ axis, pos: line.pos, from: 0, to: 100, kind: line.kind });
    }
    for (const other of others) {
      const middle = (other.s + other.e) / 2;
      const hit =
        Math.abs(other.s - point) <= SNAP_EPS ||
        Math.abs(middle - point) <= SNAP_EPS ||
        Math.abs(other.e - point) <= SNAP_EPS;
      if (!hit) continue;
      guides.add({
        axis,
        pos: point,
        from: Math.min(box.cs, other.cs),
        to: Math.max(box.ce, other.ce),
        kind: "element",
      });
    }
  }
}

function addGapMarks(marks: GapList, axis: SnapAxis, box: Seen, gaps: readonly Gap[]): void {
  const middleOf = (lo: number, hi: number) => (lo + hi) / 2;
  for (const gap of gaps) {
    if (!meets(gap.lo, gap.hi, box.cs, box.ce)) continue;
    const at = middleOf(Math.max(gap.lo, box.cs), Math.min(gap.hi, box.ce));
    const size = gap.to - gap.from;
    const inside = box.s > gap.from - SNAP_EPS && box.e < gap.to + SNAP_EPS;
    if (inside && Math.abs(box.s - gap.from - (gap.to - box.e)) <= SNAP_EPS) {
      marks.add(axis, gap.from, box.s, at);
      marks.add(axis, box.e, gap.to, at);
      continue;
    }
    const { first, second } = gap;
    if (Math.abs(box.s - (second.e + size)) <= SNAP_EPS && meets(box.cs, box.ce, second.cs, second.ce)) {
      marks.add(axis, gap.from, gap.to, middleOf(gap.lo, gap.hi));
      marks.add(axis, second.e, box.s, middleOf(Math.max(box.cs, second.cs), Math.min(box.ce, second.ce)));
    }
    if (Math.abs(box.e - (first.s - size)) <= SNAP_EPS && meets(box.cs, box.ce, first.cs, first.ce)) {
      marks.add(axis, gap.from, gap.to, middleOf(gap.lo, gap.hi));
      marks.add(axis, box.e, first.s, middleOf(Math.max(box.cs, first.cs), Math.min(box.ce, first.ce)));
    }
  }
}

/** What depends only on the other boxes, per axis; the gaps are searched on first need. */
class OthersOnAxes {
  readonly x: readonly Seen[];
  readonly y: readonly Seen[];
  #gaps: { x?: readonly Gap[]; y?: readonly Gap[] } = {};

  constructor(others: readonly SnapBox[]) {
    this.x = others.map((other) => seen(other, "x"));
    this.y = others.map((other) => seen(other, "y"));
  }

  gaps(axis: SnapAxis): readonly Gap[] {
    return (this.#gaps[axis] ??= equalGapPairs(this[axis]));
  }
}

/**
 * A drag calls snapping on every pointer move with the same other boxes: keyed by the (immutable) list, the gap
 * search, the costliest part, runs once per drag instead of once per move.
 */
const othersOnAxes = new WeakMap<readonly SnapBox[], OthersOnAxes>();

function onAxes(others: readonly SnapBox[]): OthersOnAxes {
  let known = othersOnAxes.get(others);
  if (known === undefined) {
    known = new OthersOnAxes(others);
    othersOnAxes.set(others, known);
  }
  return known;
}

/** Snaps the box to the fixed lines, to the other boxes and, when moving, to equal gaps; then lists the matches. */
export function snapBox(input: SnapInput): SnapResult {
  const axes: readonly SnapAxis[] = ["x", "y"];
  const modes = { x: axisMode(input, "x"), y: axisMode(input, "y") };
  const seenOthers = onAxes(input.others);
  const gaps = {
    x: modes.x === "move" ? seenOthers.gaps("x") : [],
    y: modes.y === "move" ? seenOthers.gaps("y") : [],
  };

  let box = input.box;
  for (const axis of axes) {
    const mode = modes[axis];
    if (mode === null) continue;
    const span = seen(box, axis);
    const d = bestOffset(span, mode, input.lines[axis], seenOthers[axis], gaps[axis], input.tolerance[axis]);
    if (d === 0) continue;
    box = withSpan(box, axis, mode === "end" ? span.s : span.s + d, mode === "start" ? span.e : span.e + d);
  }

  const guides = new GuideList();
  const marks = new GapList();
  for (const axis of axes) {
    const mode = modes[axis];
    if (mode === null) continue;
    const span = seen(box, axis);
    addGuides(guides, axis, span, mode, input.lines[axis], seenOthers[axis]);
    if (mode === "move") addGapMarks(marks, axis, span, gaps[axis]);
  }
  return { box, guides: guides.list, gaps: marks.list };
}

/**
 * The unrotated box enclosing `box` turned about its centre; `aspect` is the spread's real width / height, so a
 * turned box keeps its real proportions.
 */
export function rotatedBounds(box: SnapBox, rotationDeg: number, aspect: number): SnapBox {
  if (rotationDeg % 180 === 0) return box;
  const r = (rotationDeg * Math.PI) / 180;
  const c = Math.abs(Math.cos(r));
  const s = Math.abs(Math.sin(r));
  const wu = box.w * aspect;
  const w = (wu * c + box.h * s) / aspect;
  const h = wu * s + box.h * c;
  const cx = box.x + box.w / 2;
  const cy = box.y + box.h / 2;
  return { x: cx - w / 2, y: cy - h / 2, w, h };
}

export interface PaneSnapInput {
  /** Where the dragged element would go, in percent of its pane; `h` is its shown height. */
  readonly box: PaneBox;
  readonly rotation: number;
  readonly type: ElementType;
  /** The pane's left edge and width in percent of the spread. */
  readonly ox: number;
  readonly ow: number;
  readonly spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm" | "safeMm">;
  /** The spread's size on screen. */
  readonly stageWidthPx: number;
  readonly stageHeightPx: number;
  readonly handle: SnapHandle;
  /** The cover sheet's lines while the cover is edited; the spread's lines otherwise. */
  readonly lines?: SnapPageLines;
  /**
   * Every other element on the stage (the dragged one and its group left out). Passing the same list on every
   * move of a drag lets the work that depends only on them be done once.
   */
  readonly others: readonly PlacedBox[];
}

export interface PaneSnapResult {
  /** In percent of the pane. */
  readonly box: PaneBox;
  readonly guides: readonly SnapGuide[];
  readonly gaps: readonly SnapGap[];
}

/** Texts, typography art and monograms take their height from their width. */
const HEIGHT_FOLLOWS_WIDTH: ReadonlySet<ElementType> = new Set(["text", "typo", "design"]);

function toSpread(box: PaneBox, ox: number, ow: number): SnapBox {
  return { x: ox + (box.x * ow) / 100, y: box.y, w: (box.w * ow) / 100, h: box.h };
}

const spreadBoxesOf = new WeakMap<readonly PlacedBox[], { aspect: number; boxes: readonly SnapBox[] }>();

/** The other elements' enclosing boxes in the spread; the same list for the same elements, so snapBox's cache holds. */
function spreadBoxes(others: readonly PlacedBox[], aspect: number): readonly SnapBox[] {
  const known = spreadBoxesOf.get(others);
  if (known?.aspect === aspect) return known.boxes;
  const boxes = others.map((other) => rotatedBounds(toSpread(other, other.ox, other.ow), other.rotation, aspect));
  spreadBoxesOf.set(others, { aspect, boxes });
  return boxes;
}

/** The editor's entry: snaps a dragged or resized element of a pane; null when this gesture does not snap. */
export function snapInPane(input: PaneSnapInput): PaneSnapResult | null {
  const moving = input.handle === "move";
  // A turned element's handles are not parallel to the guides.
  if (!moving && input.rotation % 360 !== 0) return null;
  const aspect = (2 * input.spec.pageWidthMm) / input.spec.pageHeightMm;
  const own = toSpread(input.box, input.ox, input.ow);
  const start = moving ? rotatedBounds(own, input.rotation, aspect) : own;
  const others = spreadBoxes(input.others, aspect);
  const result = snapBox({
    box: start,
    others,
    lines: input.lines ?? spreadSnapLines(input.spec),
    tolerance: snapTolerance(input.stageWidthPx, input.stageHeightPx),
    handle: input.handle,
    lockAxis: !moving && HEIGHT_FOLLOWS_WIDTH.has(input.type) ? { y: true } : undefined,
  });
  const snapped = result.box;
  const box: PaneBox = moving
    ? // The offset moves the element's own box, so a turned element keeps its width and height.
      { ...input.box, x: input.box.x + ((snapped.x - start.x) * 100) / input.ow, y: input.box.y + snapped.y - start.y }
    : { x: ((snapped.x - input.ox) * 100) / input.ow, y: snapped.y, w: (snapped.w * 100) / input.ow, h: snapped.h };
  return { box, guides: result.guides, gaps: result.gaps };
}
