import { describe, expect, it } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { LocalRecentCommands } from "./recent-commands-local";

const KEY = "quilmora.recentCommands";

function storage(initial: Record<string, string> = {}, failWrites = false) {
  const items = new Map(Object.entries(initial));
  const kv = new LocalKeyValue(() => ({
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      if (failWrites) throw new DOMException("full", "QuotaExceededError");
      items.set(key, value);
    },
    removeItem: (key) => void items.delete(key),
  }));
  return { items, store: new LocalRecentCommands(kv) };
}

describe("LocalRecentCommands", () => {
  it.each([
    ["nothing stored", undefined, []],
    ["text that is not JSON", "[", []],
    ["an object", '{"0":"zoom-in"}', []],
    ["numbers among the ids", '[1, "zoom-in", null, "", "export"]', ["zoom-in", "export"]],
    ["an id of 121 characters", JSON.stringify(["a".repeat(121), "b".repeat(120)]), ["b".repeat(120)]],
    [
      "more than eight ids",
      JSON.stringify(["1", "2", "3", "4", "5", "6", "7", "8", "9"]),
      ["1", "2", "3", "4", "5", "6", "7", "8"],
    ],
  ])("lists %s", (_name, stored, expected) => {
    expect(storage(stored === undefined ? {} : { [KEY]: stored }).store.list()).toEqual(expected);
  });

  it("pushes the id to the front of the stored list without repeating it", () => {
    const { items, store } = storage({ [KEY]: '["zoom-in", 7, "export"]' });
    store.push("export");
    store.push("menu:help:Phím tắt");
    expect(JSON.parse(items.get(KEY)!)).toEqual(["menu:help:Phím tắt", "export", "zoom-in"]);
    expect(store.list()).toEqual(["menu:help:Phím tắt", "export", "zoom-in"]);
  });

  it("ignores ids that cannot be kept and storage that refuses", () => {
    const { items, store } = storage();
    store.push("");
    store.push("x".repeat(121));
    expect(items.has(KEY)).toBe(false);
    const full = storage({ [KEY]: '["a"]' }, true);
    expect(() => full.store.push("b")).not.toThrow();
    expect(full.store.list()).toEqual(["a"]);
    const blocked = new LocalRecentCommands(new LocalKeyValue(() => null));
    expect(() => blocked.push("b")).not.toThrow();
    expect(blocked.list()).toEqual([]);
  });
});
