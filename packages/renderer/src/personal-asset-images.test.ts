import { describe, expect, it, vi } from "vitest";
import type { Element, Spread } from "@quilmora/domain";
import {
  PersonalAssetImages,
  svgExportSize,
  type PersonalAssetInfo,
  type PersonalAssetSource,
} from "./personal-asset-images";

const bitmap = (tag: string) => ({ tag, width: 1, height: 1, closed: false, close: vi.fn() }) as unknown as ImageBitmap;

function store(infos: PersonalAssetInfo[], files: Record<string, boolean> = {}) {
  let listener = () => {};
  const source: PersonalAssetSource = {
    get: async (id) => infos.find((info) => info.id === id) ?? null,
    data: async (id, which) =>
      which === "preview" || files[id] !== false ? new Blob([`${id}:${which}`], { type: "text/plain" }) : null,
    onChange: (l) => {
      listener = l;
      return () => {};
    },
  };
  return { source, changed: () => listener() };
}

const asset = (assetId: string, w: number): Element =>
  ({ type: "asset", assetId, x: 0, y: 0, w, h: w, rotation: 0 }) as unknown as Element;
const spreadOf = (...elements: Element[]): Spread => ({
  id: "s",
  panes: [{ id: "p", side: "full", layoutId: null, background: { type: "color", color: "#fff" }, elements }],
});

describe("svgExportSize", () => {
  it.each([
    ["a logo needed at 3000 px is re-rendered at 3000", 400, 200, 3000, { width: 3000, height: 1500 }],
    ["20,000 px is capped at 16,000 a side", 1000, 10, 20_000, { width: 16_000, height: 160 }],
    ["a square logo is capped at 40 MP too", 100, 100, 16_000, { width: 6324, height: 6324 }],
  ])("%s", (_case, w, h, px, expected) => {
    expect(svgExportSize(w, h, px)).toEqual(expected);
  });
});

describe("PersonalAssetImages", () => {
  const svg: PersonalAssetInfo = { id: "svg", kind: "svg", width: 400, height: 200, name: "logo.svg" };
  const photo: PersonalAssetInfo = { id: "png", kind: "raster", width: 4000, height: 2000, name: "stamp.png" };

  it("loads each image of a sheet at its need: previews when small, files re-rendered or resized when large", async () => {
    const { source } = store([svg, photo]);
    const renderSvg = vi.fn(async () => bitmap("svg"));
    const decode = vi.fn(async (blob: Blob, _options?: ImageBitmapOptions) => bitmap(await blob.text()));
    const images = new PersonalAssetImages(source, renderSvg, decode);

    const small = await images.forExport(spreadOf(asset("png", 10)), 1000, 500, "spread", false);
    expect((small.get("png")?.source as unknown as { tag: string }).tag).toBe("png:preview");

    const large = await images.forExport(spreadOf(asset("svg", 30), asset("png", 30)), 10_000, 5000, "spread", false);
    expect(renderSvg).toHaveBeenCalledWith("svg:file", 3000, 1500);
    expect(decode).toHaveBeenLastCalledWith(
      expect.any(Blob),
      expect.objectContaining({ resizeWidth: 3000, resizeHeight: 1500 }),
    );
    large.get("png")!.release();
    expect((large.get("png")!.source as unknown as { close: () => void }).close).toHaveBeenCalled();

    const full = await images.forExport(spreadOf(asset("png", 10)), 1000, 500, "spread", true);
    expect((full.get("png")?.source as unknown as { tag: string }).tag).toBe("png:file");
  });

  it("leaves out images that are unknown, missing or fail", async () => {
    const { source } = store([svg, photo], { png: false });
    const images = new PersonalAssetImages(
      source,
      () => Promise.reject(new Error("bad svg")),
      async () => bitmap("x"),
    );
    const loaded = await images.forExport(
      spreadOf(asset("svg", 30), asset("png", 30), asset("nope", 30)),
      10_000,
      5000,
      "spread",
      true,
    );
    expect([...loaded.keys()]).toEqual([]);
  });

  it("keeps 40 screen previews, closing the oldest, and retries missing ones when the store changes", async () => {
    const infos = Array.from({ length: 41 }, (_, i) => ({ ...photo, id: `a${i}` }));
    const { source, changed } = store(infos);
    const images = new PersonalAssetImages(
      source,
      async () => bitmap("svg"),
      async (blob) => bitmap(await blob.text()),
    );
    const redraw = vi.fn();
    const first = await (async () => {
      expect(images.image("a0", 100, redraw)).toBeNull();
      await vi.waitFor(() => expect(images.image("a0", 100, redraw)).not.toBeNull(), { timeout: 30_000 });
      return images.image("a0", 100, redraw)!;
    })();
    for (let i = 1; i <= 40; i++) images.image(`a${i}`, 100, redraw);
    await vi.waitFor(() => expect(redraw).toHaveBeenCalledTimes(41), { timeout: 30_000 });
    expect((first as unknown as { close: () => void }).close).toHaveBeenCalled();

    const failing = new PersonalAssetImages(
      source,
      async () => bitmap("svg"),
      () => Promise.reject(new Error("x")),
    );
    const retry = vi.fn();
    failing.image("a1", 100, retry);
    await new Promise((resolve) => setTimeout(resolve, 0));
    failing.image("a1", 100, retry);
    changed();
    expect(retry).toHaveBeenCalledTimes(1);
  });
});
