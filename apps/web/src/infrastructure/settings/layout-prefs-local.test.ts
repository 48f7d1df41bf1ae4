import { EMPTY_LAYOUT_PREFS } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { LocalKeyValue, type KeyValueStorage } from "../storage/key-value";
import { LocalLayoutPrefsStore } from "./layout-prefs-local";

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  const storage: KeyValueStorage = {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
  };
  return { items, store: new LocalLayoutPrefsStore(new LocalKeyValue(() => storage)) };
}

const prefs = { ...EMPTY_LAYOUT_PREFS, favorites: ["a"] };

describe("LocalLayoutPrefsStore", () => {
  it("keeps one record per account, the guest's under khach", () => {
    const { items, store } = memoryStorage();
    store.write("u1", prefs);
    store.write("", EMPTY_LAYOUT_PREFS);
    expect(store.read("u1")).toEqual(prefs);
    expect([...items.keys()]).toEqual(["quilmora.layouts.u1", "quilmora.layouts.khach"]);
  });

  it("reads a text that is not JSON as nothing, and sets it aside before the first write over it", () => {
    const { items, store } = memoryStorage({ "quilmora.layouts.u1": '{"custom":[' });
    expect(store.read("u1")).toBeNull();
    store.write("u1", prefs);
    expect(items.get("quilmora.layouts.u1.bad")).toBe('{"custom":[');
    store.write("u1", EMPTY_LAYOUT_PREFS);
    expect(items.get("quilmora.layouts.u1.bad")).toBe('{"custom":[');
    expect(store.read("u1")).toEqual(EMPTY_LAYOUT_PREFS);
  });

  it("reads blocked storage as nothing and lets a refused write reach the caller", () => {
    const blocked = new LocalLayoutPrefsStore(new LocalKeyValue(() => null));
    expect(blocked.read("u1")).toBeNull();
    expect(() => blocked.write("u1", prefs)).toThrow();
    const full: KeyValueStorage = {
      getItem: () => null,
      setItem: () => {
        throw new DOMException("full", "QuotaExceededError");
      },
      removeItem: () => {},
    };
    expect(() => new LocalLayoutPrefsStore(new LocalKeyValue(() => full)).write("u1", prefs)).toThrow(/full/);
  });
});
