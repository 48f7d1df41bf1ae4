import { describe, expect, it } from "vitest";
import type { LayoutTemplate } from "../layout/layout-types";
import { pane, photoEl, textEl } from "../testing/album-fixture";
import {
  addCustomLayout,
  EMPTY_LAYOUT_PREFS,
  FAVORITES_FULL_NOTE,
  isFrequent,
  layoutLimitNote,
  MY_LAYOUTS_CATEGORY,
  MY_LAYOUTS_FULL_NOTE,
  rankLayouts,
  recordLayoutUse,
  removeCustomLayout,
  renameCustomLayout,
  templateFromPane,
  toggleFavorite,
  type LayoutPrefs,
} from "./user-layouts";

const saved = (id: string, name = id): LayoutTemplate =>
  templateFromPane(pane("p", "left", [photoEl("e", "p1")]), 1, id, name)!;

describe("templateFromPane", () => {
  it("renumbers slots in stacking order, shapes each after its first frame and drops the photos", () => {
    const source = pane("p", "left", [
      photoEl("a", "p1", 3, { w: 40, h: 20 }),
      photoEl("b", "p2", 3, { w: 10, h: 40 }),
      photoEl("c", "p3", 1, { w: 20, h: 40 }),
    ]);
    const template = templateFromPane(source, 1.5, "my-1", "  Bìa cưới  ")!;
    expect(template.elements.map((e) => (e.type === "photo" ? [e.id, e.slot, e.photoId] : null))).toEqual([
      ["my-1-0", 0, null],
      ["my-1-1", 0, null],
      ["my-1-2", 1, null],
    ]);
    expect(template).toMatchObject({
      name: "Bìa cưới",
      category: MY_LAYOUTS_CATEGORY,
      kind: "page",
      photoCount: 2,
      slotOrientation: ["landscape", "portrait"],
    });
    // The source pane is not shared with the copy.
    expect(template.elements[0]).not.toBe(source.elements[0]);
    expect(source.elements[0]).toMatchObject({ id: "a", slot: 3, photoId: "p1" });
  });

  it("shares a slot between a photo in the letters and a frame, and shapes a text-only slot square", () => {
    const template = templateFromPane(
      pane("p", "full", [
        textEl("t", { maskSlot: 2, maskPhotoId: "p9" }),
        photoEl("a", "p1", 2),
        textEl("u", { maskSlot: 5 }),
      ]),
      2,
      "my-2",
      " ",
    )!;
    const slots = template.elements.map((e) => {
      if (e.type === "text") return [e.maskSlot, e.maskPhotoId];
      return e.type === "photo" ? e.slot : null;
    });
    expect(slots).toEqual([[0, null], 0, [1, null]]);
    expect(template).toMatchObject({
      name: MY_LAYOUTS_CATEGORY,
      kind: "spread",
      slotOrientation: ["landscape", "square"],
    });
  });

  it.each([
    ["an empty pane", pane("p", "left")],
    [
      "more elements than a layout holds",
      pane(
        "p",
        "left",
        Array.from({ length: 201 }, (_, i) => textEl(`t${i}`)),
      ),
    ],
    [
      "more slots than a layout holds",
      pane(
        "p",
        "left",
        Array.from({ length: 61 }, (_, i) => photoEl(`e${i}`, null, i)),
      ),
    ],
  ])("gives nothing for %s", (_case, source) => {
    expect(templateFromPane(source, 1, "my-3", "x")).toBeNull();
  });

  it("cuts a long name to what a stored layout holds", () => {
    expect(saved("my-4", "n".repeat(120)).name).toHaveLength(80);
  });
});

