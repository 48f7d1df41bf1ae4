import {
  CUSTOM_LAYOUTS_MAX,
  EMPTY_LAYOUT_PREFS,
  type LayoutTemplate,
  type PsdDocument,
  type PsdFontChoice,
  type TextElement,
} from "@quilmora/domain";
import { describe, expect, it, vi } from "vitest";
import { AppError } from "../errors/app-error";
import type { PreparedAsset } from "../personal-assets/personal-asset-schema";
import type { PersonalAssetPreparer, PersonalAssetStore } from "../ports/personal-assets";
import {
  importPsdBatch,
  openPsd,
  savePsdBatchItem,
  type PsdBatchItem,
  type PsdImageDeps,
  type PsdReader,
  type PsdSource,
} from "./psd-import";

const FONTS: PsdFontChoice[] = [
  { family: "Montserrat", kind: "sans", weights: [400, 700], italic: false },
  { family: "Great Vibes", kind: "script", weights: [400], italic: false },
];
const PHOTO = { opaque: 1, clear: 0, flat: null, detail: 40, sharpness: 0.1 };
const ART = { opaque: 0.3, clear: 0.6, flat: null, detail: 40, sharpness: 0.1 };

const layer = (ref: number, over: Partial<PsdDocument["layers"][number]> = {}) => ({
  ref,
  name: `L${ref}`,
  left: 10,
  top: 10,
  width: 400,
  height: 300,
  opacity: 1,
  hidden: false,
  clipping: false,
  content: "pixels" as const,
  smartObject: false,
  ...over,
});

const text = (font: string, color = "#000000") => ({
  value: "Chào",
  font,
  sizePx: 40,
  color,
  align: "left" as const,
  caps: false,
  fauxItalic: false,
  fauxBold: false,
  tracking: 0,
  rotation: 0,
  point: true,
});

const GOOD: PsdDocument = {
  width: 1000,
  height: 1000,
  layers: [
    layer(0, { pixels: PHOTO }),
    layer(1, { name: "logo", left: 600, width: 100, height: 50, pixels: ART }),
    layer(2, { content: "text", text: text("Didot-Bold"), top: 700, height: 60 }),
    layer(3, { name: "  ", left: 800, top: 800, width: 50, height: 50, pixels: ART }),
  ],
};

type Entry = PsdDocument | Error | "never";

/** Opens documents by file name; counts what is open. */
class FakeReader implements PsdReader {
  openCount = 0;
  opened: string[] = [];
  pngs: number[] = [];
  constructor(
    private readonly files: Record<string, Entry>,
    private readonly png: (ref: number) => Blob | null = () => new Blob(["png"]),
  ) {}
  async open(_file: Blob, name: string): Promise<PsdSource> {
    const entry = this.files[name]!;
    if (entry === "never") return new Promise(() => undefined);
    if (entry instanceof Error) throw entry;
    this.openCount++;
    this.opened.push(name);
    return {
      doc: entry,
      layerPng: async (ref) => {
        this.pngs.push(ref);
        return this.png(ref);
      },
      close: () => {
        this.openCount--;
      },
    };
  }
}

function images(fail: (name: string) => boolean = () => false) {
  const put = vi.fn(async (_prepared: PreparedAsset) => "added" as const);
  const preparer: PersonalAssetPreparer = {
    async prepare(data, name) {
      if (fail(name)) throw new Error("quota exceeded");
      const asset = {
        id: name.length.toString(16).padStart(64, "0"),
        name,
        kind: "raster" as const,
        width: 1,
        height: 1,
      };
      return {
        asset: { ...asset, mime: "image/png", bytes: 3, createdAt: 0 },
        file: data as Blob,
        preview: data as Blob,
        thumb: data as Blob,
      };
    },
  };
  const store = { put } as unknown as PersonalAssetStore;
  const deps: PsdImageDeps = { store, preparer, clock: { now: () => 0 } };
  return { deps, put };
}

const input = (name: string) => ({ name, file: new Blob(["x"]) });
const codeOf = (error: unknown) => (error instanceof AppError ? `${error.code} ${error.detail}` : String(error));

