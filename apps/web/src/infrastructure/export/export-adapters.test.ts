import type { RasterizeOptions } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import type { DecodeHint, OwnedBitmap } from "@quilmora/renderer";
import { describe, expect, it } from "vitest";
import { album, pane, photo, photoEl, spread } from "../../../../../packages/domain/src/testing/album-fixture";
import { ExportCancelled } from "@quilmora/application";
import { CanvasRasterizer, sheetPixels, type ExportImages, type MachineFigures } from "./export-adapters";

describe("sheetPixels", () => {
  const spec = { pageWidthMm: 150, pageHeightMm: 200, bleedMm: 3 };
  const cases: [string, Parameters<typeof sheetPixels>, { width: number; height: number; bleed: number }][] = [
    // 306 mm is 3614.17 px: rounding page and bleed apart would give 3544 + 2 × 35 = 3614 only by luck.
    ["a 306 mm sheet at 300 dpi", [spec, 300, true, "spread"], { width: 3614 - 70, height: 2433 - 70, bleed: 35 }],
    ["the same sheet without bleed", [spec, 300, false, "spread"], { width: 3543, height: 2362, bleed: 0 }],
    [
      "one page: twice the page with its own bleed",
      [spec, 300, true, "left"],
      { width: 2 * (1843 - 70), height: 2363, bleed: 35 },
    ],
  ];

  it.each(cases)("%s", (_name, args, expected) => {
    const pixels = sheetPixels(...args);
    expect(pixels).toEqual({ spreadWidthPx: expected.width, spreadHeightPx: expected.height, bleedPx: expected.bleed });
  });

  it("scales a page for social images by the page width, 1365 of 3500 px", () => {
    // 296.33 mm at 300 dpi is 3500 px a page.
    const wide = { pageWidthMm: (3500 / 300) * 25.4, pageHeightMm: (2400 / 300) * 25.4, bleedMm: 0 };
    const pixels = sheetPixels(wide, 300, false, "right", 1365);
    expect(pixels).toEqual({
      spreadWidthPx: Math.round(7000 * 0.39),
      spreadHeightPx: Math.round(2400 * 0.39),
      bleedPx: 0,
    });
    expect(sheetPixels(wide, 300, false, "spread", 10_000).spreadWidthPx).toBe(7000);
  });
});

interface Decode {
  readonly id: string;
  readonly fromOriginal: boolean;
  readonly hint?: Partial<DecodeHint>;
}

/** An image cache whose originals resolve when the test says so, with a record of closed bitmaps. */
function images(answer: (id: string) => "bitmap" | "null" | "preview" = () => "bitmap") {
  const decodes: Decode[] = [];
  const closed: string[] = [];
  const waiting: (() => void)[] = [];
  let inFlight = 0;
  let mostInFlight = 0;
  const cache = {
    photo: () => null,
    texture: () => null,
    decor: () => null,
    typo: () => null,
    design: () => null,
    personal: null,
    preloadAssets: async () => undefined,
    preloadTinted: async () => undefined,
    async original(
      id: string,
      _need: number,
      _w: number,
      _h: number,
      fromOriginal: boolean,
      hint?: Partial<DecodeHint>,
    ) {
      decodes.push({ id, fromOriginal, ...(hint ? { hint } : {}) });
      mostInFlight = Math.max(mostInFlight, ++inFlight);
      await new Promise<void>((resolve) => waiting.push(resolve));
      inFlight--;
      const kind = answer(id);
      if (kind === "null") return null;
      const bitmap = { close: () => closed.push(id) } as unknown as ImageBitmap;
      return (kind === "preview" ? { bitmap, owned: true, fromPreview: true } : { bitmap, owned: true }) as OwnedBitmap;
    },
  };
  const settle = async () => {
    for (let round = 0; round < 20; round++) {
      await new Promise((resolve) => setTimeout(resolve));
      while (waiting.length > 0) waiting.shift()!();
    }
  };
  return { cache: cache as unknown as ExportImages, decodes, closed, settle, mostInFlight: () => mostInFlight };
}

const machine = (lanes: number, prefetch = true): MachineFigures => ({
  decodeParallel: () => lanes,
  prefetchSheets: () => prefetch,
  bandPixels: () => 1_000_000,
});

const urls = { texture: () => undefined, decor: () => undefined, typo: () => undefined };
const print: RasterizeOptions = { dpi: 300, withBleed: true, part: "spread", colorSpace: "srgb", depth: 8 };

/** Spread 0 uses p1 to p4 and a photo that is not in the album's list; spread 1 uses p5. */
function fourPhotos(): Album {
  const frames = ["p1", "p2", "p3", "p4", "gone"].map((id, k) => photoEl(`e${k}`, id, k, { x: k * 15 }));
  return album({
    photos: ["p1", "p2", "p3", "p4", "p5"].map((id) => photo(id, id === "p2" ? { color: "adobe-rgb" } : {})),
    spreads: [spread("s1", pane("a", "full", frames)), spread("s2", pane("b", "full", [photoEl("f", "p5", 0)]))],
  });
}

