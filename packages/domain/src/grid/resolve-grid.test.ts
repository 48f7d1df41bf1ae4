import { describe, expect, it } from "vitest";
import type { LayoutTemplate } from "../layout/layout-types";
import type { GridSpec } from "./grid-types";
import { layoutForAspect, resolveGrid } from "./resolve-grid";

const boxes = (spec: GridSpec, aspect: number) =>
  resolveGrid(spec, aspect).elements.map((e) => [e.id, e.type, e.x, e.y, e.w, e.h]);

describe("resolveGrid", () => {
  it("keeps margins and gutters equal in true units on a 2:1 pane", () => {
    const spec: GridSpec = { margin: 0.05, gutter: 0.02, root: { row: [{ slot: 0 }, { slot: 1 }] } };
    // 5 % of the height is 2.5 % of the twice-as-long width; the gutter 0.02 is 1 % across.
    expect(boxes(spec, 2)).toEqual([
      ["g0", "photo", 2.5, 5, 47, 90],
      ["g1", "photo", 50.5, 5, 47, 90],
    ]);
  });

  it("splits equally when sizes do not match the children, honours pad, gap and sizes", () => {
    const spec: GridSpec = {
      margin: 0,
      gutter: 0.1,
      root: {
        col: [
          { row: [{ slot: 0 }, { slot: 1 }], sizes: [3] },
          { row: [{ slot: 2 }, { space: true }, { slot: 3 }], sizes: [2, 1, 1], gap: 0, pad: 0.1 },
        ],
        sizes: [1, 1],
        gap: 0,
      },
    };
    expect(boxes(spec, 1)).toEqual([
      ["g0", "photo", 0, 0, 45, 50],
      ["g1", "photo", 55, 0, 45, 50],
      ["g2", "photo", 10, 60, 40, 30],
      ["g3", "photo", 70, 60, 20, 30],
    ]);
  });

  it("centres a text cell in its cell, its height from lines, size and line height", () => {
    const spec: GridSpec = {
      margin: 0,
      gutter: 0,
      root: { col: [{ text: { text: "Ngày\nchung đôi", font: "Cormorant", size: 0.04, caps: true } }] },
    };
    const [text] = resolveGrid(spec, 1.5).elements;
    // Two lines of 0.04 at 1.25: 0.1 units, 10 % of the height, centred in the full-height cell.
    expect(text).toMatchObject({
      x: 0,
      y: 45,
      w: 100,
      h: 10,
      size: 2.667,
      color: "#1D1D1F",
      align: "center",
      caps: true,
    });
    expect(text).not.toHaveProperty("shadow");
  });

  it("emits panels behind, cells, other panels, floating photos, floating texts, and fills slot shapes", () => {
    const spec: GridSpec = {
      margin: 0,
      gutter: 0,
      root: { row: [{ slot: 0, blur: 2.4, crop: { y: 50 } }, { slot: 3 }] },
      panels: [
        { x: 0.1, y: 0.1, w: 0.2, h: 0.2, fill: "#FFFFFF", opacity: 0.8 },
        { x: 0, y: 0, w: 1, h: 1, fill: "#000000", behind: true },
      ],
      layers: [{ slot: 0, cx: 0.5, cy: 0.5, w: 0.4, ratio: 0.8, border: 0.012, polaroid: true, rotation: -4 }],
      texts: [{ text: { text: "A", font: "F", size: 0.1 }, cx: 0.5, cy: 0.9, w: 0.5, rotation: 90 }],
    };
    const resolved = resolveGrid(spec, 2, "t-");
    expect(resolved.elements.map((e) => [e.id, e.type])).toEqual([
      ["t-0", "box"],
      ["t-1", "photo"],
      ["t-2", "photo"],
      ["t-3", "box"],
      ["t-4", "photo"],
      ["t-5", "text"],
    ]);
    expect(resolved.elements[1]).toMatchObject({ blur: 2.4, crop: { x: 50, y: 50, zoom: 1 } });
    expect(resolved.elements[4]).toMatchObject({
      x: 40,
      y: 25,
      w: 20,
      h: 50,
      rotation: -4,
      border: 0.6,
      polaroid: true,
    });
    expect(resolved.elements[5]).toMatchObject({ x: 37.5, w: 25, rotation: 90 });
    // Slot 0's blurred half is 1:1, its floating photo 4:5 and unblurred: that one decides. Slots 1 and 2 are unseen.
    expect(resolved.slotOrientation).toEqual(["portrait", "square", "square", "square"]);
    expect(resolved.photoCount).toBe(4);
  });
});

describe("layoutForAspect", () => {
  const plain: LayoutTemplate = {
    id: "plain",
    name: "Plain",
    category: "Cơ bản",
    kind: "page",
    photoCount: 0,
    background: { type: "color", color: "#FFFFFF" },
    elements: [],
    slotOrientation: [],
  };
  const grid = { ...plain, id: "gr", grid: { margin: 0, gutter: 0, root: { row: [{ slot: 0 }, { slot: 1 }] } } };

  it.each([
    ["a template without a grid", plain, 1.5],
    ["an aspect of 0", grid, 0],
    ["an aspect that is not a number", grid, Number.NaN],
    ["an infinite aspect", grid, Number.POSITIVE_INFINITY],
  ])("returns %s unchanged", (_name, template, aspect) => {
    expect(layoutForAspect(template, aspect)).toBe(template);
  });

  it("resolves a grid with ids prefixed by the template id and keeps the grid", () => {
    const fitted = layoutForAspect(grid, 3);
    expect(fitted.elements.map((e) => e.id)).toEqual(["gr-0", "gr-1"]);
    expect(fitted).toMatchObject({ photoCount: 2, slotOrientation: ["landscape", "landscape"], grid: grid.grid });
  });
});
