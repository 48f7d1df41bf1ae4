import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { rowsPerBand } from "./band-raster";
import {
  chooseLevel,
  ImageCache,
  originalSize,
  TINTED_PATTERNS_KEPT,
  type NativeDecodeRequest,
  type StoredLevel,
} from "./image-cache";

interface FakeBitmap {
  width: number;
  height: number;
  closed: boolean;
  close(): void;
}

const bitmap = (width: number, height: number): FakeBitmap => ({
  width,
  height,
  closed: false,
  close() {
    this.closed = true;
  },
});

/** A photo store whose blobs carry their size, and a decoder that reads it back. */
function setup(stored: Record<string, [number, number]>, budgetPixels?: number) {
  const lookups: string[] = [];
  const decoded: { source: unknown; options?: ImageBitmapOptions }[] = [];
  const photos = {
    blob: async (id: string, level: StoredLevel) => {
      lookups.push(`${id}|${level}`);
      const size = stored[`${id}|${level}`];
      return size ? new Blob([JSON.stringify(size)]) : null;
    },
  };
  const decode = async (source: unknown, options?: ImageBitmapOptions) => {
    decoded.push({ source, ...(options ? { options } : {}) });
    if (source instanceof Blob) {
      const [w, h] = JSON.parse(await source.text()) as [number, number];
      return bitmap(options?.resizeWidth ?? w, options?.resizeHeight ?? h) as unknown as ImageBitmap;
    }
    const from = source as FakeBitmap;
    return bitmap(from.width, from.height) as unknown as ImageBitmap;
  };
  const urls = { texture: () => undefined, decor: () => undefined, typo: () => undefined };
  const cache = new ImageCache({ photos, urls, decode, ...(budgetPixels ? { budgetPixels } : {}) });
  return { cache, lookups, decoded };
}

describe("choosing sizes", () => {
  it.each([
    [602, 512],
    [603, 1600],
    [1500, 1600],
    [450, 512],
    [2000, 1600],
  ])("serves a need of %d px from level %d", (need, level) => {
    expect(chooseLevel(need)).toBe(level);
  });

  it.each([
    [3900, { full: false, width: 3900, height: 2600 }],
    [5500, { full: true, width: 6000, height: 4000 }],
    [5400, { full: true, width: 6000, height: 4000 }],
  ])("decodes a 6000 × 4000 original for a need of %d px at %o", (need, expected) => {
    expect(originalSize(need, 6000, 4000)).toEqual(expected);
  });

  it.each([
    [8, 7087, 4_000_000, 560],
    [1000, 20_000, 4_000_000, 1000],
    [1, 7087, 2_000_000, 282],
  ])("gives %d-row steps of a %d px wide sheet with %d band pixels %d rows", (step, width, pixels, rows) => {
    expect(rowsPerBand(step, width, pixels)).toBe(rows);
  });
});