function rasterizer(fake: ReturnType<typeof images>, lanes = 2, prefetch = true) {
  return new CanvasRasterizer({
    images: fake.cache,
    urls,
    machine: machine(lanes, prefetch),
    fonts: async () => undefined,
  });
}

describe("CanvasRasterizer", () => {
  it("decodes a sheet's photos in lanes and frees them when its band raster closes", async () => {
    const fake = images((id) => (id === "p3" ? "null" : "bitmap"));
    // A proof from previews leaves an unreadable photo out.
    const sheet = rasterizer(fake).rasterize(fourPhotos(), 0, { ...print, dpi: 150 });
    await fake.settle();
    const raster = (await sheet) as { width: number; height: number; close(): void };
    expect(fake.decodes.map((d) => d.id).sort()).toEqual(["p1", "p2", "p3", "p4"]);
    expect(fake.mostInFlight()).toBe(2);
    expect(fake.decodes.find((d) => d.id === "p2")?.hint?.untagged).toBe("adobe-rgb");
    expect(fake.decodes.find((d) => d.id === "p1")?.hint?.untagged).toBe("srgb");
    expect({ width: raster.width, height: raster.height }).toEqual({ width: 3579, height: 1217 });
    raster.close();
    raster.close();
    expect(fake.closed.sort()).toEqual(["p1", "p2", "p4"]);
  });

  const sources: [string, Partial<RasterizeOptions>, boolean][] = [
    ["sRGB under 200 dpi uses previews", { dpi: 150 }, false],
    ["300 dpi uses originals", { dpi: 300 }, true],
    ["Adobe RGB uses originals at any dpi", { dpi: 150, colorSpace: "adobe-rgb" }, true],
    ["16 bits use originals at any dpi", { dpi: 150, depth: 16 }, true],
  ];

  it.each(sources)("%s", async (_name, options, fromOriginal) => {
    const fake = images();
    const sheet = rasterizer(fake).rasterize(fourPhotos(), 1, { ...print, ...options });
    await fake.settle();
    await sheet;
    expect(fake.decodes).toHaveLength(1);
    expect(fake.decodes[0]!.fromOriginal).toBe(fromOriginal);
  });

  it("refuses a print from originals that would use a preview or nothing, naming the photos", async () => {
    const fake = images((id) => (id === "p2" ? "preview" : id === "p4" ? "null" : "bitmap"));
    const sheet = rasterizer(fake)
      .rasterize(fourPhotos(), 0, print)
      .catch((error: unknown) => error);
    await fake.settle();
    const error = await sheet;
    expect(error).toMatchObject({ code: "QMR-408" });
    expect((error as Error).message).toContain("p2.jpg, p4.jpg");
    expect(fake.closed.sort()).toEqual(["p1", "p2", "p3"]);
  });

  it("releases what it loaded and reports the cancel seen while decoding", async () => {
    const fake = images();
    const cancel = { cancelled: false };
    const sheet = rasterizer(fake, 1)
      .rasterize(fourPhotos(), 0, { ...print, cancel })
      .catch((error: unknown) => error);
    await new Promise((resolve) => setTimeout(resolve));
    cancel.cancelled = true;
    await fake.settle();
    expect(await sheet).toBeInstanceOf(ExportCancelled);
    expect(fake.decodes).toHaveLength(1);
    expect(fake.closed).toEqual(["p1"]);
  });

  it("takes the prefetched sheet only when its key matches, and frees an unused one", async () => {
    const fake = images();
    const raster = rasterizer(fake);
    const book = fourPhotos();
    raster.prefetch(book, 1, print);
    const sheet = raster.rasterize(book, 1, print);
    await fake.settle();
    ((await sheet) as { close(): void }).close();
    expect(fake.decodes.map((d) => d.id)).toEqual(["p5"]);

    raster.prefetch(book, 1, print);
    const other = raster.rasterize(book, 1, { ...print, dpi: 240 });
    await fake.settle();
    ((await other) as { close(): void }).close();
    raster.discard();
    await fake.settle();
    expect(fake.decodes.map((d) => d.id)).toEqual(["p5", "p5", "p5"]);
    expect(fake.closed).toEqual(["p5", "p5", "p5"]);
  });

  it("prefetches nothing for small images or where the machine forbids it", async () => {
    const fake = images();
    rasterizer(fake, 2, false).prefetch(fourPhotos(), 1, print);
    rasterizer(fake).prefetch(fourPhotos(), 1, { ...print, maxWidthPx: 1365 });
    await fake.settle();
    expect(fake.decodes).toEqual([]);
  });

  it("names a spread that does not exist", async () => {
    await expect(rasterizer(images()).rasterize(fourPhotos(), 7, print)).rejects.toThrow("Không có mặt mở 7");
  });
});
