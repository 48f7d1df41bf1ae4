import { describe, expect, it } from "vitest";
import { COVER_SPEC_TEXTS_VI, coverSpecText, type Album, type AlbumCover, type Element } from "@quilmora/domain";
import { pane, photoEl, smallAlbum, textEl } from "../../../domain/src/testing/album-fixture";
import type { ImageEncoding } from "../ports/export";
import { exportCover, exportCoverParts, type CoverExportDeps, type CoverExportOptions } from "./export-cover";
import { fakeExport, type FakeExport } from "./export-fakes.testing";
import { ExportCancelled } from "./export-options";

// 300 × 300 mm pages, spine 20, wrap 15: a 650 × 330 mm sheet whose front starts at 335 mm.
const BASIS = { pageWidthMm: 300, pageHeightMm: 300, spineMm: 20, wrapMm: 15 };

function at(element: Element, x: number, y: number, w: number, h: number): Element {
  return { ...element, x: (x / 650) * 100, y: (y / 330) * 100, w: (w / 650) * 100, h: (h / 330) * 100 };
}

const window1 = at(photoEl("win", "p_1"), 395, 60, 180, 120);
const title = at(textEl("title", { rotation: 0 }), 385, 220, 200, 30);
const spineText = at(textEl("spine", { rotation: 90 }), 225, 161, 200, 8);
const backNote = at(textEl("note", { rotation: 0 }), 60, 250, 100, 10);

function covered(kind: AlbumCover["kind"], elements: readonly Element[]): Album {
  const album = smallAlbum({ name: "Cưới An & Minh" });
  return {
    ...album,
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 5 },
    cover: {
      kind,
      spread: { id: "cv", panes: [pane("cvp", "full", elements)] },
      spineMm: 20,
      leafThicknessMm: 1,
      wrapMm: 15,
      basis: BASIS,
      ...(kind === "photo" ? {} : { material: { type: "leather", color: "#6B4630" }, foil: "gold" }),
    },
  };
}

const pdf: CoverExportOptions = {
  format: { kind: "pdf", images: "jpeg" },
  dpi: 150,
  withBleed: true,
  colorSpace: "srgb",
};
const jpg: CoverExportOptions = { ...pdf, format: { kind: "jpg" } };
const tiff16: CoverExportOptions = { ...pdf, format: { kind: "tiff", bits: 16, compression: "lzw" } };

async function failure(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => null,
    (reason: unknown) => reason,
  );
}

/** The fake ports plus `textData`, recording every encoding and every text turned into a file. */
function coverFake(): FakeExport & { deps: CoverExportDeps; encodings: ImageEncoding[]; texts: string[] } {
  const fake = fakeExport();
  const encodings: ImageEncoding[] = [];
  const texts: string[] = [];
  const encode = fake.deps.encoder.encode.bind(fake.deps.encoder);
  const deps: CoverExportDeps = {
    ...fake.deps,
    encoder: {
      ...fake.deps.encoder,
      encode: (raster, encoding, space, dpi, onProgress) => {
        encodings.push(encoding);
        return encode(raster, encoding, space, dpi, onProgress);
      },
    },
    textData: (text) => {
      texts.push(text);
      return new Blob([`\uFEFF${text}`], { type: "text/plain;charset=utf-8" });
    },
  };
  return Object.assign(fake, { deps, encodings, texts });
}

describe("exportCover", () => {
  it("prints the whole sheet with bleed as a one-page PDF named after the album", async () => {
    const fake = coverFake();
    const name = await exportCover(covered("photo", [window1]), pdf, fake.deps, fake.onProgress, fake.cancel);
    expect(name).toBe("Cuoi-An-Minh_bia.pdf");
    expect(fake.log).toEqual([
      "discard rasterizer",
      "warmup p_1",
      "rasterize 0 spread",
      "encode 1",
      "page sheet-1",
      "finish pdf srgb",
      "save Cuoi-An-Minh_bia.pdf application/pdf",
      "stop warmup",
      "discard rasterizer",
    ]);
    expect(fake.pages).toEqual([[{ width: 656, height: 336 }, 3, undefined]]);
    expect(fake.rasterOptions[0]).toMatchObject({ dpi: 150, withBleed: true, part: "spread", depth: 8 });
    expect(fake.progress[0]).toEqual({ done: 0, total: 1 });
    expect(fake.progress.at(-1)).toEqual({ done: 1, total: 1 });
  });

  it("writes a 16-bit TIFF into a folder and returns the folder's name", async () => {
    const fake = coverFake();
    const name = await exportCover(
      covered("photo", []),
      tiff16,
      fake.deps,
      fake.onProgress,
      fake.cancel,
      fake.folder(),
    );
    expect(name).toBe("Tải về/Album_ban-in");
    expect(fake.log).toContain("write Cuoi-An-Minh_bia.tif");
    expect(fake.rasterOptions[0]).toMatchObject({ depth: 16 });
    expect(fake.encodings).toEqual([{ kind: "tiff", bits: 16, compression: "lzw" }]);
  });

  it.each([
    ["the save fails", jpg, "save", undefined, ["discard sheet-1"]],
    ["the PDF cannot be finished", pdf, "finish", undefined, ["abort pdf"]],
    ["it is cancelled while encoding", pdf, undefined, "encode 1", []],
  ] as const)("drops what it made when %s", async (_case, options, failing, cancelAt, cleanup) => {
    const fake = coverFake();
    if (failing) fake.failing.add(failing);
    fake.cancelAt = cancelAt;
    const error = await failure(exportCover(covered("photo", []), options, fake.deps, fake.onProgress, fake.cancel));
    expect(error).toBeInstanceOf(cancelAt ? ExportCancelled : Error);
    for (const line of cleanup) expect(fake.log).toContain(line);
    expect(fake.log.filter((line) => line.startsWith("save ")).length).toBeLessThanOrEqual(failing === "save" ? 1 : 0);
    expect(fake.log.slice(-2)).toEqual(["stop warmup", "discard rasterizer"]);
  });

  it("fails plainly without a cover", async () => {
    const fake = coverFake();
    const error = await failure(exportCover(smallAlbum(), pdf, fake.deps, fake.onProgress, fake.cancel));
    expect(error).toMatchObject({ message: "Album chưa có bìa" });
    expect(fake.log).toEqual([]);
  });
});