describe("ImageCache", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("calls its listeners once for ten previews finishing within 16 ms", async () => {
    const stored = Object.fromEntries(Array.from({ length: 10 }, (_, i) => [`p${i}|512`, [512, 340]]));
    const { cache } = setup(stored as Record<string, [number, number]>);
    const listener = vi.fn();
    cache.onChange(listener);
    for (let i = 0; i < 10; i++) expect(cache.photo(`p${i}`, 300)).toBeNull();
    await vi.advanceTimersByTimeAsync(15);
    expect(listener).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(cache.photo("p3", 300)).toMatchObject({ width: 512 });
  });

  it("remembers a missing preview without asking the store again, until forget", async () => {
    const { cache, lookups } = setup({});
    cache.photo("gone", 300);
    await vi.runAllTimersAsync();
    for (let i = 0; i < 3; i++) expect(cache.photo("gone", 300)).toBeNull();
    expect(lookups).toEqual(["gone|512"]);
    cache.forget("gone");
    cache.photo("gone", 300);
    expect(lookups).toEqual(["gone|512", "gone|512"]);
  });

  it("serves a larger level already held while the right one loads, and shares one load per key", async () => {
    const { cache, lookups } = setup({ "a|1600": [1600, 1067], "a|512": [512, 341] });
    await Promise.all([cache.load("a", 1600), cache.load("a", 1600)]);
    expect(lookups).toEqual(["a|1600"]);
    expect(cache.photo("a", 300)).toMatchObject({ width: 1600 });
  });

  it("closes the oldest previews past its pixel budget, never the one just kept", async () => {
    const { cache } = setup({ "a|512": [100, 100], "b|512": [100, 100], "c|512": [300, 300] }, 20_000);
    const a = (await cache.load("a", 512)) as unknown as FakeBitmap;
    const b = (await cache.load("b", 512)) as unknown as FakeBitmap;
    const c = (await cache.load("c", 512)) as unknown as FakeBitmap;
    expect([a.closed, b.closed, c.closed]).toEqual([true, true, false]);
    expect(cache.pixels).toBe(90_000);
  });

  it("decodes originals at the needed size, and falls back to a copy of the 1600 preview", async () => {
    const { cache, decoded } = setup({ "a|orig": [6000, 4000], "b|1600": [1600, 1067] });
    const resized = await cache.original("a", 3900, 6000, 4000, true);
    expect(resized?.bitmap).toMatchObject({ width: 3900, height: 2600 });
    expect(decoded.at(-1)?.options).toMatchObject({ imageOrientation: "from-image", resizeQuality: "high" });
    const full = await cache.original("a", 5500, 6000, 4000, true);
    expect(full?.bitmap).toMatchObject({ width: 6000, height: 4000 });
    const fallback = await cache.original("b", 3000, 3000, 2000, true);
    expect(fallback).toMatchObject({ owned: true, fromPreview: true, bitmap: { width: 1600 } });
    expect(resized?.fromPreview).toBeUndefined();
    expect((await cache.original("b", 1200, 3000, 2000, false))?.fromPreview).toBeUndefined();
    // The caller owns a copy: closing it leaves the cache's preview intact.
    fallback!.bitmap.close();
    expect(cache.photo("b", 1000)).toMatchObject({ closed: false });
  });

  it("asks the shell's decoder first and decodes in the page when it cannot", async () => {
    const { cache } = setup({ "a|orig": [6000, 4000] });
    const requests: unknown[] = [];
    cache.nativeDecoder = {
      decode: async (request) => {
        requests.push(request);
        return null;
      },
    };
    const result = await cache.original("a", 3900, 6000, 4000, true, { space: "display-p3", untagged: "adobe-rgb" });
    expect(requests).toEqual([{ id: "a", width: 3900, height: 2600, space: "display-p3", untagged: "adobe-rgb" }]);
    expect(result?.bitmap).toMatchObject({ width: 3900, height: 2600 });
    cache.nativeDecoder = { decode: () => Promise.reject(new Error("offline")) };
    expect((await cache.original("a", 3900, 6000, 4000, true))?.bitmap).toMatchObject({ width: 3900 });
  });

  it("asks the shell's decoder for the visible part with a margin, and knows where an answer lies", async () => {
    const { cache } = setup({ "a|orig": [6000, 4000] });
    const requests: NativeDecodeRequest[] = [];
    const answer = (width: number, height: number) => ({ width, height, close() {} }) as unknown as ImageBitmap;
    // A shell that knows no crop answers the whole image.
    const whole = answer(3900, 2600);
    let reply = whole;
    cache.nativeDecoder = {
      decode: async () => null,
      decodeBitmap: async (request) => {
        requests.push(request);
        return reply;
      },
    };
    // The middle third of a 3900 × 2600 decode; the margin stops at the image's edges.
    const visible = { left: 1 / 3, top: 0, right: 2 / 3, bottom: 1 };
    const part = await cache.original("a", 3900, 6000, 4000, true, { visible });
    expect(requests[0]?.crop).toEqual({ x: 1298, y: 0, width: 1304, height: 2600 });
    reply = answer(1304, 2600);
    expect((await cache.original("a", 3900, 6000, 4000, true, { visible }))?.part).toEqual({
      x: 1298,
      y: 0,
      whole: { width: 3900, height: 2600 },
    });
    expect(part).toEqual({ bitmap: whole, owned: true });
    // A part that is all of the image asks for no crop.
    await cache.original("a", 3900, 6000, 4000, true, { visible: { left: 0.0001, top: 0, right: 1, bottom: 0.9999 } });
    expect(requests.at(-1)).not.toHaveProperty("crop");
  });

  it("takes a bitmap the shell's decoder made itself, and its own decoding when there is none", async () => {
    const { cache, decoded } = setup({ "a|orig": [6000, 4000] });
    const made = { width: 3900, height: 2600, close() {} } as unknown as ImageBitmap;
    const decode = async () => {
      throw new Error("the pixels are not asked for when a bitmap can be had");
    };
    cache.nativeDecoder = { decode, decodeBitmap: async () => made };
    expect(await cache.original("a", 3900, 6000, 4000, true)).toEqual({ bitmap: made, owned: true });
    expect(decoded).toEqual([]);
    cache.nativeDecoder = { decode, decodeBitmap: async () => null };
    expect((await cache.original("a", 3900, 6000, 4000, true))?.bitmap).toMatchObject({ width: 3900 });
    expect(decoded).toHaveLength(1);
  });

  it("revokes a tinted pattern's object URL when its image is dropped, the longest unused first, or fails", async () => {
    let made = 0;
    const revoked: string[] = [];
    vi.spyOn(URL, "createObjectURL").mockImplementation(() => `blob:t${made++}`);
    vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => void revoked.push(url));
    /** Loads every pattern but the black-ground one. */
    const newImage = () => {
      const image = { complete: false, naturalWidth: 0 } as HTMLImageElement;
      Object.defineProperty(image, "src", {
        set(url: string) {
          const fails = url === "blob:t0";
          Object.assign(image, { complete: true, naturalWidth: fails ? 0 : 64 });
          queueMicrotask(() => (fails ? image.onerror : image.onload)?.call(image, new Event("load")));
        },
      });
      return image;
    };
    const urls = { texture: () => "/library/textures/p-ke.svg", decor: () => undefined, typo: () => undefined };
    const photos = { blob: async () => null };
    const cache = new ImageCache({ photos, urls, newImage, fetchText: async () => "<svg/>" });
    const tint = (i: number) => ({ ground: `#${i.toString(16).padStart(6, "0").toUpperCase()}`, ink: "#FFFFFF" });
    const draw = (i: number) => cache.preloadTinted([{ id: "p-ke", tint: tint(i) }]);

    await draw(0);
    expect(revoked).toEqual(["blob:t0"]);
    for (let i = 1; i <= TINTED_PATTERNS_KEPT; i++) await draw(i);
    // Pattern 1 drawn again: 2 is now the longest unused.
    await draw(1);
    expect(revoked).toEqual(["blob:t0"]);
    await draw(TINTED_PATTERNS_KEPT + 1);
    expect(revoked).toEqual(["blob:t0", "blob:t2"]);
    expect(cache.texture("p-ke", tint(1))).not.toBeNull();
  });
});
