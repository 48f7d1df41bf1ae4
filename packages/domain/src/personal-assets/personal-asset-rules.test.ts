import { describe, expect, it } from "vitest";
import type { AlbumCover } from "../album/album-types";
import type { AssetElement, Element } from "../elements/element-types";
import { album, pane, photoEl, spread } from "../testing/album-fixture";
import {
  assetPpi,
  assetRatio,
  assetUseCount,
  checkAssetElement,
  missingAssets,
  newAssetElement,
  spreadAssetIds,
  usedAssetIds,
  type PersonalAssetInfo,
} from "./personal-asset-rules";

const id = (c: string) => c.repeat(64);
const info = (extra: Partial<PersonalAssetInfo> = {}): PersonalAssetInfo => ({
  id: id("a"),
  name: "logo",
  kind: "raster",
  width: 500,
  height: 500,
  ...extra,
});
const assetEl = (elementId: string, assetId: string, name = "logo"): AssetElement => ({
  ...newAssetElement(elementId, info({ id: assetId, name }), 1, "left"),
});

const cover = (elements: Element[]): AlbumCover => ({
  kind: "photo",
  spread: spread("cover", pane("cover-p", "full", elements)),
  leafThicknessMm: 1,
  wrapMm: 15,
  basis: { pageWidthMm: 300, pageHeightMm: 200, spineMm: 10, wrapMm: 15 },
});

const withAssets = album({
  spreads: [
    spread("s1", pane("l", "left", [assetEl("e1", id("b"), "chữ ký"), photoEl("e2", "p1")]), pane("r", "right")),
    spread("s2", pane("f", "full", [assetEl("e3", id("a")), assetEl("e4", id("b"), "khác")])),
  ],
  cover: cover([assetEl("e5", id("c"), "dấu"), assetEl("e6", id("a"))]),
});

describe("files used by an album", () => {
  it("lists each file once, spreads before the cover, and counts every element", () => {
    expect(spreadAssetIds(withAssets.spreads[1]!)).toEqual([id("a"), id("b")]);
    expect(usedAssetIds(withAssets)).toEqual([id("b"), id("a"), id("c")]);
    expect(assetUseCount(withAssets, id("a"))).toBe(2);
    expect(assetUseCount(withAssets, id("d"))).toBe(0);
  });

  it("names a missing file after the first element that shows it", () => {
    const lookup = (assetId: string) => (assetId === id("a") ? info() : undefined);
    expect(missingAssets(withAssets, lookup)).toEqual([
      { id: id("b"), name: "chữ ký" },
      { id: id("c"), name: "dấu" },
    ]);
  });
});

describe("newAssetElement", () => {
  it.each([
    ["a tall signature on a square page is shrunk to 60 % high", 100, 1000, 1, "left", undefined, [6, 60, 47, 20]],
    ["a wide logo on a full pane is half as wide", 400, 100, 2, "full", undefined, [15, 7.5, 42.5, 46.25]],
    ["a drop near the right edge stays inside", 100, 1000, 1, "left", { x: 98, y: 50 }, [6, 60, 94, 20]],
    ["a drop near the top-left corner stays inside", 100, 100, 1, "left", { x: 1, y: 2 }, [30, 30, 0, 0]],
  ] as const)("%s", (_case, width, height, aspect, side, at, [w, h, x, y]) => {
    const element = newAssetElement("n1", info({ width, height, name: "x".repeat(250) }), aspect, side, at);
    expect(element).toMatchObject({ id: "n1", type: "asset", assetId: id("a"), shadow: false, rotation: 0 });
    expect([element.w, element.h, element.x, element.y]).toEqual([w, h, x, y]);
    expect(element.ratio).toBe(height / width);
    expect(element.name).toHaveLength(200);
  });

  it("keeps the ratio within 0.01 to 100, and 1 for a size that is not positive", () => {
    expect([assetRatio(1, 1000), assetRatio(1000, 1), assetRatio(0, 10), assetRatio(Number.NaN, 1)]).toEqual([
      100, 0.01, 1, 1,
    ]);
  });
});

describe("print resolution of a personal image", () => {
  it.each([
    [3000, 1000, 100, 100, 762],
    [3000, 1000, 254, 254, 300],
    [1000, 3000, 254, 100, 762],
    [500, 500, 0, 100, 0],
  ])("%i × %i px in %i × %i mm: %i PPI", (width, height, fw, fh, ppi) => {
    expect(assetPpi(info({ width, height }), { width: fw, height: fh })).toBe(ppi);
  });

  it("prints a vector sharp at any size", () => {
    expect(assetPpi(info({ kind: "svg", width: 10, height: 10 }), { width: 500, height: 500 })).toBe(Infinity);
    expect(checkAssetElement(assetEl("e", id("a")), info({ kind: "svg", width: 1 }), { width: 900, height: 9 })).toBe(
      null,
    );
  });

  it.each([
    [100, "PF-107", 127],
    [70, "PF-108", 181],
    [60, null, 212],
  ] as const)("a 500 px square in a %i mm frame gives %s", (mm, code, ppi) => {
    const issue = checkAssetElement(assetEl("e", id("a")), info(), { width: mm, height: mm });
    if (code === null) return expect(issue).toBeNull();
    expect(issue).toMatchObject({ level: "warning", code, params: { name: "logo", ppi } });
  });

  it("blocks a file this machine lacks, naming it, or by its id when it has no name", () => {
    const frame = { width: 50, height: 50 };
    expect(checkAssetElement(assetEl("e", id("f"), "con dấu"), null, frame)).toMatchObject({
      level: "error",
      code: "PF-202",
      params: { name: "con dấu" },
    });
    expect(checkAssetElement(assetEl("e", id("f"), ""), undefined, frame)?.params).toEqual({ name: "ffffffff" });
  });
});
