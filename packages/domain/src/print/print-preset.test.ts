import { describe, expect, it } from "vitest";
import { album } from "../testing/album-fixture";
import {
  BUILTIN_PRESETS,
  presetErrors,
  presetFromPrinter,
  presetMismatch,
  setAlbumBleed,
  type PrintPreset,
} from "./print-preset";

const preset: PrintPreset = {
  id: "p1",
  name: "Nhà in Hoa Sen",
  format: "jpg",
  dpi: 300,
  colorSpace: "srgb",
  bleedMm: 3,
  marks: { crop: false, fold: false },
  naming: "{ten}_{so}",
};

describe("presetErrors", () => {
  it.each([
    ["a sound preset", {}, []],
    ["a blank name", { name: "  " }, ["name"]],
    ["dpi 1201", { dpi: 1201 }, ["dpi"]],
    ["dpi 71", { dpi: 71 }, ["dpi"]],
    ["dpi 72 and bleed 20", { dpi: 72, bleedMm: 20 }, []],
    ["bleed -0.1", { bleedMm: -0.1 }, ["bleed"]],
    ["a slash in the naming", { naming: "{ten}/{so}" }, ["naming"]],
    ["leaf 0.04", { leafMm: 0.04 }, ["leaf"]],
    ["leaf 5", { leafMm: 5 }, []],
    [
      "everything wrong",
      { name: "", dpi: Number.NaN, bleedMm: 21, naming: "a:b", leafMm: 6 },
      ["name", "dpi", "bleed", "naming", "leaf"],
    ],
  ])("%s", (_case, change, errors) => {
    expect(presetErrors({ ...preset, ...change })).toEqual(errors);
  });

  it("holds for the four built-in presets, whose ids share one prefix", () => {
    expect(BUILTIN_PRESETS.map((p) => p.id)).toEqual(["qm-chuan", "qm-lab", "qm-offset", "qm-tiff"]);
    for (const builtin of BUILTIN_PRESETS) expect([builtin.builtin, presetErrors(builtin)]).toEqual([true, []]);
  });
});

describe("presetFromPrinter", () => {
  const printer = { id: "lab-7", name: "Lab Sài Gòn", bleedMm: null, fileFormats: ["jpg"], fileSpec: "" };

  it("reads format, resolution, colour and marks from what the lab publishes", () => {
    const made = presetFromPrinter(
      {
        ...printer,
        bleedMm: 5,
        fileFormats: ["jpg", "tiff", "pdf"],
        fileSpec: "  File 600dpi, hệ màu Adobe  RGB, có Dấu cắt.  ",
      },
      () => "new-id",
    );
    expect(made).toEqual({
      id: "new-id",
      name: "Lab Sài Gòn",
      printerId: "lab-7",
      format: "pdf",
      dpi: 600,
      colorSpace: "adobe-rgb",
      bleedMm: 5,
      marks: { crop: true, fold: true },
      naming: "{ten}_trang-{trang}",
      note: "File 600dpi, hệ màu Adobe  RGB, có Dấu cắt.",
    });
    expect(presetErrors(made)).toEqual([]);
  });

  it.each([
    ["1200 dpi", 1200],
    ["ảnh 100 dpi", 150],
    ["khổ 2000 DPI", 1200],
    ["12000 dpi", 300],
    ["300 ppi", 300],
    ["in 240 dpi, bìa 300 dpi", 240],
  ])("reads %j as %s DPI", (fileSpec, dpi) => {
    expect(presetFromPrinter({ ...printer, fileSpec }, () => "x").dpi).toBe(dpi);
  });

  it.each([
    [["tiff", "jpg"], "Trim marks please", "tiff", true],
    [["jpg"], "crop mark", "jpg", true],
    [[], "không cần dấu", "jpg", false],
  ])("takes %o with %j as %s, marks %s", (fileFormats, fileSpec, format, marked) => {
    const made = presetFromPrinter({ ...printer, fileFormats, fileSpec }, () => "x");
    expect([made.format, made.marks, made.bleedMm]).toEqual([format, { crop: marked, fold: marked }, 3]);
  });

  it("keeps no note for a blank one and at most 500 characters of a long one", () => {
    expect(presetFromPrinter({ ...printer, fileSpec: "   " }, () => "x")).not.toHaveProperty("note");
    expect(presetFromPrinter({ ...printer, fileSpec: "x".repeat(700) }, () => "x").note).toHaveLength(500);
  });
});

describe("bleed of album and preset", () => {
  it("offers a change only beyond a hundredth of a millimetre", () => {
    expect(presetMismatch({ bleedMm: 3.005 }, preset)).toBeNull();
    expect(presetMismatch({ bleedMm: 2 }, preset)).toEqual({ bleed: { album: 2, preset: 3 } });
  });

  it("clamps and rounds the new bleed, and leaves the album as it was when nothing changes", () => {
    const a = album();
    expect(setAlbumBleed(a, 3.04)).toBe(a);
    expect(setAlbumBleed(a, 4.96).spec.bleedMm).toBe(5);
    expect(setAlbumBleed(a, 25).spec.bleedMm).toBe(20);
    expect(setAlbumBleed(a, -1).spec.bleedMm).toBe(0);
    expect(setAlbumBleed(a, Number.NaN)).toBe(a);
    expect(setAlbumBleed(a, 5).spreads).toBe(a.spreads);
  });
});
