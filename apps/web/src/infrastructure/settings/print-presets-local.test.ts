import { listPrintPresets, savePrintPreset } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { LocalKeyValue, type KeyValueStorage } from "../storage/key-value";
import { LocalPrintPresetStore } from "./print-presets-local";

function storage(initial: Record<string, string> = {}, refuse = false) {
  const items = new Map(Object.entries(initial));
  const backing: KeyValueStorage = {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      if (refuse) throw new DOMException("full", "QuotaExceededError");
      items.set(key, value);
    },
    removeItem: (key) => void items.delete(key),
  };
  return { items, store: new LocalPrintPresetStore(new LocalKeyValue(() => backing)) };
}

const lab = {
  id: "lab-1",
  name: "Lab Hoa Sen",
  format: "jpg",
  dpi: 300,
  colorSpace: "srgb",
  bleedMm: 3,
  marks: { crop: false, fold: false },
  naming: "{ten}_{so}",
} as const;

describe("LocalPrintPresetStore", () => {
  it("keeps the list as JSON under its key and reads it back", () => {
    const { items, store } = storage();
    expect(savePrintPreset(store, lab).ok).toBe(true);
    expect(JSON.parse(items.get("quilmora.printPresets")!)).toEqual([lab]);
    expect(listPrintPresets(store).at(-1)).toEqual(lab);
  });

  it.each([
    ["nothing stored", {}],
    ["text that is not JSON", { "quilmora.printPresets": "[{" }],
  ])("reads %s as an empty list", (_case, initial) => {
    expect(storage(initial).store.load()).toEqual([]);
  });

  it("reads blocked storage as an empty list and lets a refused write reach the caller", () => {
    const blocked = new LocalPrintPresetStore(
      new LocalKeyValue(() => {
        throw new DOMException("blocked", "SecurityError");
      }),
    );
    expect(blocked.load()).toEqual([]);
    expect(() => storage({}, true).store.save([lab])).toThrow("full");
  });
});
