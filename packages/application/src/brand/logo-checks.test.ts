import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { svgIntrinsicSize } from "../svg-sanitize/svg-with-size";
import { checkLogoFile, logoTargetSize } from "./logo-checks";

const MB = 1_048_576;

function outcome(run: () => unknown): unknown {
  try {
    return run();
  } catch (error) {
    if (error instanceof AppError) return `${error.code} ${error.detail}`;
    throw error;
  }
}

describe("checkLogoFile", () => {
  it.each([
    ["logo.png", "image/png", 9 * MB, "png"],
    ["logo.PNG", "", 1000, "png"],
    ["logo.jpeg", "", 1000, "jpeg"],
    ["anh.bin", "image/jpeg", 1000, "jpeg"],
    ["logo.svg", "text/xml", 1000, "svg"],
    ["logo.svg", "image/png", 1000, "png"],
    ["logo.png", "image/png", 12 * MB, "QMR-208 12.0 MB > 10 MB"],
    ["logo.svg", "image/svg+xml", 3 * MB, "QMR-208 3.0 MB > 2 MB"],
    ["logo.png", "image/png", 0, "QMR-208 logo.png: 0 byte"],
    ["logo.gif", "image/gif", 1000, "QMR-208 logo.gif: image/gif"],
    ["logo.webp", "", 1000, "QMR-208 logo.webp: webp"],
    ["logo", "", 1000, "QMR-208 logo: ?"],
    ["logo.png", "image/webp", 1000, "QMR-208 logo.png: image/webp"],
  ])("%s (%j, %i bytes) → %s", (name, type, size, expected) => {
    expect(outcome(() => checkLogoFile(name, type, size))).toBe(expected);
  });
});

describe("logoTargetSize", () => {
  it.each<[string, () => unknown, unknown]>([
    ["shrinks a large logo to 1024 on its long side", () => logoTargetSize(4000, 1000), { width: 1024, height: 256 }],
    ["keeps a small one", () => logoTargetSize(300, 120), { width: 300, height: 120 }],
    ["grows an SVG logo", () => logoTargetSize(50, 20, 1024, true), { width: 1024, height: 410 }],
    ["never gives a side of 0", () => logoTargetSize(100_000, 10), { width: 1024, height: 1 }],
    ["refuses 72 million pixels", () => logoTargetSize(9000, 8000), "QMR-208 9000 × 8000 px"],
    ["refuses an empty picture", () => logoTargetSize(0, 100), "QMR-208 0 × 100 px"],
    ["refuses an unmeasured picture", () => logoTargetSize(Number.NaN, 100), "QMR-208 NaN × 100 px"],
  ])("%s", (_name, run, expected) => {
    expect(outcome(run)).toEqual(expected);
  });

  it("sizes an SVG that has only a viewBox of 0 0 50 20 at 1024 × 410", () => {
    const size = svgIntrinsicSize('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 20"><rect/></svg>')!;
    expect(logoTargetSize(size.width, size.height, 1024, true)).toEqual({ width: 1024, height: 410 });
  });
});
