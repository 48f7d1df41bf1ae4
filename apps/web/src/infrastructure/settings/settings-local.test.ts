import { describe, expect, it } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { LocalSettingsStore } from "./settings-local";

function storage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  const kv = new LocalKeyValue(() => ({
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
  }));
  return { kv, items };
}

describe("LocalSettingsStore", () => {
  it("builds a first record from the older keys and the browser's privacy signal", () => {
    const { kv, items } = storage({ "qmr.theme": "light", "qmr.lang": "en" });
    const store = new LocalSettingsStore("desktop", kv, () => ({ globalPrivacyControl: true }));
    expect(store.hasStored()).toBe(false);
    const record = store.load() as { values: Record<string, unknown> };
    expect(record.values).toMatchObject({
      "appearance.theme": "light",
      "general.language": "en",
      "privacy.metrics": false,
      "export.destination": "folder",
    });
    expect(store.hasStored()).toBe(true);
    expect(items.get("qmr.largeText")).toBe("0");
  });

  it("mirrors the theme and large text for the page's first paint", () => {
    const { kv, items } = storage();
    const store = new LocalSettingsStore("web", kv);
    store.save({ v: 1, values: { "appearance.theme": "system", "appearance.largeText": true } });
    expect([items.get("qmr.theme"), items.get("qmr.largeText")]).toEqual(["system", "1"]);
    store.save({ v: 1, values: {} });
    expect(items.get("qmr.theme")).toBe("dark");
  });

  it("reads a record that is not JSON as null and survives a blocked storage", () => {
    expect(new LocalSettingsStore("web", storage({ "quilmora.settings": "{" }).kv).load()).toBeNull();
    const blocked = new LocalSettingsStore("web", new LocalKeyValue(() => null));
    expect(() => blocked.save({ v: 1, values: {} })).not.toThrow();
  });
});