describe("layout preferences", () => {
  it("ranks favourites, then frequent layouts, then the rest in list order", () => {
    const prefs: LayoutPrefs = {
      ...EMPTY_LAYOUT_PREFS,
      favorites: ["b", "a"],
      usage: { a: { count: 5, last: 1 }, c: { count: 2, last: 1 }, d: { count: 1, last: 9 } },
    };
    const list = ["a", "b", "c", "d", "e"].map((id) => ({ id }));
    expect(rankLayouts(list, prefs).map((l) => l.id)).toEqual(["b", "a", "c", "d", "e"]);
    const tied = { ...prefs, favorites: [], usage: { x: { count: 3, last: 1 }, y: { count: 3, last: 2 } } };
    expect(rankLayouts([{ id: "w" }, { id: "x" }, { id: "y" }], tied).map((l) => l.id)).toEqual(["y", "x", "w"]);
    expect([isFrequent(prefs, "c"), isFrequent(prefs, "d"), isFrequent(prefs, "constructor")]).toEqual([
      true,
      false,
      false,
    ]);
  });

  it("forgets the least recently used layout when the 201st is used", () => {
    let prefs = EMPTY_LAYOUT_PREFS;
    for (let i = 0; i < 200; i++) prefs = recordLayoutUse(prefs, `l${i}`, 1000 + i);
    prefs = recordLayoutUse(prefs, "l0", 5000);
    prefs = recordLayoutUse(prefs, "new", 6000);
    expect(Object.keys(prefs.usage)).toHaveLength(200);
    expect(prefs.usage["l1"]).toBeUndefined();
    expect(prefs.usage["l0"]).toEqual({ count: 2, last: 5000 });
    expect(prefs.usage["new"]).toEqual({ count: 1, last: 6000 });
  });

  it("saves newest first, replacing one of the same id, without the library-only fields", () => {
    const first = addCustomLayout(EMPTY_LAYOUT_PREFS, saved("a"));
    const next = addCustomLayout(addCustomLayout(first, saved("b")), {
      ...saved("a", "lại"),
      textLang: "vi",
      grid: { kind: "leaf", slot: 0 } as never,
    });
    expect(next.custom.map((l) => [l.id, l.name])).toEqual([
      ["a", "lại"],
      ["b", "b"],
    ]);
    expect(Object.keys(next.custom[0]!)).not.toContain("textLang");
    expect(Object.keys(next.custom[0]!)).not.toContain("grid");
  });

  it("refuses a 301st layout and a 501st favourite with a note, and still lets one be replaced or unmarked", () => {
    const full: LayoutPrefs = {
      ...EMPTY_LAYOUT_PREFS,
      custom: Array.from({ length: 300 }, (_, i) => saved(`c${i}`)),
      favorites: Array.from({ length: 500 }, (_, i) => `f${i}`),
    };
    expect(addCustomLayout(full, saved("new"))).toBe(full);
    expect(layoutLimitNote(full, "save", "new")).toBe(MY_LAYOUTS_FULL_NOTE);
    expect(addCustomLayout(full, saved("c7", "đổi")).custom[0]!.name).toBe("đổi");
    expect(toggleFavorite(full, "new")).toBe(full);
    expect(layoutLimitNote(full, "favorite", "new")).toBe(FAVORITES_FULL_NOTE);
    expect(layoutLimitNote(full, "favorite", "f3")).toBeNull();
    expect(toggleFavorite(full, "f3").favorites).toHaveLength(499);
  });

  it("renames with the name trimmed, and keeps the same value for a blank name or an unknown id", () => {
    const prefs = addCustomLayout(EMPTY_LAYOUT_PREFS, saved("a"));
    expect(renameCustomLayout(prefs, "a", "  Trang bìa ").custom[0]!.name).toBe("Trang bìa");
    expect(renameCustomLayout(prefs, "a", "   ")).toBe(prefs);
    expect(renameCustomLayout(prefs, "zz", "x")).toBe(prefs);
  });

  it("removes a layout from the saved list, the favourites and the statistics", () => {
    const prefs = recordLayoutUse(toggleFavorite(addCustomLayout(EMPTY_LAYOUT_PREFS, saved("a")), "a"), "a", 1);
    expect(removeCustomLayout(prefs, "a")).toEqual(EMPTY_LAYOUT_PREFS);
    expect(removeCustomLayout(prefs, "b")).toBe(prefs);
  });
});
