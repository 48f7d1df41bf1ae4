import { describe, expect, it } from "vitest";
import { coverSnapLines, snapTolerance, spreadSnapLines } from "./snap-lines";
import { rotatedBounds, snapBox, snapInPane, type PaneSnapInput } from "./snap";
import type { CoverSnapGeometry, SnapBox, SnapInput, SnapPageLines } from "./snap-types";

const NO_LINES: SnapPageLines = { x: [], y: [] };
const TOL = { x: 0.5, y: 0.5 };

function snap(box: SnapBox, others: SnapBox[], extra: Partial<SnapInput> = {}) {
  return snapBox({ box, others, lines: NO_LINES, tolerance: TOL, handle: "move", ...extra });
}

describe("snapTolerance", () => {
  it.each([
    [1000, 500, { x: 0.8, y: 1.6 }],
    [0, 0, { x: 800, y: 800 }],
    [-5, 2000, { x: 800, y: 0.4 }],
  ])("a %d x %d px stage", (w, h, expected) => {
    const tol = snapTolerance(w, h);
    expect(tol.x).toBeCloseTo(expected.x, 9);
    expect(tol.y).toBeCloseTo(expected.y, 9);
  });
});

describe("spreadSnapLines", () => {
  const pos = (lines: SnapPageLines) => ({ x: lines.x.map((l) => l.pos), y: lines.y.map((l) => l.pos) });

  it("lists edges, fold, centres, then the safe lines", () => {
    const lines = spreadSnapLines({ pageWidthMm: 300, pageHeightMm: 200, safeMm: 6 });
    expect(pos(lines)).toEqual({ x: [0, 100, 50, 25, 75, 1, 49, 51, 99], y: [0, 100, 50, 3, 97] });
    expect(lines.x.map((l) => l.kind)).toEqual([
      "page",
      "page",
      "fold",
      "center",
      "center",
      "safe",
      "safe",
      "safe",
      "safe",
    ]);
    expect(lines.y.map((l) => l.kind)).toEqual(["page", "page", "center", "safe", "safe"]);
  });

  it.each([
    ["no safe margin", { pageWidthMm: 300, pageHeightMm: 200, safeMm: 0 }, 0, 0],
    ["a margin of a quarter of the spread width", { pageWidthMm: 300, pageHeightMm: 600, safeMm: 150 }, 0, 2],
    ["a margin of half the page height", { pageWidthMm: 300, pageHeightMm: 200, safeMm: 100 }, 4, 0],
  ])("%s", (_name, spec, across, down) => {
    const lines = spreadSnapLines(spec);
    expect(lines.x.filter((l) => l.kind === "safe")).toHaveLength(across);
    expect(lines.y.filter((l) => l.kind === "safe")).toHaveLength(down);
  });
});

