import { describe, expect, it } from "vitest";
import { placeContextMenu } from "./context-menu";
import { nextEnabled } from "./menu-list";
import { SEPARATOR } from "./menu-model";

const viewport = { width: 1000, height: 700 };
const size = { width: 240, height: 300 };

describe("placeContextMenu", () => {
  it.each([
    ["at the pointer when it fits", { x: 100, y: 100 }, { x: 100, y: 100 }],
    ["above and to the left near the bottom right corner", { x: 990, y: 690 }, { x: 752, y: 390 }],
    ["at least 8 pixels inside a small window's top", { x: 5, y: 200 }, { x: 8, y: 8 }],
  ])("%s", (_case, at, expected) => {
    const small = _case.includes("small") ? { width: 1000, height: 400 } : viewport;
    expect(placeContextMenu(at, size, small)).toEqual(expected);
  });
});

describe("nextEnabled", () => {
  const items = [{ label: "a" }, SEPARATOR, { label: "b", disabled: true }, { label: "c" }] as const;

  it("skips separators and disabled entries, wrapping both ways", () => {
    expect([
      nextEnabled(items, 0, 1),
      nextEnabled(items, 3, 1),
      nextEnabled(items, 0, -1),
      nextEnabled(items, -1, 1),
    ]).toEqual([3, 0, 3, 0]);
    expect(nextEnabled([SEPARATOR, { label: "x", disabled: true }], -1, 1)).toBe(-1);
  });
});
