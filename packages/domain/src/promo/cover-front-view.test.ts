import { describe, expect, it } from "vitest";
import type { Album } from "../album/album-types";
import { coverGeometry } from "../cover/cover-geometry";
import type { CoverBasis } from "../cover/cover-types";
import type { Element } from "../elements/element-types";
import { album as baseAlbum, pane, spread, textEl } from "../testing/album-fixture";
import { coverFrontView } from "./cover-front-view";

// 200 × 200 mm pages, spine 10, wrap 15: a 440 × 230 mm sheet whose front runs from 225 to 425 mm.
const BASIS: CoverBasis = { pageWidthMm: 200, pageHeightMm: 200, spineMm: 10, wrapMm: 15 };
const G = coverGeometry(BASIS);

const at = (element: Element, x: number, y: number, w: number, h: number): Element => ({
  ...element,
  x: (x / G.widthMm) * 100,
  y: (y / G.heightMm) * 100,
  w: (w / G.widthMm) * 100,
  h: (h / G.heightMm) * 100,
});

function covered(elements: readonly Element[]): Album {
  return baseAlbum({
    spec: { pageWidthMm: 200, pageHeightMm: 200, binding: "flat", bleedMm: 3, safeMm: 5 },
    cover: {
      kind: "photo",
      spread: spread("cv", pane("cvp", "full", elements)),
      spineMm: 10,
      leafThicknessMm: 1,
      wrapMm: 15,
      basis: BASIS,
    },
  });
}

describe("coverFrontView", () => {
  it("is none without a cover", () => {
    expect(coverFrontView(baseAlbum())).toBeNull();
  });

  it("is the front alone, as one spread of two half-front pages, keeping a title that runs over from the spine", () => {
    const title = at(textEl("title", { size: 4 }), 275, 50, 100, 20);
    const across = at(textEl("across"), 205, 100, 40, 10);
    const back = at(textEl("back"), 40, 60, 100, 10);
    const view = coverFrontView(covered([title, across, back]))!;
    expect(view.spec.pageWidthMm).toBeCloseTo(100, 9);
    expect(view.spec.pageHeightMm).toBeCloseTo(200, 9);
    expect(view.spec.bleedMm).toBe(0);
    expect(view.spreads).toHaveLength(1);
    const elements = view.spreads[0]!.panes[0]!.elements;
    const byId = new Map(elements.map((e) => [e.id, e]));
    const placed = byId.get("title")!;
    [placed.x, placed.y, placed.w, placed.h].forEach((got, i) => expect(got).toBeCloseTo([25, 17.5, 50, 10][i]!, 9));
    // Text is sized against the sheet width, so it grows as the sheet shrinks to the front.
    expect((byId.get("title") as { size: number }).size).toBeCloseTo((4 * 440) / 200, 9);
    expect(byId.get("across")!.x).toBeCloseTo(-10, 9);
    expect(byId.get("back")!.x + byId.get("back")!.w).toBeLessThan(0);
  });
});