describe("exportCoverParts", () => {
  it("bundles the window prints, one plate per part and the cover data sheet of a material cover", async () => {
    const fake = coverFake();
    const album = covered("material", [window1, title, spineText, backNote]);
    const name = await exportCoverParts(album, jpg, fake.deps, COVER_SPEC_TEXTS_VI, fake.onProgress, fake.cancel);
    expect(name).toBe("Cuoi-An-Minh_bia-da.zip");
    expect(fake.log.filter((line) => /^(add|save) /.test(line))).toEqual([
      "add Cuoi-An-Minh_bia_cua-so-1.jpg",
      "add Cuoi-An-Minh_bia_ep-kim-bia-truoc.tif",
      "add Cuoi-An-Minh_bia_ep-kim-gay.tif",
      "add Cuoi-An-Minh_bia_ep-kim-bia-sau.tif",
      "add Cuoi-An-Minh_bia_quy-cach.txt",
      "save Cuoi-An-Minh_bia-da.zip application/zip",
    ]);
    expect(fake.rasterOptions.map((o) => [o.dpi, o.withBleed, o.colorSpace, o.depth])).toEqual([
      [150, false, "srgb", 8],
      [1200, false, "srgb", 8],
      [1200, false, "srgb", 8],
      [1200, false, "srgb", 8],
    ]);
    expect(fake.encodings.slice(1)).toEqual(Array(3).fill({ kind: "tiff", bits: 8, compression: "lzw" }));
    expect(fake.texts).toEqual([coverSpecText(album, COVER_SPEC_TEXTS_VI, "jpg")]);
    expect(fake.progress[0]).toEqual({ done: 0, total: 5 });
    expect(fake.progress.at(-1)).toEqual({ done: 5, total: 5 });
    expect(fake.log.at(-1)).toBe("discard rasterizer");
  });

  it("puts the acrylic print in a PDF of its own size without bleed, and makes no front plate", async () => {
    const fake = coverFake();
    const album = covered("acrylic", [window1, title, spineText]);
    await exportCoverParts(album, pdf, fake.deps, COVER_SPEC_TEXTS_VI, fake.onProgress, fake.cancel);
    expect(fake.pages).toEqual([[{ width: expect.closeTo(306, 9), height: expect.closeTo(306, 9) }, 0, undefined]]);
    expect(fake.log.filter((line) => line.startsWith("add "))).toEqual([
      "add Cuoi-An-Minh_bia_mica.pdf",
      "add Cuoi-An-Minh_bia_ep-kim-gay.tif",
      "add Cuoi-An-Minh_bia_quy-cach.txt",
    ]);
  });

  it("saves nothing when cancelled in its second job, and leaves files already in a folder", async () => {
    const album = covered("material", [window1, title, spineText]);
    const bundled = coverFake();
    bundled.cancelAt = "encode 2";
    const error = await failure(
      exportCoverParts(album, jpg, bundled.deps, COVER_SPEC_TEXTS_VI, bundled.onProgress, bundled.cancel),
    );
    expect(error).toBeInstanceOf(ExportCancelled);
    expect(bundled.log).toContain("abort zip");
    expect(bundled.log.some((line) => line.startsWith("save "))).toBe(false);
    expect(bundled.log.at(-1)).toBe("discard rasterizer");

    const folder = coverFake();
    folder.cancelAt = "encode 2";
    await failure(
      exportCoverParts(album, jpg, folder.deps, COVER_SPEC_TEXTS_VI, folder.onProgress, folder.cancel, folder.folder()),
    );
    expect(folder.log.filter((line) => line.startsWith("write "))).toEqual(["write Cuoi-An-Minh_bia_cua-so-1.jpg"]);
  });

  it("drops an encoded plate that could not be added, and the bundle with it", async () => {
    const fake = coverFake();
    fake.failing.add("add Cuoi-An-Minh_bia_ep-kim-gay.tif");
    const album = covered("material", [title, spineText]);
    const error = await failure(
      exportCoverParts(album, jpg, fake.deps, COVER_SPEC_TEXTS_VI, fake.onProgress, fake.cancel),
    );
    expect(error).toMatchObject({ message: "add Cuoi-An-Minh_bia_ep-kim-gay.tif failed" });
    expect(fake.log).toEqual(expect.arrayContaining(["discard sheet-2", "abort zip"]));
  });

  it("refuses a printed photo cover and an album without cover", async () => {
    const fake = coverFake();
    const photo = await failure(
      exportCoverParts(covered("photo", []), jpg, fake.deps, COVER_SPEC_TEXTS_VI, fake.onProgress, fake.cancel),
    );
    expect(photo).toMatchObject({ message: "Bìa này là bìa in ảnh" });
    const none = await failure(
      exportCoverParts(smallAlbum(), jpg, fake.deps, COVER_SPEC_TEXTS_VI, fake.onProgress, fake.cancel),
    );
    expect(none).toMatchObject({ message: "Album chưa có bìa" });
    expect(fake.log).toEqual([]);
  });
});
