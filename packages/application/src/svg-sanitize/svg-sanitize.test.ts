// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { cleanSvgTree, SVG_MAX_DEPTH, SVG_MAX_ELEMENTS, svgLengthPx, type SvgNode } from "./svg-sanitize";
import { parseSvgTree } from "./svg-tree.testing";

const clean = (text: string, fileName = "a.svg") => cleanSvgTree(parseSvgTree(text), fileName);
const open = (inner: string, attrs = 'width="10" height="10"') =>
  `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ${attrs}>${inner}</svg>`;
const body = (svg: string) => svg.replace(/^<svg[^>]*>/, "").replace(/<\/svg>$|\/>$/, "");
const refusal = (run: () => unknown): string => {
  try {
    run();
  } catch (error) {
    if (error instanceof AppError && error.code === "QMR-209") return error.detail;
    throw error;
  }
  throw new Error("not refused");
};

describe("cleanSvgTree: elements and attributes", () => {
  it.each([
    [
      "script, handlers, foreign objects go; a link keeps its drawing in a g",
      `<script>alert(1)</script><rect onload="x()" width="1" height="2"/><foreignObject><div/></foreignObject>` +
        `<a href="https://x.example" xlink:href="https://x.example" target="_top"><circle r="1"/></a>`,
      `<rect width="1" height="2"/><g target="_top"><circle r="1"/></g>`,
    ],
    [
      "an embedded PNG keeps its data without white space; a web image loses its href",
      `<image href=" data:image/png;base64,iVBO Rw0K&#10;GgoA " width="1"/><image xlink:href="https://x.example/a.png"/>`,
      `<image href="data:image/png;base64,iVBORw0KGgoA" width="1"/><image/>`,
    ],
    [
      "a local url stays, also behind a blank and a quote; a web url drops the attribute",
      `<rect fill="url(#g)" stroke="url( 'https://x.example/p')" mask="url( &quot;#m&quot;)"/>`,
      `<rect fill="url(#g)" mask="url( &quot;#m&quot;)"/>`,
    ],
    [
      "in a style sheet a web url becomes none and imports vanish",
      `<style>@import url(https://x.example/a.css); .a{fill:url(https://x.example/p)} .b{fill:url(#g)}</style>`,
      `<style> .a{fill:none} .b{fill:url(#g)}</style>`,
    ],
    [
      "an escape or image-set in style text counts as outside",
      `<rect style="fill:u\\72l(https://x.example)"/><rect style="background:image-set('a.png' 1x)"/>` +
        `<style>.a{background:\\75rl(https://x.example)}</style><rect style="fill:red"/>`,
      `<rect/><rect/><style/><rect style="fill:red"/>`,
    ],
    [
      "namespaced editor attributes, xmlns and dangerous values go; xml: and xlink: stay",
      `<g xmlns:inkscape="urn:i" inkscape:label="x" xml:space="preserve" fill="javascript:x" stroke="#000" xlink:title="t"/>`,
      `<g xml:space="preserve" stroke="#000" xlink:title="t"/>`,
    ],
    [
      "children of style, title and desc other than text are dropped",
      `<title>a<b>x</b>c</title><desc>d</desc>`,
      `<title>ac</title><desc>d</desc>`,
    ],
    [
      "text and attribute values are escaped",
      `<text data-x="a&quot;b&#10;c&#9;d&lt;">1 &lt; 2 &amp; 3 &gt; 0</text>`,
      `<text data-x="a&quot;b&#10;c&#9;d&lt;">1 &lt; 2 &amp; 3 &gt; 0</text>`,
    ],
    [
      "pieces that join into an import across a dropped element are removed as well",
      `<style>.a{}@imp<x/>ort url(https://x.example/a.css);.b{}</style>`,
      `<style>.a{}.b{}</style>`,
    ],
    [
      "an import that removing another one joins together goes too",
      `<style>.a{}@imp@import url(#x);ort url(https://x.example/a.css);</style>`,
      `<style>.a{}</style>`,
    ],
  ])("%s", (_case, inner, expected) => {
    expect(body(clean(open(inner)).svg)).toBe(expected);
  });

  it("writes the root's attributes in their fixed order, adding xlink only when used", () => {
    expect(clean(open(`<use xlink:href="#a"/>`, 'id="r" height="5" width="5"')).svg).toBe(
      `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="5" height="5" ` +
        `viewBox="0 0 5 5" id="r"><use xlink:href="#a"/></svg>`,
    );
    expect(clean(open(`<use href="#a"/>`)).svg.startsWith(`<svg xmlns="http://www.w3.org/2000/svg" width=`)).toBe(true);
  });

  it("keeps depths 0 to 64 of a deeply nested file", () => {
    const depth = 70;
    const text = open(`${"<g>".repeat(depth)}${"</g>".repeat(depth)}`);
    const kept = clean(text).svg.match(/<g/g)?.length ?? 0;
    expect(SVG_MAX_DEPTH).toBe(64);
    expect(kept).toBe(SVG_MAX_DEPTH);
  });

  it("keeps at most the element budget", () => {
    const children: SvgNode[] = Array.from({ length: SVG_MAX_ELEMENTS + 5 }, () => ({
      name: "g",
      attrs: [],
      children: [],
    }));
    const root: SvgNode = { name: "svg", attrs: [["viewBox", "0 0 1 1"]], children };
    expect(cleanSvgTree(root).svg.match(/<g\/>/g)).toHaveLength(SVG_MAX_ELEMENTS - 1);
  });
});

