import { describe, expect, it } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { LocalLastAlbumSpec } from "./last-album-choice-local";

function storage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    kv: new LocalKeyValue(() => ({
      getItem: (key) => items.get(key) ?? null,
      setItem: (key, value) => void items.set(key, value),
      removeItem: (key) => void items.delete(key),
    })),
  };
}

describe("LocalLastAlbumSpec", () => {
  it("writes the record under its key and reads it back", () => {
    const { kv, items } = storage();
    const store = new LocalLastAlbumSpec(kv);
    store.write({ ratio: "square", w: 25, h: 25, binding: "sheet", preset: "none" });
    expect(JSON.parse(items.get("qmr.lastAlbumSpec")!)).toEqual({
      ratio: "square",
      w: 25,
      h: 25,
      binding: "sheet",
      preset: "none",
    });
    expect(store.read()).toEqual({ ratio: "square", w: 25, h: 25, binding: "sheet", preset: "none" });
  });

  it("reads text that is not JSON as nothing", () => {
    expect(new LocalLastAlbumSpec(storage({ "qmr.lastAlbumSpec": "{" }).kv).read()).toBeNull();
  });
});
