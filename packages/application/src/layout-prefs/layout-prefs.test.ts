import { EMPTY_LAYOUT_PREFS } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { photoEl } from "../../../domain/src/testing/album-fixture";
import { loadLayoutPrefs, type LayoutPrefsStore } from "./layout-prefs";

const layout = (id: string, extra: object = {}) => ({
  id,
  name: `Mẫu ${id}`,
  category: "Mẫu của tôi",
  kind: "page",
  photoCount: 1,
  background: { type: "color", color: "#FFFFFF" },
  elements: [photoEl(`${id}-0`, null)],
  slotOrientation: ["portrait"],
  ...extra,
});

const storeOf = (value: unknown): LayoutPrefsStore => ({
  read: () => value,
  write: () => {},
});

describe("loadLayoutPrefs", () => {
  it("reads a sound record as it is", () => {
    const stored = { custom: [layout("a")], favorites: ["a"], usage: { a: { count: 2, last: 5 } } };
    expect(loadLayoutPrefs(storeOf(stored), "u1")).toEqual(stored);
  });

  it("drops one damaged layout and keeps everything else", () => {
    const stored = {
      custom: [layout("a"), layout("b", { kind: "poster" }), layout("c"), layout("a", { name: "again" })],
      favorites: ["c", 7, "c", "a"],
      usage: { a: { count: 2, last: 5 }, b: { count: -1, last: 5 }, ["__proto__"]: { count: 1, last: 1 } },
    };
    const prefs = loadLayoutPrefs(storeOf(JSON.parse(JSON.stringify(stored))), "u1");
    expect(prefs.custom.map((l) => l.id)).toEqual(["a", "c"]);
    expect(prefs.favorites).toEqual(["c", "a"]);
    expect(Object.keys(prefs.usage)).toEqual(["a", "__proto__"]);
    expect(Object.getPrototypeOf(prefs.usage)).toBe(Object.prototype);
  });

  it("keeps the newest 300 of 301 saved layouts", () => {
    const stored = { custom: Array.from({ length: 301 }, (_, i) => layout(`l${i}`)), favorites: [], usage: {} };
    const prefs = loadLayoutPrefs(storeOf(stored), "u1");
    expect(prefs.custom).toHaveLength(300);
    expect(prefs.custom[299]!.id).toBe("l299");
  });

  it.each([
    ["nothing stored", null],
    ["a list", [1, 2]],
    ["a number", 5],
  ])("gives empty preferences for %s", (_case, value) => {
    expect(loadLayoutPrefs(storeOf(value), "u1")).toBe(EMPTY_LAYOUT_PREFS);
  });

  it("gives empty preferences when reading fails", () => {
    const failing: LayoutPrefsStore = {
      read: () => {
        throw new DOMException("blocked", "SecurityError");
      },
      write: () => {},
    };
    expect(loadLayoutPrefs(failing, "u1")).toBe(EMPTY_LAYOUT_PREFS);
  });
});
