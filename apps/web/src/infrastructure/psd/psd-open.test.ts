import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { AppError, importPsdBatch, openPsd, type PsdReader } from "@quilmora/application";
import { classifyPsdLayers } from "@quilmora/domain";
import { afterAll, describe, expect, it } from "vitest";
import { openPsdBytes, type RgbaImage } from "./psd-open";
import {
  albumPsd,
  nestedPsd,
  pixelLayer,
  pixels,
  rawChannels,
  rawPsd,
  solidPixels,
  writePsd,
} from "./testing/psd-files";

/** Stands in for the PNG encoder: the image's size and first pixel, readable back. */
const describeImage = async ({ width, height, data }: RgbaImage) =>
  new Blob([JSON.stringify({ width, height, first: [...data.subarray(0, 4)] })]);

const open = (bytes: Uint8Array, name = "a.psd") => openPsdBytes(bytes, name, describeImage);

const nodeReader: PsdReader = {
  open: async (file, name) => open(new Uint8Array(await file.arrayBuffer()), name),
};

const failureOf = (run: () => unknown): string => {
  try {
    run();
  } catch (error) {
    return error instanceof AppError ? `${error.code} ${error.detail}` : `not an AppError: ${String(error)}`;
  }
  return "opened";
};

const sixteenBit = () =>
  rawPsd({
    width: 8,
    height: 6,
    depth: 16,
    layers: [
      { name: "deep", top: 1, left: 1, bottom: 5, right: 7, channels: rawChannels(6, 4, [65535, 0, 32896, 65535], 16) },
    ],
  });

