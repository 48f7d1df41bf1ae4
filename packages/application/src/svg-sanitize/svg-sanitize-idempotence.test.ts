// @vitest-environment jsdom
import { seededRandom } from "@quilmora/color/testing/random";
import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { cleanSvgTree, type SvgChild, type SvgNode } from "./svg-sanitize";
import { SVG_FIXTURES } from "./svg-fixtures.testing";
import { parseSvgTree } from "./svg-tree.testing";

/** Cleaning, writing, reading back and cleaning again must give the same text. */
function expectStable(tree: SvgNode, label: string): void {
  let first;
  try {
    first = cleanSvgTree(tree, label);
  } catch (error) {
    if (error instanceof AppError && error.code === "QMR-209") return;
    throw error;
  }
  const again = cleanSvgTree(parseSvgTree(first.svg), label);
  expect(again.svg, label).toBe(first.svg);
  expect([again.width, again.height], label).toEqual([first.width, first.height]);
}

describe("cleaning is idempotent", () => {
  it.each(Object.entries(SVG_FIXTURES))("on %s", (name, text) => {
    const tree = parseSvgTree(text);
    const first = cleanSvgTree(tree, name);
    expect(first.svg).not.toMatch(/x\.example|on[a-z]+=|<script|<a[ >]|inkscape|sodipodi|@import/i);
    expectStable(tree, name);
  });

  // Seeds that once broke the property stay here, followed by fresh ones: 5012 a view box that only rounding
  // kept above zero, 33913 style text split by a dropped element.
  const KEPT_SEEDS = [5012, 33913];
  const seeds = [...KEPT_SEEDS, ...Array.from({ length: 300 }, (_, i) => 5000 + i)];
  it("on seeded random trees", () => {
    for (const seed of seeds) expectStable(randomTree(seed), `seed ${seed}`);
  }, 120_000);
});

const NAMES = ["g", "rect", "a", "style", "title", "use", "image", "text", "script", "foreignObject", "defs", "path"];
const ATTR_NAMES = ["id", "href", "xlink:href", "style", "fill", "onload", "x", "class", "xml:space", "data-a", "ns:b"];
const VALUES = [
  "#a",
  " #b ",
  "url(#a)",
  "url( 'http://x.example/a')",
  'url( "#a")',
  "u\\72l(x)",
  "image-set(a 1x)",
  "data:image/png;base64, iVBO\nRw==",
  "javascript:x",
  "fill:red;@import x",
  "a\tb\nc\rd",
  'q"q',
  "<&>",
  "",
  "expression (1)",
  "url(#a) url(http://x)",
  "100%",
  "1e3",
  "  7mm ",
];
const TEXTS = [
  "@imp",
  "ort x;",
  "u",
  "rl(http://x)",
  ".a{fill:url(#b)}",
  "a & b < c",
  "\n  ",
  "@import",
  ";",
  "",
  "é\u00a0ồ",
];
const SIZES = ["10", "0.00001", "1e2", "3cm", "50%", "", "-2", "12.345678"];
const BOXES = ["0 0 10 10", "0,0,0.00001,1", "-1 -1 3.333333 5", "0 0 10", "a b c d", "0 0 1e2 1e2"];

function randomTree(seed: number): SvgNode {
  const next = seededRandom(seed);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(next() * list.length)] as T;
  const attrs = (count: number): [string, string][] => {
    const used = new Map<string, string>();
    for (let i = 0; i < count; i++) used.set(pick(ATTR_NAMES), pick(VALUES));
    return [...used];
  };
  const node = (depth: number): SvgNode => {
    const children: SvgChild[] = [];
    const count = depth > 4 ? 0 : Math.floor(next() * 4);
    for (let i = 0; i < count; i++) children.push(next() < 0.35 ? { text: pick(TEXTS) } : node(depth + 1));
    return { name: pick(NAMES), attrs: attrs(Math.floor(next() * 3)), children };
  };
  const rootAttrs: [string, string][] = [];
  if (next() < 0.6) rootAttrs.push(["width", pick(SIZES)]);
  if (next() < 0.6) rootAttrs.push(["height", pick(SIZES)]);
  if (next() < 0.6) rootAttrs.push(["viewBox", pick(BOXES)]);
  if (next() < 0.3) rootAttrs.push(["xmlns:xlink", "http://www.w3.org/1999/xlink"]);
  const root = node(0);
  return {
    name: "svg",
    attrs: [...rootAttrs, ...root.attrs.filter(([name]) => !name.includes(":") || name.startsWith("x"))],
    children: root.children,
  };
}