describe("openPsd", () => {
  it.each([
    ["no layers", { width: 10, height: 10, layers: [] }],
    ["only an empty layer", { width: 10, height: 10, layers: [layer(0, { width: 0, height: 0 })] }],
  ])("refuses a file with %s, closing it", async (_, doc) => {
    const reader = new FakeReader({ "a.psd": doc });
    await expect(openPsd(reader, new Blob(), "a.psd").catch(codeOf)).resolves.toBe(
      "QMR-215 a.psd: file không có lớp nào (chỉ có ảnh gộp)",
    );
    expect(reader.openCount).toBe(0);
  });

  it.each([
    [
      "keeps an application error",
      new AppError("QMR-215", "a.psd: file hỏng hoặc bị cắt cụt"),
      "QMR-215 a.psd: file hỏng hoặc bị cắt cụt",
    ],
    ["names the file for any other failure", new Error("boom"), "QMR-215 a.psd · boom"],
    ["still tells a memory shortage", new Error("out of memory"), "QMR-203 a.psd · out of memory"],
  ])("%s", async (_, error, expected) => {
    await expect(openPsd(new FakeReader({ "a.psd": error }), new Blob(), "a.psd").catch(codeOf)).resolves.toBe(
      expected,
    );
  });
});

describe("importPsdBatch", () => {
  it("reads every file in turn; a broken one only gives a failed item", async () => {
    const reader = new FakeReader({ "a.psd": GOOD, "b.psd": new Error("bad"), "c.psd": GOOD });
    const progress: unknown[] = [];
    const seen: PsdBatchItem[] = [];
    const result = await importPsdBatch(reader, ["a.psd", "b.psd", "c.psd"].map(input), {
      fonts: FONTS,
      onProgress: (p) => progress.push(p),
      onItem: (item) => seen.push(item),
    });
    expect(result.cancelled).toBe(false);
    expect(result.items.map((item) => [item.index, item.ok])).toEqual([
      [0, true],
      [1, false],
      [2, true],
    ]);
    expect(seen).toEqual(result.items);
    expect(progress).toEqual([
      { done: 0, total: 3, current: "a.psd" },
      { done: 1, total: 3, current: "b.psd" },
      { done: 2, total: 3, current: "c.psd" },
      { done: 3, total: 3, current: null },
    ]);
    const first = result.items[0]!;
    expect(first.ok && first).toMatchObject({
      fileName: "a.psd",
      kind: "page",
      decorCount: 2,
      fontUses: { "Didot-Bold": [2] },
      template: { id: "psd-batch-0", name: "a.psd" },
      report: { photos: 1, texts: 1, decor: 0, skipped: 2, fontsReplaced: [{ from: "Didot-Bold", to: "Montserrat" }] },
    });
    expect(reader.openCount).toBe(0);
    expect(reader.pngs).toEqual([]);
  });

  it("stops at once when aborted during a file, without that file's item", async () => {
    const controller = new AbortController();
    const reader = new FakeReader({ "a.psd": GOOD, "b.psd": "never", "c.psd": GOOD });
    const running = importPsdBatch(reader, ["a.psd", "b.psd", "c.psd"].map(input), {
      fonts: FONTS,
      signal: controller.signal,
      onItem: () => setTimeout(() => controller.abort(), 0),
    });
    const result = await running;
    expect(result.cancelled).toBe(true);
    expect(result.items.map((item) => item.fileName)).toEqual(["a.psd"]);
    expect(reader.opened).toEqual(["a.psd"]);
  });

  it("reads nothing when aborted before it starts", async () => {
    const reader = new FakeReader({ "a.psd": GOOD });
    const result = await importPsdBatch(reader, [input("a.psd")], { fonts: FONTS, signal: AbortSignal.abort() });
    expect(result).toEqual({ items: [], cancelled: true });
  });

  it.each([
    [
      "no usable layer",
      { width: 100, height: 100, layers: [layer(0, { hidden: true })] },
      "QMR-215 a.psd: không có lớp nào dựng được thành ô ảnh, chữ hay khối màu",
    ],
    [
      "a value My layouts cannot hold",
      { ...GOOD, layers: [layer(0, { content: "text", text: text("X", "red") })] },
      "QMR-215 a.psd: elements.0.color: Invalid string: must match pattern /^#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$|^rgba?\\([\\d.,\\s%]+\\)$/",
    ],
  ])("fails a file with %s", async (_, doc, expected) => {
    const { items } = await importPsdBatch(new FakeReader({ "a.psd": doc }), [input("a.psd")], { fonts: FONTS });
    const item = items[0]!;
    expect(item.ok ? "ok" : codeOf(item.error)).toBe(expected);
  });
});

