import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { BACKGROUND_PATTERNS } from "../src/backgrounds/backgrounds";
import { patternColorsOf } from "../src/backgrounds/pattern-tint";
import { buildFontManifest, rangeCovers, type ReadPackageCss } from "./font-manifest";
import { exifSegment } from "./image-files";
import { COMMITTED_COLORS, computePatternColors } from "./main";
import { patternSvg } from "./patterns";
import { SAMPLE_SPECS, samplePhoto, texture, TEXTURE_SPECS } from "./rasters";

const GRAIN_PAPERS = ["g-giay-den", "g-giay-do", "g-kraft", "g-xam-da", "m-cam-thach"];

describe("generated patterns", () => {
  it("open with a full-size ground rectangle and write only six-digit hex colours", () => {
    for (const { id } of BACKGROUND_PATTERNS) {
      const svg = patternSvg(id);
      expect(svg, id).toMatch(
        /^<svg [^>]*width="1600" height="1600"[^>]*><rect width="1600" height="1600" fill="#[0-9A-F]{6}"\/>/,
      );
      const colourValues = [...svg.matchAll(/(?:fill|stroke|stop-color|color)="([^"]*)"/g)].map((m) => m[1]);
      expect(
        colourValues.filter((v) => v !== "none" && !/^#[0-9A-F]{6}$/.test(v ?? "")),
        id,
      ).toEqual([]);
    }
  });

  it("match the committed colours, with ink for all but the grain papers", () => {
    const computed = computePatternColors();
    expect(JSON.parse(readFileSync(COMMITTED_COLORS, "utf8"))).toEqual(computed);
    for (const { id } of BACKGROUND_PATTERNS) {
      expect(patternColorsOf(id)?.ink === undefined, id).toBe(GRAIN_PAPERS.includes(id));
    }
    expect(computed["c-bo-cau"]).toEqual({ ground: "#F7F8FA", ink: "#DCE2EA" });
  });

  it("draw the same text every time", () => {
    expect(patternSvg("h-terrazzo")).toBe(patternSvg("h-terrazzo"));
  });
});

describe("generated rasters", () => {
  it("give the same pixels on every run", () => {
    const spec = TEXTURE_SPECS[0];
    const sample = SAMPLE_SPECS[1];
    if (!spec || !sample) throw new Error("specs are listed");
    expect(texture(spec, 48).pixels).toEqual(texture(spec, 48).pixels);
    const photo = samplePhoto(sample, 60, 40);
    expect([photo.width, photo.height]).toEqual([40, 60]);
    expect(photo.pixels).toEqual(samplePhoto(sample, 60, 40).pixels);
  });

  it("write a capture time each sample photo can be sorted by", () => {
    const times = SAMPLE_SPECS.map((spec) => spec.capturedAt);
    expect([...times].sort()).toEqual(times);
    expect(new Set(SAMPLE_SPECS.map((spec) => spec.landscape))).toEqual(new Set([true, false]));
    const segment = exifSegment("2026:10:20 08:15:00");
    expect(Buffer.from(segment.subarray(4, 10)).toString("latin1")).toBe("Exif\0\0");
    expect(Buffer.from(segment).toString("latin1")).toContain("2026:10:20 08:15:00\0");
    expect(() => exifSegment("2026-10-20")).toThrow();
  });
});

describe("font manifest", () => {
  const css = (family: string, files: [string, string][]) =>
    files
      .map(
        ([file, range]) =>
          `@font-face {\n  font-family: '${family}';\n  font-style: normal;\n  font-weight: 400;\n  src: url(./files/${file}) format('woff2');\n  unicode-range: ${range};\n}`,
      )
      .join("\n");
  const face = { family: "Test Sans", kind: "sans" as const, weights: [400], italic: false };

  it("keeps latin, latin-ext and vietnamese faces of each promised weight", () => {
    const read: ReadPackageCss = (name, file) =>
      name === "test-sans" && file === "400.css"
        ? css("Test Sans", [
            ["test-sans-cyrillic-400-normal.woff2", "U+0400-045F"],
            ["test-sans-vietnamese-400-normal.woff2", "U+0102-0103,U+0110-0111,U+01A0-01A1,U+01AF-01B0,U+1EA0-1EF9"],
            ["test-sans-latin-400-normal.woff2", "U+0000-00FF"],
          ])
        : undefined;
    const built = buildFontManifest(read, [face]);
    expect(built.ok && built.entries.map((entry) => entry.subset)).toEqual(["vietnamese", "latin"]);
  });

  it.each([
    [
      "a missing italic",
      { ...face, italic: true },
      "Test Sans 400 italic: @fontsource/test-sans has no such style sheet",
    ],
    [
      "a missing weight",
      { ...face, weights: [400, 700] },
      "Test Sans 700: @fontsource/test-sans has no such style sheet",
    ],
    ["missing Vietnamese letters", face, "Test Sans 400: lacks ăđơưẢẠ"],
  ])("fails naming the family for %s", (_case, promised, problem) => {
    const read: ReadPackageCss = (name, file) =>
      file === "400.css"
        ? css("Test Sans", [["test-sans-latin-400-normal.woff2", "U+0000-00FF,U+00C0-00C3,U+00E2"]])
        : undefined;
    const built = buildFontManifest(read, [promised]);
    expect(built.ok ? [] : built.problems).toContain(problem);
  });

  it.each([
    ["U+0000-00FF", 0xff, true],
    ["U+0000-00FF", 0x100, false],
    ["U+1EA0-1EF9,U+20AB", 0x20ab, true],
    ["U+4??", 0x4ff, true],
    ["U+4??", 0x500, false],
  ])("rangeCovers(%s, %i) is %s", (range, code, covered) => {
    expect(rangeCovers(range, code)).toBe(covered);
  });
});