describe("openPsdBytes", () => {
  it("describes every kind of layer the way the conversion expects", () => {
    const { doc } = open(writePsd(albumPsd()));
    expect(doc.layers.map((layer) => layer.name)).toEqual([
      "Nền",
      "Ảnh 1",
      "Ảnh 2",
      "Ẩn",
      "Khung",
      "Ảnh mẫu",
      "Khối bo góc",
      "Dải màu",
      "Tiêu đề",
      "Dọc",
      "Dọc điểm",
    ]);
    // The rounded block keeps its pixels: its vector fill never makes it a square box.
    expect(classifyPsdLayers(doc)).toEqual([
      "background",
      "photo",
      "photo",
      "skip",
      "photo",
      "skip",
      "decor",
      "box",
      "text",
      "text",
      "text",
    ]);
    expect(doc.layers[2]!.opacity).toBeCloseTo(0.5, 2);
    expect(doc.layers[3]!.hidden).toBe(true);
    expect(doc.layers[8]!.text).toMatchObject({
      font: "PlayfairDisplay-Italic",
      sizePx: 40,
      color: "#C81E3C",
      point: true,
    });
    expect(doc.layers[9]!.text).toMatchObject({ rotation: -90, point: false });
    expect(doc.layers[10]!.text).toMatchObject({ rotation: 90, point: true });
  });

  it("goes through the import steps as a layout My layouts can hold", async () => {
    const { items } = await importPsdBatch(
      nodeReader,
      [{ name: "album.psd", file: new Blob([writePsd(albumPsd())]) }],
      {
        fonts: [{ family: "Playfair Display", kind: "serif", weights: [400, 700], italic: true }],
      },
    );
    const item = items[0]!;
    expect(item.ok && item.report).toEqual({
      kind: "spread",
      photos: 3,
      blurred: 0,
      texts: 3,
      boxes: 1,
      decor: 0,
      skipped: 3,
      fontsReplaced: [],
    });
    expect(item.ok && item.decorCount).toBe(1);
    expect(item.ok && item.template.elements.find((e) => e.type === "text" && e.rotation === 90)).toMatchObject({
      font: "Playfair Display",
      italic: true,
      w: 18,
    });
  });

  it("reads a PSB as a PSD", () => {
    const { doc } = open(writePsd(albumPsd(), true), "a.psb");
    expect(doc.layers).toHaveLength(11);
  });

  it("measures a 16-bit layer and hands out its pixels as 8-bit", async () => {
    const source = open(sixteenBit());
    expect(source.doc.layers[0]!.pixels).toMatchObject({ opaque: 1, flat: "#FF0080" });
    const png = JSON.parse(await (await source.layerPng(0))!.text());
    expect(png).toEqual({ width: 6, height: 4, first: [255, 0, 128, 255] });
  });

  it("hands out only the part of a layer inside the page", async () => {
    const layer = pixelLayer(
      "over the edge",
      { left: -10, top: -5, right: 30, bottom: 20 },
      pixels(40, 25, (x, y) => [x, y, 0, 255]),
    );
    const source = open(writePsd({ width: 20, height: 20, children: [layer] }));
    expect(source.doc.layers[0]).toMatchObject({ left: 0, top: 0, width: 20, height: 20 });
    const png = JSON.parse(await (await source.layerPng(0))!.text());
    expect(png).toEqual({ width: 20, height: 20, first: [10, 5, 0, 255] });
  });

  it("leaves a damaged layer and one too large to decode without statistics", () => {
    const broken = rawChannels(2, 2, [1, 2, 3, 255]).map((channel) => ({ ...channel, compression: 2 }));
    const empty = [0, 1, 2, -1].map((id) => ({ id, data: new Uint8Array(0) }));
    const { doc } = open(
      rawPsd({
        width: 10,
        height: 10,
        layers: [
          { name: "broken", top: 0, left: 0, bottom: 2, right: 2, channels: broken },
          { name: "huge", top: 0, left: 0, bottom: 10_000, right: 10_001, channels: empty },
          { name: "fine", top: 0, left: 0, bottom: 2, right: 2, channels: rawChannels(2, 2, [1, 2, 3, 255]) },
        ],
      }),
    );
    expect(doc.layers.map((layer) => (layer.pixels ? layer.pixels.flat : "none"))).toEqual(["none", "none", "#010203"]);
  });

  it("refuses to decode a decoration whose whole layer is past the personal-image limit", async () => {
    const empty = [0, 1, 2, -1].map((id) => ({ id, data: new Uint8Array(0) }));
    const bytes = rawPsd({
      width: 10,
      height: 10,
      layers: [{ name: "wide", top: 0, left: -9_000, bottom: 9_000, right: 10, channels: empty }],
    });
    const source = open(bytes);
    expect(source.doc.layers[0]).toMatchObject({ width: 10, height: 10 });
    await expect(source.layerPng(0)).rejects.toThrow("81 MP > 80 MP");
  });

  it("walks 16,000 nested groups", () => {
    expect(open(nestedPsd(16_000)).doc.layers.map((layer) => layer.name)).toEqual(["leaf"]);
  });

  it("fails a PNG it cannot encode and gives nothing after closing", async () => {
    const bytes = writePsd({
      width: 4,
      height: 4,
      children: [pixelLayer("p", { left: 0, top: 0, right: 4, bottom: 4 }, solidPixels(4, 4, [1, 1, 1, 255]))],
    });
    const source = openPsdBytes(bytes, "a.psd", () => Promise.reject(new Error("no canvas")));
    await expect(source.layerPng(0)).rejects.toThrow("Không nén được PNG");
    await source.close();
    await expect(source.layerPng(0)).resolves.toBeNull();
  });

  const album = writePsd(albumPsd());
  it.each([
    ["an empty file", new Uint8Array(0), "QMR-215 a.psd: file rỗng"],
    [
      "a PNG",
      new Uint8Array([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, 0, 0, 0, 0, 0, 0, 0, 0]),
      "QMR-215 a.psd: không phải file PSD",
    ],
    [
      "a CMYK file",
      rawPsd({ width: 4, height: 4, mode: 4, channels: 4 }),
      "QMR-215 a.psd: chế độ màu CMYK, hãy lưu lại ở chế độ RGB",
    ],
    ["a Lab file", rawPsd({ width: 4, height: 4, mode: 9 }), "QMR-215 a.psd: chế độ màu Lab, hãy lưu lại ở chế độ RGB"],
    [
      "a duotone file",
      rawPsd({ width: 4, height: 4, mode: 8, channels: 1 }),
      "QMR-215 a.psd: chế độ màu Duotone, hãy lưu lại ở chế độ RGB",
    ],
    [
      "a multichannel file",
      rawPsd({ width: 4, height: 4, mode: 7 }),
      "QMR-215 a.psd: chế độ màu Multichannel, hãy lưu lại ở chế độ RGB",
    ],
    [
      "a PSD wider than 30,000 px",
      rawPsd({ width: 30_001, height: 1, channels: 1 }),
      "QMR-215 a.psd: 30001 × 1 px, quá 30000 px mỗi cạnh",
    ],
    ["a header cut short", album.subarray(0, 20), "QMR-215 a.psd: file hỏng hoặc bị cắt cụt"],
  ])("refuses %s", (_, bytes, expected) => {
    expect(failureOf(() => open(bytes))).toBe(expected);
  });

  it.each([40, 200, 2_000, Math.floor(album.length / 2)])("calls a file cut after %i bytes damaged", (size) => {
    expect(failureOf(() => open(album.subarray(0, size)))).toMatch(/^QMR-215 a\.psd: file hỏng hoặc bị cắt cụt/);
  });

  it.each([
    ["written without layers", writePsd({ width: 8, height: 8, imageData: solidPixels(8, 8, [1, 2, 3, 255]) })],
    ["with no layer section", rawPsd({ width: 8, height: 6 })],
  ])("refuses a file %s as one with only its flattened image", async (_, bytes) => {
    const opened = openPsd(nodeReader, new Blob([bytes]), "a.psd");
    await expect(opened.catch((error: AppError) => `${error.code} ${error.detail}`)).resolves.toBe(
      "QMR-215 a.psd: file không có lớp nào (chỉ có ảnh gộp)",
    );
  });
});

describe("layer geometry as ImageMagick reads it", () => {
  const folder = mkdtempSync(path.join(tmpdir(), "psd-geometry-"));
  afterAll(() => rmSync(folder, { recursive: true, force: true }));

  it.each([
    ["album.psd", () => writePsd(albumPsd())],
    ["album.psb", () => writePsd(albumPsd(), true)],
    ["sixteen.psd", sixteenBit],
  ])("%s", (name, make) => {
    const bytes = make();
    const file = path.join(folder, name);
    writeFileSync(file, bytes);
    const lines = execFileSync("identify", ["-format", "%w %h %X %Y\n", file], { encoding: "utf8" }).trim().split("\n");
    // The first image is the flattened one; then the layers from bottom to top.
    const identified = lines.slice(1).map((line) => line.split(" ").map(Number));
    const { doc } = open(bytes, name);
    expect(doc.layers.map((l) => [l.width, l.height, l.left, l.top])).toEqual(identified);
  });
});
