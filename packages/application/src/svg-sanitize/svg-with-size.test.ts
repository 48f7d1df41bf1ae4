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
  ])("reads the intrinsic size of %s", (svg, size) => {
    expect(svgIntrinsicSize(svg)).toEqual(size);
  });
});