describe("snapBox", () => {
  it("snaps a left edge within the tolerance onto the page centre and draws its guide", () => {
    const lines = spreadSnapLines({ pageWidthMm: 300, pageHeightMm: 200, safeMm: 0 });
    const near = snapBox({
      box: { x: 25.5, y: 30, w: 10, h: 10 },
      others: [],
      lines,
      tolerance: { x: 0.8, y: 1.6 },
      handle: "move",
    });
    expect(near.box).toEqual({ x: 25, y: 30, w: 10, h: 10 });
    expect(near.guides).toEqual([{ axis: "x", pos: 25, from: 0, to: 100, kind: "center" }]);
    const far = snapBox({
      box: { x: 26, y: 30, w: 10, h: 10 },
      others: [],
      lines,
      tolerance: { x: 0.8, y: 1.6 },
      handle: "move",
    });
    expect(far).toEqual({ box: { x: 26, y: 30, w: 10, h: 10 }, guides: [], gaps: [] });
  });

  it("takes the later of two alignments at equal distance", () => {
    const below = { x: 10.75, y: 80, w: 2, h: 2 };
    const above = { x: 11.25, y: 80, w: 2, h: 2 };
    const box = { x: 11, y: 30, w: 10, h: 10 };
    expect(snap(box, [below, above]).box.x).toBe(11.25);
    expect(snap(box, [above, below]).box.x).toBe(10.75);
  });

  // P and Q on one row with a gap of 10 between them.
  const p = { x: 10, y: 40, w: 10, h: 10 };
  const q = { x: 30, y: 40, w: 10, h: 10 };

  it("prefers an alignment to an equal gap at the same distance", () => {
    // 0.25 short of one gap length after Q, and 0.25 short of R's left edge.
    const box = { x: 50.25, y: 42, w: 6, h: 4 };
    const r = { x: 50.5, y: 80, w: 2, h: 2 };
    expect(snap(box, [p, q, r]).box.x).toBe(50.5);
    expect(snap(box, [p, q, r]).gaps).toEqual([]);
  });

  it.each([
    [
      "after the second box",
      { x: 50.25, y: 42, w: 5, h: 4 },
      50,
      [
        { axis: "x", from: 20, to: 30, at: 45, size: 10 },
        { axis: "x", from: 40, to: 50, at: 44, size: 10 },
      ],
    ],
    [
      "before the first box",
      { x: -5.25, y: 42, w: 5, h: 4 },
      -5,
      [
        { axis: "x", from: 20, to: 30, at: 45, size: 10 },
        { axis: "x", from: 0, to: 10, at: 44, size: 10 },
      ],
    ],
  ])("places the box one equal gap %s and marks both gaps", (_name, start, x, gaps) => {
    const result = snap(start, [p, q]);
    expect(result.box.x).toBe(x);
    expect(result.gaps).toEqual(gaps);
  });

  it("centres a box between two others and marks the space on both sides", () => {
    const wide = { x: 40, y: 40, w: 10, h: 10 };
    const result = snap({ x: 25.25, y: 42, w: 10, h: 4 }, [p, wide]);
    expect(result.box.x).toBe(25);
    expect(result.gaps).toEqual([
      { axis: "x", from: 20, to: 25, at: 44, size: 5 },
      { axis: "x", from: 35, to: 40, at: 44, size: 5 },
    ]);
  });

  it.each([
    ["a third box in their common row hides the gap", { x: 33, y: 40, w: 1, h: 2 }, 25.25],
    ["a third box outside their common row leaves it", { x: 33, y: 80, w: 1, h: 2 }, 25],
  ])("%s", (_name, third, x) => {
    const result = snap({ x: 25.25, y: 42, w: 10, h: 4 }, [p, { x: 40, y: 40, w: 10, h: 10 }, third]);
    expect(result.box.x).toBe(x);
    if (x === 25.25) expect(result.gaps).toEqual([]);
  });

  it("answers a later move with the same list of others as it would with a new list", () => {
    const others = [p, q, { x: 60, y: 40, w: 10, h: 10 }];
    snap({ x: 50.25, y: 42, w: 5, h: 4 }, others);
    const later = { x: 49.75, y: 41, w: 5, h: 4 };
    expect(snap(later, others)).toEqual(snap(later, [...others]));
    expect(snap(later, others).box.x).toBe(50);
  });

  it("moves only the dragged edges when resizing", () => {
    const result = snap({ x: 10.25, y: 20.25, w: 30, h: 30 }, [{ x: 10, y: 20, w: 5, h: 5 }], { handle: "nw" });
    expect(result.box).toEqual({ x: 10, y: 20, w: 30.25, h: 30.25 });
    expect(result.guides.map((g) => [g.axis, g.pos, g.kind])).toEqual([
      ["x", 10, "element"],
      ["y", 20, "element"],
    ]);
  });

  it("merges guides at one position and lets the page line's kind win", () => {
    const lines: SnapPageLines = { x: [{ pos: 50, kind: "fold" }], y: [] };
    const result = snapBox({
      box: { x: 50.25, y: 10, w: 10, h: 10 },
      others: [{ x: 45, y: 60, w: 5, h: 5 }],
      lines,
      tolerance: TOL,
      handle: "move",
    });
    expect(result.guides.filter((g) => g.axis === "x")).toEqual([
      { axis: "x", pos: 50, from: 0, to: 100, kind: "fold" },
    ]);
  });
});

describe("rotatedBounds", () => {
  it.each([
    [0, { x: 10, y: 20, w: 30, h: 10 }],
    [180, { x: 10, y: 20, w: 30, h: 10 }],
    [-540, { x: 10, y: 20, w: 30, h: 10 }],
  ])("leaves a box turned by %d degrees unchanged", (deg, expected) => {
    expect(rotatedBounds({ x: 10, y: 20, w: 30, h: 10 }, deg, 3)).toEqual(expected);
  });

  it("encloses a quarter turn with the real proportions swapped", () => {
    // 30 % of a spread three times as wide as high is 90 % of its height.
    const turned = rotatedBounds({ x: 10, y: 20, w: 30, h: 10 }, 90, 3);
    expect(turned.w).toBeCloseTo(10 / 3, 9);
    expect(turned.h).toBeCloseTo(90, 9);
    expect(turned.x + turned.w / 2).toBeCloseTo(25, 9);
    expect(turned.y + turned.h / 2).toBeCloseTo(25, 9);
  });
});

