import type { PhotoElement } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { col, framed, grid, gridLayout, HAIR, halves, inset, MID, p, space } from "./grid-helpers";

const photos = (root: Parameters<typeof gridLayout>[0]["root"], kind: "page" | "spread" = "spread", margin = MID) =>
  gridLayout({ category: "c", id: "t", name: "n", kind, margin, root }).elements as PhotoElement[];

describe("grid helpers", () => {
  it("numbers grid cells row by row from the first slot", () => {
    expect(photos(grid(2, 3, 4), "page").map((e) => e.slot)).toEqual([4, 5, 6, 7, 8, 9]);
    expect(p(1)).toEqual({ slot: 1 });
    expect(p(1, 30, 60)).toEqual({ slot: 1, crop: { x: 30, y: 60 } });
  });

  it("splits halves on the fold with even page margins, numbering the right page after the left", () => {
    const [left, top, bottom] = photos(halves(p(0), col([p(0), p(1)]), MID));
    expect([left!.slot, top!.slot, bottom!.slot]).toEqual([0, 1, 2]);
    // On a 3:2 spread the short side is the height: MID of it is MID / 1.5 of the width.
    const margin = (MID / 1.5) * 100;
    expect(left!.x).toBeCloseTo(margin, 2);
    expect(left!.x + left!.w).toBeCloseTo(50 - margin, 2);
    expect(top!.x).toBeCloseTo(50 + margin, 2);
    expect(top!.x + top!.w).toBeCloseTo(100 - margin, 2);
  });

  it("leaves a hairline on the fold when the spread bleeds", () => {
    const [left, right] = photos(halves(p(0), p(0), 0), "spread", 0);
    expect(right!.x - (left!.x + left!.w)).toBeCloseTo((HAIR / 1.5) * 100, 2);
    expect(left!.x + left!.w / 2 + right!.x + right!.w / 2).toBeCloseTo(100, 2);
  });

  it("floats a framed photo by its weights and leaves empty cells empty", () => {
    const [photo] = photos(framed(0, 2, 3, 1, 1), "page", 0);
    // A 3:4 page's short side is its width: the gutter is 0.012 × 0.75 of the height.
    const gut = 0.012 * 0.75;
    expect(photo!.w).toBeCloseTo((((0.75 - 2 * gut) / 4) * 2 * 100) / 0.75, 2);
    expect(photo!.y).toBeCloseTo(((1 - 2 * gut) / 5 + gut) * 100, 2);
    expect(photo!.h).toBeCloseTo(((1 - 2 * gut) / 5) * 3 * 100, 2);
    expect(photos(col([space(), space()]), "page")).toEqual([]);
  });

  it("gives a floating photo a white border and a shadow", () => {
    expect(inset(2, 0.5, 0.4, 0.3, 1.5)).toEqual({
      slot: 2,
      cx: 0.5,
      cy: 0.4,
      w: 0.3,
      ratio: 1.5,
      border: 0.012,
      shadow: true,
    });
    expect(inset(2, 0.5, 0.4, 0.3, 1.5, -4).rotation).toBe(-4);
  });

  it("builds a template resolved for its reference shape, ids prefixed by its own", () => {
    const template = gridLayout({
      category: "c",
      id: "t",
      name: "n",
      kind: "page",
      margin: 0,
      root: grid(1, 2),
      background: "#112233",
    });
    expect(template.elements.map((e) => e.id)).toEqual(["t-0", "t-1"]);
    expect(template).toMatchObject({
      photoCount: 2,
      slotOrientation: ["portrait", "portrait"],
      background: { type: "color", color: "#112233" },
    });
    expect(template.grid?.gutter).toBe(0.012);
  });
});
