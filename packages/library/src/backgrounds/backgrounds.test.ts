import { describe, expect, it } from "vitest";
import { BACKGROUND_PATTERNS, BACKGROUND_THEMES, DECORS, SAMPLE_PHOTOS, TEXTURES } from "./backgrounds";
import { patternColors, patternColorsOf, recolorPattern } from "./pattern-tint";

const svg = (ground: string, ...inks: string[]) =>
  `<svg><rect width="1600" height="1600" fill="${ground}"/>${inks.map((ink) => `<path fill="${ink}" d="M0 0"/>`).join("")}</svg>`;
const TINT = { name: "t", ground: "#FBF1EE", ink: "#E2A99B" };

describe("background library", () => {
  it("lists 64 patterns in known themes and 8 photographed textures first", () => {
    expect(BACKGROUND_PATTERNS).toHaveLength(64);
    expect(new Set(BACKGROUND_PATTERNS.map((p) => p.id)).size).toBe(64);
    expect(BACKGROUND_PATTERNS.every((p) => BACKGROUND_THEMES.includes(p.group))).toBe(true);
    expect(TEXTURES.slice(0, 8).map((t) => t.url)).toContain("/library/textures/b7.jpg");
    expect(TEXTURES[8]?.url).toBe("/library/textures/c-tim-nhan.svg");
    expect(DECORS.map((d) => d.url)).toEqual([
      "/library/decor/d_seal_gold.png",
      "/library/decor/d_seal_red.png",
      "/library/decor/d_tape.png",
    ]);
    expect(SAMPLE_PHOTOS).toHaveLength(16);
    expect(SAMPLE_PHOTOS).not.toContain("/samples/sP.jpg");
  });
});

describe("pattern colours", () => {
  it("reads the ground from the first square rectangle and the farthest colour as ink", () => {
    const text =
      `<svg><rect width="10" height="20" fill="#EEF1F5"/><rect width="5" height="5" fill="#f7f8fa"/>` +
      `<path fill="#E9EDF2"/><path stroke="#dce2ea"/></svg>`;
    expect(patternColors(text)).toEqual({ ground: "#F7F8FA", ink: "#DCE2EA" });
  });

  it.each([
    ["no square rectangle", `<svg><rect width="10" height="20" fill="#FFFFFF"/></svg>`],
    ["a ground that is not a hex colour", `<svg><rect width="10" height="10" fill="red"/></svg>`],
  ])("gives none for %s", (_case, text) => {
    expect(patternColors(text)).toBeUndefined();
  });

  it("has no ink when every colour is the ground", () => {
    expect(patternColors(svg("#C9A27A", "#c9a27a"))).toEqual({ ground: "#C9A27A" });
  });

  it("knows the library's patterns and nothing else", () => {
    expect(patternColorsOf("c-bo-cau")).toEqual({ ground: "#F7F8FA", ink: "#DCE2EA" });
    expect(patternColorsOf("g-kraft")?.ink).toBeUndefined();
    expect(patternColorsOf("b1")).toBeUndefined();
    expect(patternColorsOf("toString")).toBeUndefined();
  });
});

describe("recolorPattern", () => {
  it("turns every colour of a pattern without ink into the tint's ground", () => {
    expect(recolorPattern(svg("#C9A27A", "#c9a27a"), TINT)).toBe(svg("#FBF1EE", "#FBF1EE"));
  });

  it("returns a text without a square ground rectangle unchanged", () => {
    const text = `<svg><rect width="3" height="4" fill="#123456"/></svg>`;
    expect(recolorPattern(text, TINT)).toBe(text);
  });

  it("maps the ground and ink exactly and a middle colour between them", () => {
    const out = recolorPattern(svg("#FFFFFF", "#000000", "#777777", "#ffffff"), TINT);
    const colors = out.match(/#[0-9A-F]{6}/g) ?? [];
    expect(colors[0]).toBe("#FBF1EE");
    expect(colors[1]).toBe("#E2A99B");
    expect(colors[3]).toBe("#FBF1EE");
    const middle = parseInt(colors[2]?.slice(1, 3) ?? "", 16);
    expect(middle).toBeGreaterThan(0xe2);
    expect(middle).toBeLessThan(0xfb);
  });
});
