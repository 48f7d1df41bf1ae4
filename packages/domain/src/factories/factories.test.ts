import { describe, expect, it } from "vitest";
import type { Element } from "../elements/element-types";
import type { TextInit } from "../elements/text-init";
import { idSequence, pane } from "../testing/album-fixture";
import { newDecor, newPhoto, newQr, newText, newTextAt, newTextGroup } from "./factories";
import { freeY, placeInFreeSpace } from "./free-space";

const init: TextInit = { text: "Lan\nMinh", font: "Inter", size: 4, color: "#1D1D1F", w: 60 };

describe("newText", () => {
  it("estimates the height from the lines and places the block a little above the middle", () => {
    const text = newText("t1", init, 1);
    expect(text.h).toBeCloseTo(9.2, 12);
    expect(text).toMatchObject({
      x: 20,
      y: 40.4,
      w: 60,
      align: "center",
      weight: 400,
      lineHeight: 1.15,
      italic: false,
    });
    expect(text).not.toHaveProperty("caps");
    expect(text).not.toHaveProperty("paraSpacing");
  });

  it("keeps a tall text on the page and carries the chosen style", () => {
    const text = newText(
      "t1",
      { ...init, text: "Một", size: 30, lineHeight: 1.3, weight: 700, caps: true, paraSpacing: 0.5, align: "right" },
      3,
    );
    expect(text).toMatchObject({ y: 4, lineHeight: 1.3, weight: 700, caps: true, paraSpacing: 0.5, align: "right" });
    expect(newText("t2", { ...init, caps: false, paraSpacing: 0 }, 1)).not.toHaveProperty("paraSpacing");
  });
});

describe("newTextAt", () => {
  // The text tool's style: one line of size 3.2 at line height 1.25, on a page 1.5 times as wide as high.
  const style = { text: "", font: "Inter", size: 3.2, color: "#1D1D1F", lineHeight: 1.25 };

  it.each([
    ["near the right edge", 90, 20, { x: 88, w: 12, y: 17 }],
    ["near the left edge", 10, 20, { x: 10, w: 70, y: 17 }],
    ["in the middle", 50, 60, { x: 50, w: 46, y: 57 }],
    ["at the very top", 30, 1, { x: 30, w: 66, y: 0 }],
  ])("a click %s", (_name, x, y, expected) => {
    const text = newTextAt("t1", style, 1.5, x, y);
    expect(text.x).toBeCloseTo(expected.x, 12);
    expect(text.w).toBeCloseTo(expected.w, 12);
    expect(text.y).toBeCloseTo(expected.y, 12);
    expect(text.align).toBe("left");
  });
});

describe("newTextGroup", () => {
  it("stacks the lines round the middle with the gap, all in the group drawn first", () => {
    const lines: TextInit[] = [
      { ...init, text: "Lan & Minh", size: 5, lineHeight: 1 },
      { ...init, text: "12.10.2025", size: 3, lineHeight: 1 },
    ];
    const [first, second, ...rest] = newTextGroup(idSequence(), lines, 1);
    expect(rest).toEqual([]);
    expect(first).toMatchObject({ id: "n2", groupId: "n1", h: 5, y: 45.25 });
    expect(second).toMatchObject({ id: "n3", groupId: "n1", h: 3, y: 51.75 });
  });
});

describe("the other factories", () => {
  it("makes a QR code square on a full spread pane", () => {
    const qr = newQr("q1", "  https://youtu.be/x  ", { size: 21, modules: "ab" }, 3);
    expect(qr).toMatchObject({
      x: 39,
      w: 22,
      h: 66,
      y: 17,
      url: "https://youtu.be/x",
      size: 21,
      modules: "ab",
      ratio: 1,
    });
  });

  it("centres a decoration and gives every element the common defaults", () => {
    expect(newDecor("d1", "flower", 20, 10)).toMatchObject({ x: 40, y: 45, rotation: 0, opacity: 1, locked: false });
    expect(newPhoto("p1", null, 1, 2, 3, 4)).toMatchObject({ crop: { x: 50, y: 40, zoom: 1 }, slot: 0, shape: "rect" });
  });
});

describe("freeY", () => {
  const photo = (y: number, h: number, x = 0, w = 100) => newPhoto(`ph${y}`, "p1", x, y, w, h);
  const decor = (y: number, h: number): Element => ({ ...newDecor(`d${y}`, "leaf", 100, h), y });

  it.each([
    ["an empty pane gives the preferred place", [], undefined, 45],
    ["a photo beside the block's span does not count", [photo(0, 100, 0, 40)], undefined, 45],
    ["a middle photo: the longer free band's middle", [photo(20, 40)], undefined, 73],
    ["the preferred place when it lies in the longest band", [photo(20, 40)], 80, 80],
    ["two equal bands equally near: the earlier", [photo(30, 40)], undefined, 12],
    ["two equal bands: the one nearer the preferred place", [photo(30, 40)], 60, 78],
    ["no free place: over the decoration, not the photo", [photo(0, 50), decor(50, 50)], undefined, 50],
    ["no free place: nearest the preference among equal costs", [photo(0, 100)], 33.2, 33],
  ] as const)("%s", (_name, elements, prefer, expected) => {
    expect(freeY(pane("p", "left", elements), 10, 80, 10, prefer)).toBe(expected);
  });

  it("keeps a text pair's inner spacing when moving it out of a photo's way", () => {
    const [first, second] = newTextGroup(
      idSequence(),
      [
        { ...init, text: "A", size: 5, lineHeight: 1 },
        { ...init, text: "B", size: 3, lineHeight: 1 },
      ],
      1,
    );
    const moved = placeInFreeSpace(pane("p", "left", [photo(30, 40)]), [first!, second!]);
    expect(moved.map((element) => element.y)).toEqual([12.25, 18.75]);
    const free = placeInFreeSpace(pane("p", "left"), moved);
    expect(free).toBe(moved);
  });
});