describe("savePsdBatchItem", () => {
  const save = (reader: PsdReader, deps: PsdImageDeps, over: Partial<Parameters<typeof savePsdBatchItem>[2]> = {}) =>
    savePsdBatchItem(reader, input("Cưới.PSD"), {
      id: "u-9",
      name: " Cưới ",
      kind: "spread",
      fonts: FONTS,
      images: deps,
      prefs: EMPTY_LAYOUT_PREFS,
      ...over,
    });

  it("stores the decorations under the file's name and builds the layout with them", async () => {
    const reader = new FakeReader({ "Cưới.PSD": GOOD });
    const { deps, put } = images();
    const progress: [number, number][] = [];
    const saved = await save(reader, deps, { onProgress: (done, total) => progress.push([done, total]) });
    expect(put.mock.calls.map(([prepared]) => prepared.asset.name)).toEqual(["Cưới – logo.png", "Cưới – lớp 3.png"]);
    expect(saved.template).toMatchObject({ id: "u-9", name: "Cưới", kind: "spread" });
    expect(saved.template.elements.filter((e) => e.type === "asset").map((e) => e.id)).toEqual(["u-9-1", "u-9-3"]);
    expect(saved.report).toMatchObject({ decor: 2, skipped: 0 });
    expect(saved.decorFailed).toEqual([]);
    expect(progress).toEqual([
      [0, 2],
      [1, 2],
      [2, 2],
    ]);
    expect(reader.openCount).toBe(0);
  });

  it("collects decorations that fail and still builds the layout without them", async () => {
    const oversized = {
      ...GOOD,
      layers: [...GOOD.layers.slice(0, 3), layer(3, { width: 10_000, height: 9_000, pixels: ART })],
    };
    const doc = { ...oversized, width: 10_000, height: 9_000 };
    const reader = new FakeReader({ "Cưới.PSD": doc });
    const { deps } = images((name) => name.includes("logo"));
    const saved = await save(reader, deps);
    expect(saved.decorFailed.map(codeOf)).toEqual([
      "QMR-204 Cưới – logo · quota exceeded",
      "QMR-209 Cưới – L3: 90 MP > 80 MP",
    ]);
    expect(reader.pngs).toEqual([1]);
    expect(saved.report).toMatchObject({ decor: 0, skipped: 2 });
  });

  it("skips a decoration without pixels", async () => {
    const { deps, put } = images();
    const saved = await save(new FakeReader({ "Cưới.PSD": GOOD }, (ref) => (ref === 1 ? null : new Blob(["p"]))), deps);
    expect(put).toHaveBeenCalledTimes(1);
    expect(saved.report).toMatchObject({ decor: 1, skipped: 1 });
  });

  it("stores nothing for a file whose first build fails", async () => {
    const bad = { ...GOOD, layers: [...GOOD.layers, layer(4, { content: "text", text: text("X", "red") })] };
    const reader = new FakeReader({ "Cưới.PSD": bad });
    const { deps, put } = images();
    await expect(save(reader, deps).catch(codeOf)).resolves.toMatch(/^QMR-215 Cưới\.PSD: elements\.2\.color/);
    expect(put).not.toHaveBeenCalled();
    expect(reader.openCount).toBe(0);
  });

  it("does not even open a file when My layouts are full", async () => {
    const full = {
      ...EMPTY_LAYOUT_PREFS,
      custom: Array.from({ length: CUSTOM_LAYOUTS_MAX }, (_, i) => ({ id: `l${i}` }) as LayoutTemplate),
    };
    const reader = new FakeReader({ "Cưới.PSD": GOOD });
    const { deps, put } = images();
    await expect(save(reader, deps, { prefs: full }).catch(codeOf)).resolves.toBe(
      "QMR-215 Cưới.PSD: Mẫu của tôi đã đủ 300 mẫu. Xoá bớt mẫu cũ rồi lưu lại.",
    );
    expect(reader.opened).toEqual([]);
    expect(put).not.toHaveBeenCalled();
    // Replacing a layout of the same id takes no room.
    await expect(save(reader, deps, { prefs: full, id: "l7" })).resolves.toBeDefined();
  });

  it("applies the chosen fonts to the file font's text blocks", async () => {
    const { deps } = images();
    const saved = await save(new FakeReader({ "Cưới.PSD": GOOD }), deps, { fontMap: { "Didot-Bold": "Great Vibes" } });
    const block = saved.template.elements.find((e): e is TextElement => e.type === "text")!;
    expect([block.font, block.weight]).toEqual(["Great Vibes", 400]);
  });
});
