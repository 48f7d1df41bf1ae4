import { describe, expect, it } from "vitest";
import { placeholdersOf } from "../translate";
import { DICTIONARY_MODULES, EN } from "./index";

describe("English dictionaries", () => {
  it("are merged from the 58 area modules in their fixed order", () => {
    const names = DICTIONARY_MODULES.map(([name]) => name);
    expect(names).toHaveLength(58);
    expect(new Set(names).size).toBe(58);
    expect(names.slice(0, 3)).toEqual(["crash-safety", "app-update", "bug-report"]);
    expect(names.indexOf("common")).toBeLessThan(names.indexOf("editor"));
    expect(names.at(-1)).toBe("print-check");
    expect(Object.keys(Object.fromEntries(DICTIONARY_MODULES)["color-import"]!)).toEqual([]);
  });

  it("give every entry exactly the placeholders of its Vietnamese key", () => {
    const mismatched = DICTIONARY_MODULES.flatMap(([name, dictionary]) =>
      Object.entries(dictionary)
        .filter(([vi, en]) => placeholdersOf(vi).join() !== placeholdersOf(en).join())
        .map(([vi, en]) => `${name}: ${vi} → ${en}`),
    );
    expect(mismatched).toEqual([]);
  });

  it("hold no empty or padded text", () => {
    const bad = Object.entries(EN).filter(([vi, en]) => !vi.trim() || !en.trim() || en !== en.trim());
    expect(bad).toEqual([]);
  });
});
