import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { isVerticalTypoLine } from "@quilmora/domain";
import { JSDOM } from "jsdom";
import { PNG } from "pngjs";
import { svgPathBbox } from "svg-path-bbox";
import { beforeAll, describe, expect, it } from "vitest";
import { LINE_ORNAMENTS, TYPOS } from "../../src/typos/typos";
import { buildTypoContent, typoDataPath, type TypoContent } from "../typo-content";
import { expand, phrasesFor } from "./phrase-rules";
import { FLOURISH_COLOR } from "./compose";

let content: TypoContent;
const parser = new new JSDOM("").window.DOMParser();

/** The parsed root of a file, or a failure naming the parser's complaint. */
function parse(svg: string): Element {
  const root = parser.parseFromString(svg, "image/svg+xml").documentElement;
  if (root.getElementsByTagName("parsererror").length > 0 || root.tagName !== "svg") {
    throw new Error(`not an SVG document: ${root.textContent?.slice(0, 200)}`);
  }
  return root;
}

const svgOf = (url: string) => {
  const svg = content.files.get(url);
  if (!svg) throw new Error(`no file for ${url}`);
  return svg;
};

beforeAll(() => {
  content = buildTypoContent();
}, 120_000);

describe("lettering files", () => {
  it("match the committed catalogue and line data", () => {
    for (const [name, text] of Object.entries(content.data)) {
      expect(readFileSync(typoDataPath(name), "utf8"), `${name}: run the generator and commit it`).toBe(text);
    }
  });

  it("exist for every entry, parse, hold only paths and keep the entry's ratio", () => {
    const entries = [...TYPOS, ...LINE_ORNAMENTS];
    expect(content.files.size).toBe(entries.length);
    for (const entry of entries) {
      const svg = svgOf(entry.url);
      const root = parse(svg);
      expect(svg, entry.id).not.toMatch(/<text|font|<image|<use|href/i);
      expect(
        [...root.children].every((child) => child.tagName === "path"),
        entry.id,
      ).toBe(true);
      const [, , w, h] = (root.getAttribute("viewBox") ?? "").split(" ").map(Number);
      expect(Math.round((h! / w!) * 1000) / 1000, entry.id).toBe(entry.ratio);
      const fills = new Set([...root.children].map((p) => p.getAttribute("fill")));
      if (entry.kind === "ornament") {
        expect([...fills], entry.id).toEqual(["none"]);
        for (const path of root.children) {
          expect(path.getAttribute("stroke")).toBe("#000");
          expect(path.getAttribute("stroke-width")).toBe("2.4");
          expect(path.getAttribute("stroke-linecap")).toBe("round");
          expect(path.getAttribute("stroke-linejoin")).toBe("round");
        }
      } else {
        expect([...fills].sort(), entry.id).toEqual(entry.tint ? ["#000"] : ["#000", FLOURISH_COLOR]);
      }
    }
  });

  it("draw with ink when rsvg-convert renders them", () => {
    const dir = mkdtempSync(join(tmpdir(), "lettering-"));
    try {
      const sample = [
        ...TYPOS.filter((_, i) => i % 150 === 0),
        TYPOS.find((e) => !e.tint)!,
        ...LINE_ORNAMENTS.filter((_, i) => i % 10 === 0),
      ];
      for (const entry of sample) {
        const file = join(dir, "piece.svg");
        writeFileSync(file, svgOf(entry.url));
        const png = PNG.sync.read(execFileSync("rsvg-convert", ["-w", "200", file]));
        let inked = 0;
        for (let i = 3; i < png.data.length; i += 4) if (png.data[i]! > 128) inked++;
        const share = inked / (png.width * png.height);
        expect(share, entry.id).toBeGreaterThan(0.01);
        expect(share, entry.id).toBeLessThan(0.8);
        expect(png.height / png.width, entry.id).toBeCloseTo(entry.ratio, 1);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("give line data whose widths and places match the drawn glyphs", () => {
    expect(content.lines.size).toBe(576);
    let vertical = 0;
    for (const [id, data] of content.lines) {
      const entry = TYPOS.find((e) => e.id === id)!;
      const paths = [...parse(svgOf(entry.url)).children];
      // Each line is one path, in order, then one path per bar.
      expect(paths, id).toHaveLength(data.lines.length + data.bars.length);
      data.lines.forEach((line, i) => {
        const [x0, y0, x1, y1] = svgPathBbox(paths[i]!.getAttribute("d")!).map((v) => v / 1000);
        if (isVerticalTypoLine(line)) {
          vertical++;
          expect(Math.abs(y1! - y0! - line.w) / line.w, `${id} ${line.t}`).toBeLessThan(0.01);
          expect((y0! + y1!) / 2).toBeCloseTo(line.cy, 3);
          // The baseline runs through the ink, on the side the letters stand on.
          expect(x0! < line.cx && x1! >= line.cx - 0.002, `${id} ${line.t} baseline`).toBe(true);
        } else {
          expect(Math.abs(x1! - x0! - line.w) / line.w, `${id} ${line.t}`).toBeLessThan(0.01);
          expect(x0!).toBeCloseTo(line.x, 3);
          expect(y1! >= line.y - 0.002 && y0! < line.y, `${id} ${line.t} baseline`).toBe(true);
        }
        expect(isVerticalTypoLine(line) ? line.cy : line.y).toBeLessThan(entry.ratio);
      });
      data.bars.forEach(([x, y, w, h], i) => {
        const [x0, y0, x1, y1] = svgPathBbox(paths[data.lines.length + i]!.getAttribute("d")!).map((v) => v / 1000);
        const drawn = [x0!, y0!, x1! - x0!, y1! - y0!];
        expect(Math.max(...[x, y, w, h].map((v, j) => Math.abs(v - drawn[j]!))), `${id} bar ${i}`).toBeLessThan(0.001);
      });
    }
    expect(vertical).toBeGreaterThan(0);
  });

  it("make each built-in's nearest English piece its twin", () => {
    const english = TYPOS.filter((e) => e.group === "quilmora-tieng-anh");
    const nearest = (ratio: number) =>
      english.reduce((best, e) => (Math.abs(e.ratio - ratio) < Math.abs(best.ratio - ratio) ? e : best)).id;
    expect(
      ["ty_mai_ben_nhau", "ty_tron_doi", "ty_khoanh_khac", "ty_hanh_phuc", "ty_luu_lai"].map((id) =>
        nearest(TYPOS.find((e) => e.id === id)!.ratio),
      ),
    ).toEqual([
      "qm-en-06-happily-ever-after",
      "qm-en-36-mine-forever",
      "qm-en-61-memories",
      "qm-en-31-the-perfect-day",
      "qm-en-01-our-story",
    ]);
  });
});

describe("phrase rules", () => {
  it("expand every choice of every part", () => {
    expect(expand("{A|B} and {c|d}")).toEqual(["A and c", "A and d", "B and c", "B and d"]);
    expect(expand("plain")).toEqual(["plain"]);
  });

  it("give distinct phrases, fixed ones first, and fail when the rules run short", () => {
    const rules = [{ rule: "single", parts: ["{Sun|Moon} {rise|set}"] }] as const;
    const phrases = phrasesFor("test", 4, rules, [{ rule: "single", parts: ["Sun rise"] }]);
    expect(phrases[0]?.parts).toEqual(["Sun rise"]);
    expect(new Set(phrases.map((p) => p.parts.join(" "))).size).toBe(4);
    expect(() => phrasesFor("test", 5, rules)).toThrow("the rules give 4 phrases, 5 wanted");
  });

  it("never repeat a phrase within a group", () => {
    for (const group of new Set(TYPOS.map((e) => e.group))) {
      const texts = [...content.lines.entries()]
        .filter(([id]) => TYPOS.find((e) => e.id === id)?.group === group)
        .map(([, data]) => data.lines.map((l) => l.t).join(" "));
      expect(new Set(texts).size, group).toBe(texts.length);
    }
  });
});
