import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { svgIntrinsicSize, svgWithSize } from "./svg-with-size";

describe("svgWithSize", () => {
  it.each([
    [
      "replaces the sizes and keeps the viewBox",
      '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 64 32"><rect stroke-width="2"/></svg>',
      '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 32" width="1600" height="800"><rect stroke-width="2"/></svg>',
    ],
    [
      "adds a viewBox of the intrinsic size so the drawing scales",
      "<?xml version='1.0'?><svg width='64px' height=\"32\" data-x='a>b'/>",
      '<?xml version=\'1.0\'?><svg data-x=\'a>b\' width="1600" height="800" viewBox="0 0 64 32"/>',
    ],
  ])("%s", (_case, svg, sized) => {
    expect(svgWithSize(svg, 1600, 800)).toBe(sized);
  });

  it("fails with QMR-208 on a text without an svg root", () => {
    expect(() => svgWithSize("<svgx/>", 1, 1)).toThrow(AppError);
    expect(() => svgWithSize("<svgx/>", 1, 1)).toThrow(/QMR-208/);
  });

  it.each([
    ['<svg width="10" height="20">', { width: 10, height: 20 }],
    ['<svg width="100%" viewBox="0,0,40,20">', { width: 40, height: 20 }],
    ['<svg width="80" viewBox="0 0 40 20">', { width: 80, height: 40 }],
    ['<svg width="2em" height="1em">', undefined],
    ['<svg width=" 12 px " height="4">', { width: 12, height: 4 }],
    ['<svg data-a="x" width="5" height="6"/><svg width="7" height="8">', { width: 5, height: 6 }],
    ['<svg width="5" height="6" a="never closed>', undefined],
  ])("reads the intrinsic size of %s", (svg, size) => {
    expect(svgIntrinsicSize(svg)).toEqual(size);
  });

  // A logo is read whole, up to 2 MB: patterns retried from every position took minutes on these.
  const MIB = 1_048_576;
  it.each([
    ["many unclosed tags", "<svg ".repeat(MIB / 5)],
    ["a size padded by a long run of blanks", `<svg width="1${" ".repeat(MIB)}x" height="2">`],
  ])("reads %s in one pass", (_case, svg) => {
    expect(svgIntrinsicSize(svg)).toBeUndefined();
  });

  it("sizes a root tag holding a long run of blanks", () => {
    const svg = `<svg${" ".repeat(MIB)}data-x="1"${" ".repeat(MIB)}viewBox="0 0 4 2"></svg>`;
    expect(svgWithSize(svg, 40, 20)).toBe(
      `<svg${" ".repeat(MIB)}data-x="1"${" ".repeat(MIB)}viewBox="0 0 4 2" width="40" height="20"></svg>`,
    );
  });
});
