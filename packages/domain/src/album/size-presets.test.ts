import { hasEnglish } from "@quilmora/i18n";
import { describe, expect, it } from "vitest";
import { SIZE_PRESETS } from "./size-presets";

describe("SIZE_PRESETS", () => {
  it("offers five sizes per shape, the shape's own way round, each note translated", () => {
    for (const [shape, presets] of Object.entries(SIZE_PRESETS)) {
      expect(presets, shape).toHaveLength(5);
      for (const { widthCm, heightCm, note } of presets) {
        const fits = { square: widthCm === heightCm, portrait: widthCm < heightCm, landscape: widthCm > heightCm };
        expect(fits[shape as keyof typeof fits], `${shape} ${widthCm}×${heightCm}`).toBe(true);
        expect(hasEnglish(note), note).toBe(true);
      }
    }
    expect(SIZE_PRESETS.portrait[2]).toEqual({ widthCm: 20, heightCm: 30, note: "Phổ biến" });
  });
});
