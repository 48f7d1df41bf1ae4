import { describe, expect, it } from "vitest";
import { handleBoxes, labelRowsIn, placeTopLabels, type LabelBox, type TopLabel } from "./top-labels";

const room = { rows: 4, bleedPx: 0, left: -48, right: 262 };
const part = (from: number, to: number, width: number, minRow = 0): TopLabel => ({ from, to, width, minRow });
/** A handle box over x 95 to 105, from `top` down to 6 px above the spread. */
const handle = (top: number): LabelBox => ({ left: 95, top, right: 105, bottom: -6 });

describe("placeTopLabels", () => {
  it.each([
    [
      "a wide sheet: every name centred over its part, its width a row above",
      [part(0, 300, 70), part(306, 606, 85), part(300, 306, 45), part(0, 606, 50, 1)],
      [],
      { ...room, right: 654 },
      [
        { left: 115, row: 0 },
        { left: 413.5, row: 0 },
        { left: 280.5, row: 0 },
        { left: 278, row: 1 },
      ],
    ],
    [
      // 1024 x 680 with the photo tray open: 214 px for a 40.7 cm sheet.
      "the cover at the smallest stage: the spine's name a row up, the width another",
      [part(0, 105, 70), part(109, 214, 85), part(105, 109, 45), part(0, 214, 50, 1)],
      [],
      room,
      [
        { left: 17.5, row: 0 },
        { left: 119, row: 0 },
        { left: 84.5, row: 1 },
        { left: 82, row: 2 },
      ],
    ],
    [
      "a handle over the first two rows: the label slides off it, still over its part",
      [part(0, 200, 40)],
      [handle(-30)],
      room,
      [{ left: 49, row: 0 }],
    ],
    [
      "a handle over the first row only: the label goes a row up",
      [part(0, 200, 40)],
      [handle(-20)],
      room,
      [{ left: 80, row: 1 }],
    ],
    [
      "no room anywhere: the label stays centred in its row",
      [part(0, 100, 300)],
      [],
      { ...room, rows: 1, right: 148 },
      [{ left: -100, row: 0 }],
    ],
  ])("%s", (_, labels, keepOff, where, spots) => {
    expect(placeTopLabels(labels, keepOff, where)).toEqual(spots);
  });

  it("counts the rows that fit above the spread: two in the bare label margin, more where the stage has height left", () => {
    expect([labelRowsIn(48 + 4, 4), labelRowsIn(48 + 4 + 60, 4)]).toEqual([2, 5]);
  });
});

describe("handleBoxes", () => {
  const rounded = (boxes: LabelBox[]) =>
    boxes.map((box) => Object.fromEntries(Object.entries(box).map(([side, at]) => [side, Math.round(at)])));

  it.each([
    ["above the top edge's middle", 0, { left: 114, top: 20, right: 124, bottom: 44 }],
    ["beside the right edge once turned a quarter", 90, { left: 136, top: 54, right: 160, bottom: 64 }],
  ])("puts the rotation handle %s", (_, rotation, box) => {
    const boxes = rounded(handleBoxes({ x: 100, y: 50, w: 40, h: 20 }, rotation));
    expect(boxes).toHaveLength(5);
    expect(boxes[4]).toEqual(box);
  });
});
