import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { albumOf, fakeExport } from "./export-fakes.testing";
import { exportForPrint } from "./export-for-print";
import { ExportCancelled, type PrintExportOptions } from "./export-options";

const jpg: PrintExportOptions = { format: { kind: "jpg" }, dpi: 300, withBleed: true, colorSpace: "srgb" };
const pdf: PrintExportOptions = { ...jpg, format: { kind: "pdf", images: "jpeg" } };

async function failure(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => null,
    (reason: unknown) => reason,
  );
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 10, 13, 9, 0));
});

afterEach(() => {
  vi.useRealTimers();
});

describe("exportForPrint", () => {
  it.each([
    ["12 spreads on single sheets", 12, "sheet", 24, "Dam-cuoi-Ha-Nam_trang-01.jpg", "Dam-cuoi-Ha-Nam_trang-24.jpg"],
    ["12 lay-flat spreads", 12, "flat", 12, "Dam-cuoi-Ha-Nam_trang-01-02.jpg", "Dam-cuoi-Ha-Nam_trang-23-24.jpg"],
    ["60 spreads, 120 pages", 60, "flat", 60, "Dam-cuoi-Ha-Nam_trang-001-002.jpg", "Dam-cuoi-Ha-Nam_trang-119-120.jpg"],
  ] as const)("names the sheets of %s by their pages", async (_case, spreads, binding, count, first, last) => {
    const fake = fakeExport();
    const name = await exportForPrint(
      albumOf(spreads, undefined, binding),
      jpg,
      fake.deps,
      fake.onProgress,
      fake.cancel,
    );
    const added = fake.log.filter((line) => line.startsWith("add ")).map((line) => line.slice(4));
    expect([added.length, added[0], added.at(-1)]).toEqual([count, first, last]);
    expect(name).toBe("Dam-cuoi-Ha-Nam_ban-in-jpg.zip");
    expect(fake.log.slice(-2)).toEqual(["finish zip", `save ${name} application/zip`]);
  });

  it.each([
    [
      "a template without page tokens gets the sheet number",
      "{ten}-{tong}",
      [0, 1],
      ["Dam-cuoi-Ha-Nam-2_01.jpg", "Dam-cuoi-Ha-Nam-2_02.jpg"],
    ],
    [
      "the same spread twice gets the sheet number",
      undefined,
      [1, 1],
      ["Dam-cuoi-Ha-Nam_trang-03-04.jpg", "Dam-cuoi-Ha-Nam_trang-03-04_02.jpg"],
    ],
    [
      "a template repeating a name gets the sheet number",
      "{ten}_{trang}",
      [0, 0],
      ["Dam-cuoi-Ha-Nam_01-02.jpg", "Dam-cuoi-Ha-Nam_01-02_02.jpg"],
    ],
    [
      "a blank template repeating a name gets the sheet number after the default pattern",
      " ",
      [0, 0],
      ["Dam-cuoi-Ha-Nam_trang-01-02.jpg", "Dam-cuoi-Ha-Nam_trang-01-02_02.jpg"],
    ],
    ["the date token is today's", "{ngay}_{so}", [2], ["20261113_01.jpg"]],
  ] as const)("%s", async (_case, naming, spreadIndexes, names) => {
    const fake = fakeExport();
    const options = { ...jpg, spreadIndexes, ...(naming === undefined ? {} : { naming }) };
    await exportForPrint(albumOf(3), options, fake.deps, fake.onProgress, fake.cancel, fake.folder());
    expect(fake.log.filter((line) => line.startsWith("write ")).map((line) => line.slice(6))).toEqual(names);
  });

  it("renders, reads ahead, encodes and adds each sheet in order, reporting progress inside a sheet", async () => {
    const fake = fakeExport();
    const album = albumOf(2);
    const tiff: PrintExportOptions = {
      ...jpg,
      format: { kind: "tiff", bits: 16, compression: "lzw" },
      colorSpace: "adobe-rgb",
    };
    const name = await exportForPrint(album, tiff, fake.deps, fake.onProgress, fake.cancel);
    expect(name).toBe("Dam-cuoi-Ha-Nam_ban-in-tiff.zip");
    expect(fake.log).toEqual([
      "warmup p_1,p_2",
      "rasterize 0 spread",
      "prefetch 1 spread",
      "encode 1",
      "add Dam-cuoi-Ha-Nam_trang-01-02.tif",
      "rasterize 1 spread",
      "encode 2",
      "add Dam-cuoi-Ha-Nam_trang-03-04.tif",
      "stop warmup",
      "discard rasterizer",
      "finish zip",
      "save Dam-cuoi-Ha-Nam_ban-in-tiff.zip application/zip",
    ]);
    expect(fake.progress.map((p) => p.done)).toEqual([0, 0.5, 0.99, 1, 1.5, 1.99, 2]);
    expect(fake.progress.every((p) => p.total === 2)).toBe(true);
    expect(fake.rasterOptions[0]).toEqual({
      dpi: 300,
      withBleed: true,
      part: "spread",
      colorSpace: "adobe-rgb",
      depth: 16,
      cancel: fake.cancel,
    });
  });

  it.each([
    [
      "lay-flat, crop and fold",
      "flat",
      true,
      { crop: true, fold: true },
      [[{ width: 606, height: 306 }, 3, { crop: true, fold: [300] }]],
    ],
    [
      "lay-flat, crop only",
      "flat",
      true,
      { crop: true, fold: false },
      [[{ width: 606, height: 306 }, 3, { crop: true, fold: [] }]],
    ],
    [
      "single sheets without bleed, fold only",
      "sheet",
      false,
      { crop: false, fold: true },
      [
        [{ width: 300, height: 300 }, 0, { crop: false, fold: [] }],
        [{ width: 300, height: 300 }, 0, { crop: false, fold: [] }],
      ],
    ],
    ["no marks asked", "flat", true, { crop: false, fold: false }, [[{ width: 606, height: 306 }, 3, null]]],
  ] as const)(
    "puts PDF pages with sheet size, bleed and marks: %s",
    async (_case, binding, withBleed, marks, pages) => {
      const fake = fakeExport();
      const options = { ...pdf, withBleed, marks, naming: "{so}" };
      const name = await exportForPrint(albumOf(1, "Cưới", binding), options, fake.deps, fake.onProgress, fake.cancel);
      expect(fake.pages).toEqual(pages.map(([sheet, bleed, marks]) => [sheet, bleed, marks ?? undefined]));
      expect(name).toBe("Cuoi_ban-in.pdf");
      expect(fake.log.slice(-2)).toEqual(["finish pdf srgb", "save Cuoi_ban-in.pdf application/pdf"]);
    },
  );

  it("writes a PDF into the folder and returns the folder's name", async () => {
    const fake = fakeExport();
    const folder = fake.folder();
    expect(await exportForPrint(albumOf(1), pdf, fake.deps, fake.onProgress, fake.cancel, folder)).toBe(folder.name);
    expect(fake.log.slice(-2)).toEqual(["finish pdf srgb", "write Dam-cuoi-Ha-Nam_ban-in.pdf"]);
  });

  it("cancelled while sheet 3 of 10 encodes, leaves sheets 1 and 2 in the folder and cleans up", async () => {
    const fake = fakeExport();
    fake.cancelAt = "encode 3";
    const error = await failure(
      exportForPrint(albumOf(10), jpg, fake.deps, fake.onProgress, fake.cancel, fake.folder()),
    );
    expect(error).toBeInstanceOf(ExportCancelled);
    expect((error as Error).message).toBe("Đã huỷ xuất file");
    expect(fake.log.filter((line) => line.startsWith("write "))).toEqual([
      "write Dam-cuoi-Ha-Nam_trang-01-02.jpg",
      "write Dam-cuoi-Ha-Nam_trang-03-04.jpg",
    ]);
    expect(fake.log.slice(-3)).toEqual(["encode 3", "stop warmup", "discard rasterizer"]);
    expect(fake.progress.at(-1)).toEqual({ done: 2, total: 10 });
  });

  it("cancelled between sheets of a PDF, drops the document and saves nothing", async () => {
    const fake = fakeExport();
    fake.cancelAt = "page sheet-1";
    const error = await failure(exportForPrint(albumOf(3), pdf, fake.deps, fake.onProgress, fake.cancel));
    expect(error).toBeInstanceOf(ExportCancelled);
    expect(fake.log.filter((line) => line.startsWith("page "))).toEqual(["page sheet-1"]);
    expect(fake.log.slice(-3)).toEqual(["stop warmup", "discard rasterizer", "abort pdf"]);
    expect(fake.log.some((line) => line.startsWith("save"))).toBe(false);
  });

  it.each([
    [
      "a folder write",
      "write Dam-cuoi-Ha-Nam_trang-03-04.jpg",
      true,
      ["discard sheet-2", "stop warmup", "discard rasterizer"],
    ],
    [
      "a ZIP entry",
      "add Dam-cuoi-Ha-Nam_trang-03-04.jpg",
      false,
      ["discard sheet-2", "stop warmup", "discard rasterizer", "abort zip"],
    ],
    ["a sheet's drawing", "rasterize 1", false, ["stop warmup", "discard rasterizer", "abort zip"]],
    ["the download", "save", false, ["finish zip", "save Dam-cuoi-Ha-Nam_ban-in-jpg.zip application/zip", "abort zip"]],
  ])("passes a failure of %s on unchanged, dropping what was not delivered", async (_case, step, toFolder, tail) => {
    const fake = fakeExport();
    fake.failing.add(step);
    const folder = toFolder ? fake.folder() : undefined;
    const error = await failure(exportForPrint(albumOf(3), jpg, fake.deps, fake.onProgress, fake.cancel, folder));
    expect((error as Error).message).toBe(`${step} failed`);
    expect(fake.log.slice(-tail.length)).toEqual(tail);
  });

  it("drops a finished PDF that could not be saved", async () => {
    const fake = fakeExport();
    fake.failing.add("save");
    expect(await failure(exportForPrint(albumOf(1), pdf, fake.deps, fake.onProgress, fake.cancel))).toBeInstanceOf(
      Error,
    );
    expect(fake.log.slice(-2)).toEqual(["save Dam-cuoi-Ha-Nam_ban-in.pdf application/pdf", "abort pdf"]);
  });

  it("finishes although the read-ahead, the prefetch and the rasterizer's clean-up fail", async () => {
    const fake = fakeExport();
    ["warmup", "prefetch", "discard"].forEach((step) => fake.failing.add(step));
    expect(await exportForPrint(albumOf(2), jpg, fake.deps, fake.onProgress, fake.cancel)).toBe(
      "Dam-cuoi-Ha-Nam_ban-in-jpg.zip",
    );
  });
});
