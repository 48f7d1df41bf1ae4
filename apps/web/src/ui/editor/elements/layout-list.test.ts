import { EMPTY_LAYOUT_PREFS, type LayoutPrefs, type LayoutTemplate, type Pane } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { album, pane, photoEl, spread } from "../../../../../../packages/domain/src/testing/album-fixture";
import {
  FAV,
  initialCategory,
  MY_LAYOUTS,
  offeredCategories,
  shownLayouts,
  shownSet,
  usableLayouts,
  type LayoutSet,
} from "./layout-list";

function layout(id: string, category: string, kind: "page" | "spread", photoCount: number, across = false) {
  // A two-page frame across the middle crosses the fold; one on the left page does not.
  const frame = photoEl(`${id}-e`, null, 0, across ? { x: 20, w: 60 } : { x: 10, w: 30 });
  return {
    id,
    name: id,
    category,
    kind,
    photoCount,
    background: { type: "color", color: "#FFFFFF" },
    elements: [frame],
    slotOrientation: ["landscape"],
  } satisfies LayoutTemplate;
}

const LIBRARY = [
  layout("b1", "Cơ bản", "page", 1),
  layout("b2", "Cơ bản", "spread", 2, true),
  layout("v5", "Viền trắng", "page", 5),
  layout("v6", "Viền trắng", "spread", 6),
  layout("v3", "Viền trắng", "page", 3),
  layout("t1", "Tạp chí", "spread", 1, true),
];
const MINE = layout("u1", MY_LAYOUTS, "page", 2);

const laidOut = (id: string, layoutId: string | null): Pane => ({ ...pane(id, "left"), layoutId });

describe("initialCategory", () => {
  it.each([
    ["a new album opens on the first category", [], "Cơ bản"],
    ["the category of the most panes", ["b1", "v5", "v6", "v3"], "Viền trắng"],
    ["the first met among equal counts", ["t1", "b1", "b2", "t1"], "Tạp chí"],
    ["own and unknown layouts count for nothing", ["u1", "u1", "zz", "v3"], "Viền trắng"],
  ])("%s", (_case, layoutIds, expected) => {
    const panes = layoutIds.map((id, index) => laidOut(`p${index}`, id));
    const book = album({ spreads: panes.map((p, index) => spread(`s${index}`, p)) });
    expect(initialCategory(book, LIBRARY)).toBe(expected);
  });
});

describe("the layout list", () => {
  const flat = album().spec;
  const sheet = { ...flat, binding: "sheet" as const };
  const prefs: LayoutPrefs = {
    ...EMPTY_LAYOUT_PREFS,
    custom: [MINE],
    favorites: ["t1", "v3", "b2"],
    usage: { v5: { count: 3, last: 10 } },
  };
  const ids = (set: LayoutSet, count: number | null, spec = flat) => {
    const { page, spread } = shownLayouts(usableLayouts([MINE], LIBRARY, spec), prefs, set, count);
    return { page: page.map((l) => l.id), spread: spread.map((l) => l.id) };
  };

  it.each<[string, LayoutSet, number | null, typeof flat, { page: string[]; spread: string[] }]>([
    [
      "all, favourites then often used first",
      null,
      null,
      flat,
      { page: ["v3", "v5", "u1", "b1"], spread: ["t1", "b2", "v6"] },
    ],
    ["favourites in the order they were marked", FAV, null, flat, { page: ["v3"], spread: ["t1", "b2"] }],
    ["sheet binding drops fold-crossing favourites", FAV, null, sheet, { page: ["v3"], spread: [] }],
    ["own layouts only", MY_LAYOUTS, null, flat, { page: ["u1"], spread: [] }],
    ["one category", "Viền trắng", null, flat, { page: ["v3", "v5"], spread: ["v6"] }],
    ["the chip 5 takes five or more", null, 5, flat, { page: ["v5"], spread: ["v6"] }],
    ["an exact count", null, 1, flat, { page: ["b1"], spread: ["t1"] }],
  ])("%s", (_case, set, count, spec, expected) => {
    expect(ids(set, count, spec)).toEqual(expected);
  });

  it("offers only categories with usable layouts, and reads a category no longer offered as all", () => {
    const offered = offeredCategories(usableLayouts([MINE], LIBRARY, sheet));
    expect(offered).toEqual(["Cơ bản", "Viền trắng"]);
    expect(shownSet("Tạp chí", offered)).toBeNull();
    expect(shownSet("Cơ bản", offered)).toBe("Cơ bản");
    expect(shownSet(FAV, offered)).toBe(FAV);
  });
});