describe("cleanSvgTree: sizes and refusals", () => {
  it.each([
    ['width="10cm" viewBox="0 0 200 100"', 377.9528, 188.9764, "0 0 200 100"],
    ['height="50" viewBox="0,0,200,100"', 100, 50, "0 0 200 100"],
    ['viewBox="-1 -2 30.123456 40"', 30.1235, 40, "-1 -2 30.1235 40"],
    ['width="1in" height="72pt"', 96, 96, "0 0 96 96"],
    ['width="100%" height="20" viewBox="0 0 10 40"', 5, 20, "0 0 10 40"],
  ])("%s", (attrs, width, height, viewBox) => {
    const result = clean(open("", attrs));
    expect([result.width, result.height]).toEqual([width, height]);
    expect(result.svg).toContain(`width="${width}" height="${height}" viewBox="${viewBox}"`);
  });

  it.each([
    ["a root that is not svg", `<html xmlns="http://www.w3.org/2000/svg"/>`, "pic.svg: không phải SVG"],
    ["no size and no viewBox", open("", 'width="100%"'), "pic.svg: SVG thiếu cỡ (không có width/height hay viewBox)"],
    ["a viewBox of zero width", open("", 'viewBox="0 0 0 10"'), "pic.svg: SVG thiếu cỡ"],
    ["sizes that round to zero", open("", 'width="0.00001" height="1"'), "pic.svg: SVG thiếu cỡ"],
    ["a use that refers to itself", open(`<use id="u" href="#u"/>`), "pic.svg: SVG có phần tử use"],
    [
      "uses that refer to each other",
      open(`<g id="a"><use href="#b"/></g><g id="b"><use xlink:href="#a"/></g>`),
      "pic.svg: SVG có phần tử use",
    ],
    [
      "nested uses that would draw billions of elements",
      open(
        `<defs><path id="l0" d="M0 0"/>` +
          Array.from(
            { length: 9 },
            (_, level) => `<g id="l${level + 1}">${`<use href="#l${level}"/>`.repeat(10)}</g>`,
          ).join("") +
          `</defs><use href="#l9"/>`,
      ),
      "pic.svg: SVG vẽ quá nhiều phần tử",
    ],
  ])("refuses %s", (_case, text, detail) => {
    expect(refusal(() => clean(text, "pic.svg"))).toContain(detail);
  });

  it("accepts a long chain of uses that stays within the budget", () => {
    const links = Array.from({ length: 20_000 }, (_, i) => `<use id="u${i + 1}" href="#u${i}"/>`).join("");
    expect(clean(open(`<defs><path id="u0" d="M0 0"/>${links}</defs>`)).width).toBe(10);
    // 20,000 elements through jsdom: a generous limit for a loaded machine.
  }, 60_000);
});

describe("cleanSvgTree: style text made to stall the cleaning", () => {
  const MIB = 1_048_576;
  const urls = "url(".repeat(MIB / 2);
  const tree = (style: string, fill: string): SvgNode => ({
    name: "svg",
    attrs: [
      ["width", "10"],
      ["height", "10"],
    ],
    children: [
      { name: "style", attrs: [], children: [{ text: style }] },
      { name: "rect", attrs: [["fill", fill]], children: [] },
    ],
  });
  const cleanBody = (style: string, fill: string) => body(cleanSvgTree(tree(style, fill)).svg);
  // Every nesting level needs one more pass to be found.
  const nested = (levels: number) => "@imp".repeat(levels) + "@import;" + "ort;".repeat(levels);

  it.each([
    [
      "2 MiB of url( with no ) anywhere is no address and stays",
      urls,
      urls,
      `<style>${urls}</style><rect fill="${urls}"/>`,
    ],
    [
      "2 MiB of url( closed once at the end is one outside address",
      `${urls})`,
      `${urls})`,
      "<style>none</style><rect/>",
    ],
    [
      "2 MiB of @import and no ; is one rule to the end",
      "@import".repeat(MIB / 7),
      "red",
      '<style/><rect fill="red"/>',
    ],
    [
      "imports nested a few levels deep are removed level by level",
      `.a{}${nested(3)}.b{}`,
      "red",
      '<style>.a{}.b{}</style><rect fill="red"/>',
    ],
    [
      "imports nested a thousand levels deep drop the whole sheet",
      `.a{}${nested(1000)}.b{}`,
      "red",
      '<style/><rect fill="red"/>',
    ],
  ])("%s", (_case, style, fill, expected) => {
    expect(cleanBody(style, fill)).toBe(expected);
  });
});

describe("svgLengthPx", () => {
  it.each([
    ["12", 12],
    [" 1.5e1px ", 15],
    ["3pt", 4],
    ["1pc", 16],
    ["25.4mm", 96],
    ["2.54 cm", 96],
    ["0.5in", 48],
    [".5", 0.5],
    ["0", undefined],
    ["-4", undefined],
    ["50%", undefined],
    ["2em", undefined],
    ["auto", undefined],
    ["1e400", undefined],
    ["1..2", undefined],
    ["", undefined],
  ])("%j is %s", (text, px) => {
    const result = svgLengthPx(text);
    if (px === undefined) expect(result).toBeUndefined();
    else expect(result).toBeCloseTo(px, 10);
  });
});
