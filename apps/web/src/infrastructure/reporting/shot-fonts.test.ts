import { describe, expect, it } from "vitest";
import { faceKeyText, fontFileOf } from "./shot-fonts";

describe("faceKeyText", () => {
  it("writes a rule's descriptors and the font set's values of the same face alike", () => {
    const fromRule = faceKeyText({
      family: '"Be Vietnam Pro"',
      style: "",
      weight: "normal",
      unicodeRange: "U+0000-00FF, U+0131",
    });
    const fromSet = faceKeyText({
      family: "Be Vietnam Pro",
      style: "normal",
      weight: "400",
      unicodeRange: "U+0000-00FF,U+0131",
    });
    expect(fromRule).toBe(fromSet);
    expect(faceKeyText({ family: "Lora", style: "italic", weight: "600", unicodeRange: "" })).not.toBe(
      faceKeyText({ family: "Lora", style: "normal", weight: "600", unicodeRange: "" }),
    );
  });
});

describe("fontFileOf", () => {
  it.each([
    [
      'url("/assets/a.woff2") format("woff2"), url("/assets/a.woff") format("woff")',
      { url: "/assets/a.woff2", format: "woff2" },
    ],
    [
      'url(/assets/a.woff) format("woff"), url(/assets/a.woff2) format("woff2")',
      { url: "/assets/a.woff2", format: "woff2" },
    ],
    ["url(files/lora-600.woff2) format('woff2')", { url: "files/lora-600.woff2", format: "woff2" }],
    ['local("Lora"), url(/f.ttf)', { url: "/f.ttf", format: null }],
    ['local("Lora")', null],
  ])("%s", (src, file) => {
    expect(fontFileOf(src)).toEqual(file);
  });
});