describe("snapInPane", () => {
  // 30 x 20 cm pages: the spread is three times as wide as high; 1000 x 500 px on screen, so 0.8 % by 1.6 %.
  const base: PaneSnapInput = {
    box: { x: 0, y: 0, w: 10, h: 10 },
    rotation: 0,
    type: "photo",
    ox: 0,
    ow: 50,
    spec: { pageWidthMm: 300, pageHeightMm: 200, safeMm: 0 },
    stageWidthPx: 1000,
    stageHeightPx: 500,
    handle: "move",
    others: [],
  };

  it.each([
    ["a photo", "photo", { x: 20, y: 30, w: 30, h: 20 }, ["x", "y"]],
    ["a text, only across", "text", { x: 20, y: 30, w: 30, h: 19 }, ["x"]],
    ["a monogram, only across", "design", { x: 20, y: 30, w: 30, h: 19 }, ["x"]],
  ] as const)("resizing %s by its se handle", (_name, type, expected, axes) => {
    // Right edge 0.3 % of the spread short of the left page's centre; bottom edge 1 % short of the middle.
    const result = snapInPane({ ...base, type, handle: "se", box: { x: 20, y: 30, w: 29.4, h: 19 } })!;
    expect(result.box.x).toBeCloseTo(expected.x, 9);
    expect(result.box.w).toBeCloseTo(expected.w, 9);
    expect(result.box.h).toBeCloseTo(expected.h, 9);
    expect([...new Set(result.guides.map((g) => g.axis))]).toEqual(axes);
  });

  it("converts a right pane's box to the spread and back", () => {
    const result = snapInPane({ ...base, ox: 50, handle: "e", box: { x: 10, y: 30, w: 39.4, h: 10 } })!;
    expect(result.box.w).toBeCloseTo(40, 9);
    expect(result.guides).toEqual([{ axis: "x", pos: 75, from: 0, to: 100, kind: "center" }]);
  });

  it.each([30, -90, 45.5])("never snaps resizing an element turned by %d degrees", (rotation) => {
    expect(snapInPane({ ...base, rotation, handle: "se", box: { x: 20, y: 30, w: 29.4, h: 19 } })).toBeNull();
  });

  it("snaps a full turn like no turn", () => {
    expect(snapInPane({ ...base, rotation: 360, handle: "se", box: { x: 20, y: 30, w: 29.4, h: 19 } })).not.toBeNull();
  });

  it("moves a turned element by the offset of its enclosing box and keeps its own size", () => {
    const box = { x: 50.5, y: 40, w: 20, h: 10 };
    const result = snapInPane({ ...base, rotation: 30, box })!;
    expect(result.box.w).toBe(20);
    expect(result.box.h).toBe(10);
    const bounds = rotatedBounds({ x: result.box.x / 2, y: result.box.y, w: 10, h: 10 }, 30, 3);
    expect(bounds.x).toBeCloseTo(25, 9);
    expect(result.guides[0]).toEqual({ axis: "x", pos: 25, from: 0, to: 100, kind: "center" });
  });

  it("snaps to the box enclosing another turned element", () => {
    // A square on a 3:1 spread turned a quarter: 3.33 % wide instead of 5, so its right edge is at 24.17, not 25.
    const other = { x: 40, y: 40, w: 10, h: 10, rotation: 90, ox: 0, ow: 50 };
    const result = snapInPane({ ...base, others: [other], box: { x: 48.6, y: 2, w: 10, h: 10 }, lines: NO_LINES })!;
    expect(result.box.x).toBeCloseTo((22.5 + 5 / 3) * 2, 9);
  });
});

describe("coverSnapLines", () => {
  const geometry = (foldLeft: number, foldRight: number, foldTop: number, foldBottom: number): CoverSnapGeometry => ({
    widthMm: 620,
    heightMm: 300,
    x: { foldLeft, spineStart: 48.4, spineEnd: 51.6, foldRight },
    y: { foldTop, foldBottom },
    back: { x: foldLeft, y: foldTop, w: 48.4 - foldLeft, h: foldBottom - foldTop },
    front: { x: 51.6, y: foldTop, w: foldRight - 51.6, h: foldBottom - foldTop },
  });

  it("keeps every mark of a cover with turn-in, then the safe lines of back and front", () => {
    const lines = coverSnapLines(geometry(3, 97, 5, 95), 6.2);
    expect(lines.x.map((l) => [l.pos, l.kind])).toEqual(
      [
        [0, "page"],
        [100, "page"],
        [3, "page"],
        [97, "page"],
        [48.4, "fold"],
        [51.6, "fold"],
        [50, "center"],
        [25.7, "center"],
        [74.3, "center"],
        [4, "safe"],
        [47.4, "safe"],
        [52.6, "safe"],
        [96, "safe"],
      ].map(([pos, kind]) => [expect.closeTo(pos as number, 9), kind]),
    );
    expect(lines.y.map((l) => l.pos)).toEqual([
      0,
      100,
      5,
      95,
      50,
      expect.closeTo(5 + 6.2 / 3, 9),
      expect.closeTo(95 - 6.2 / 3, 9),
    ]);
  });

  it("drops the folds that lie on the sheet edges of a cover without turn-in and draws one guide there", () => {
    const lines = coverSnapLines(geometry(0, 100, 0, 100), 0);
    expect(lines.x.map((l) => l.pos)).toEqual([0, 100, 48.4, 51.6, 50, 24.2, 75.8]);
    expect(lines.y.map((l) => l.pos)).toEqual([0, 100, 50]);
    const result = snapBox({
      box: { x: 0.3, y: 0.3, w: 10, h: 10 },
      others: [],
      lines,
      tolerance: TOL,
      handle: "move",
    });
    expect(result.guides).toEqual([
      { axis: "x", pos: 0, from: 0, to: 100, kind: "page" },
      { axis: "y", pos: 0, from: 0, to: 100, kind: "page" },
    ]);
  });
});
