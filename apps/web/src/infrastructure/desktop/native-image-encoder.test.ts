import type { ImageEncoder, ImageEncoding } from "@quilmora/application";
import { AppError } from "@quilmora/application";
import { jpegHeader, setJpegDpi, TiffWriter } from "@quilmora/codecs";
import { buildIccProfile, setJpegIccProfile } from "@quilmora/color";
import type { Ctx } from "@quilmora/renderer";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeNativeExport } from "./fake-native-export.testing";
import { NativeImageEncoder } from "./native-image-encoder";
import { createSlotPool, type SlotPool, type WebViewBridge } from "./slot-pool";

const MIB64 = 64 * 1024 * 1024;

/** A band raster whose bands are flat grey, with a record of what was rendered. */
function bandSource(width: number, height: number, rows: number, float16 = false) {
  const ctx = {
    getContextAttributes: () => ({ colorSpace: "srgb", ...(float16 ? { colorType: "float16" } : {}) }),
    getImageData: (_x: number, _y: number, w: number, h: number) => ({
      data: float16 ? new Uint16Array(w * h * 4).fill(0x3800) : new Uint8ClampedArray(w * h * 4).fill(128),
    }),
  } as unknown as Ctx;
  const source = {
    width,
    height,
    rendered: [] as [number, number, number][],
    closed: false,
    rowsPerBand: (step: number) => Math.max(step, Math.floor(rows / step) * step),
    render(y: number, h: number, max: number) {
      source.rendered.push([y, h, max]);
      return ctx;
    },
    close() {
      source.closed = true;
    },
  };
  return source;
}

async function bodySlots(slots = 2, size = MIB64): Promise<SlotPool> {
  const pool = createSlotPool({ kind: "body", requestSlots: async () => ({ slots, size }) });
  await pool.ready;
  return pool;
}

function pageEncoder() {
  const calls: string[] = [];
  const encoder: ImageEncoder = {
    async encode(raster, encoding) {
      calls.push(encoding.kind);
      return { width: 1, height: 1, encoding, data: new Blob(["page"]) };
    },
  };
  return { encoder, calls };
}

const jpeg: ImageEncoding = { kind: "jpeg", quality: 1 };

async function failure(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => null,
    (reason: unknown) => reason,
  );
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("NativeImageEncoder", () => {
  it("leaves to the page's encoder what the shell cannot take", async () => {
    const page = pageEncoder();
    const shell = fakeNativeExport();
    const pool = await bodySlots();
    const encoder = new NativeImageEncoder(page.encoder, pool, shell, async () => undefined);
    await encoder.encode(bandSource(10, 10, 8), { kind: "flate" }, "srgb", 300);
    await encoder.encode({ width: 10, height: 10 }, jpeg, "srgb", 300);
    await new NativeImageEncoder(page.encoder, createSlotPool(null), shell).encode(
      bandSource(10, 10, 8),
      jpeg,
      "srgb",
      300,
    );
    // 1,200 rows x 7,000 pixels x 8 bytes is 67,200,000: more than a 64 MiB slot.
    await encoder.encode(bandSource(7000, 2400, 1200), jpeg, "srgb", 300);
    vi.stubGlobal("localStorage", { getItem: (key: string) => (key === "qmr.nativeExport" ? "0" : null) });
    await encoder.encode(bandSource(10, 10, 8), jpeg, "srgb", 300);
    expect(page.calls).toEqual(["flate", "jpeg", "jpeg", "jpeg", "jpeg"]);
    expect(shell.calls).toEqual([]);
  });

  it("sends a JPEG sheet as header, colour tables, bands and end marker, and gives the shell file", async () => {
    const shell = fakeNativeExport();
    const source = bandSource(20, 100, 48);
    const progress: number[] = [];
    const encoder = new NativeImageEncoder(pageEncoder().encoder, await bodySlots(), shell, async () => undefined);
    const image = await encoder.encode(source, { kind: "jpeg", quality: 0.9 }, "adobe-rgb", 300, (f) =>
      progress.push(f),
    );
    expect(image).toEqual({
      width: 20,
      height: 100,
      encoding: { kind: "jpeg", quality: 0.9 },
      data: { nativeJob: "job1", bytes: 1234 },
    });
    expect(shell.calls.filter((line) => !line.startsWith("answer"))).toEqual([
      "open jpeg",
      "append job1 0",
      "color job1 u8 8 0",
      "band job1 1 0 48",
      "band job1 2 48 48",
      "band job1 3 96 4",
      "append job1 4",
      "finish job1",
    ]);
    const head = setJpegDpi(setJpegIccProfile(jpegHeader(20, 100, 0.9), buildIccProfile("adobe-rgb")), 300);
    expect(shell.bodies.get("job1 0")).toEqual(head);
    expect(shell.bodies.get("job1 4")).toEqual(Uint8Array.of(0xff, 0xd9));
    // Body slots: each band names its slot and length and carries its bytes.
    expect(shell.bands.map((b) => [b.slot, b.len, b.body?.length])).toEqual([
      [0, 3840, 3840],
      [1, 3840, 3840],
      [0, 320, 320],
    ]);
    expect(source.rendered).toEqual([
      [0, 48, 48],
      [48, 48, 48],
      [96, 4, 48],
    ]);
    expect(progress.every((f, i) => i === 0 || f >= progress[i - 1]!)).toBe(true);
    expect(progress.at(-1)).toBe(1);
    expect(source.closed).toBe(true);
  });

  it("copies bands into shared buffers and sends no body with them", async () => {
    let listener: Parameters<WebViewBridge["addEventListener"]>[1] = () => undefined;
    const bridge = { addEventListener: (_: "sharedbufferreceived", handler: typeof listener) => (listener = handler) };
    const buffer = new ArrayBuffer(4096);
    const pool = createSlotPool({ kind: "shared", bridge, requestSlots: async () => ({ slots: 1, size: 4096 }) });
    listener({ additionalData: { quilmora: "export-slot", slot: 5, size: 4096 }, getBuffer: () => buffer });
    await pool.ready;
    const shell = fakeNativeExport();
    await new NativeImageEncoder(pageEncoder().encoder, pool, shell, async () => undefined).encode(
      bandSource(4, 8, 8, true),
      jpeg,
      "srgb",
      300,
    );
    expect(shell.calls).toContain("color job1 f16 8 1");
    expect(shell.bands).toEqual([{ seq: 1, y: 0, rows: 8, slot: 5, len: 256 }]);
    expect(new Uint16Array(buffer, 0, 128).every((v) => v === 0x3800)).toBe(true);
  });

  it("writes a TIFF sheet's head over its first eight bytes after the tail, from the strip lengths", async () => {
    const shell = fakeNativeExport();
    shell.bandReply = (request) => ({ strips: request.rows === 8 ? [100, 90] : [30] });
    const encoder = new NativeImageEncoder(pageEncoder().encoder, await bodySlots(), shell, async () => undefined);
    // 40,000 pixels wide at 16 bits: 4 rows a strip, bands of 8 rows.
    const tiff: ImageEncoding = { kind: "tiff", bits: 16, compression: "lzw" };
    await encoder.encode(bandSource(40000, 10, 8), tiff, "srgb", 150);
    expect(shell.calls.filter((line) => !line.startsWith("answer"))).toEqual([
      "open tiff",
      "append job1 0",
      "color job1 u8 16 1",
      "band job1 1 0 8",
      "band job1 2 8 2",
      "append job1 3",
      "patch job1 0",
      "finish job1",
    ]);
    const writer = new TiffWriter({
      width: 40000,
      height: 10,
      bitsPerSample: 16,
      compression: "lzw",
      dpi: 150,
      icc: buildIccProfile("srgb"),
    });
    [100, 90, 30].forEach((length) => writer.addStrip(length));
    const { head, tail } = writer.finish();
    expect(shell.bodies.get("job1 0")).toEqual(new Uint8Array(8));
    expect(shell.bodies.get("job1 3")).toEqual(tail);
    expect(shell.bodies.get("job1 patch 0")).toEqual(head);
  });

  it("aborts the job when a TIFF band reply has no strips", async () => {
    const shell = fakeNativeExport();
    shell.bandReply = () => ({ bytes: 5 });
    const encoder = new NativeImageEncoder(pageEncoder().encoder, await bodySlots(), shell, async () => undefined);
    const error = await failure(
      encoder.encode(bandSource(8, 8, 8), { kind: "tiff", bits: 8, compression: "none" }, "srgb", 300),
    );
    expect(error).toBeInstanceOf(AppError);
    expect((error as AppError).code).toBe("QMR-409");
    expect(shell.calls.at(-1)).toBe("abort job1");
  });

  it("waits for the bands in flight after one fails, then aborts with every slot back in the pool", async () => {
    const shell = fakeNativeExport();
    shell.hold = true;
    shell.failing.set("band 2", "disk_full");
    const pool = await bodySlots(3);
    const source = bandSource(8, 40, 8);
    const encoding = new NativeImageEncoder(pageEncoder().encoder, pool, shell, async () => undefined).encode(
      source,
      jpeg,
      "srgb",
      300,
    );
    await vi.waitFor(() => expect(shell.bands.length).toBe(3), { timeout: 30_000 });
    shell.release();
    await vi.waitFor(() => expect(shell.bands.length).toBe(4), { timeout: 30_000 });
    shell.release();
    const error = await failure(encoding);
    expect((error as AppError).code).toBe("QMR-409");
    expect((error as AppError).detail).toContain("ổ đĩa đã đầy");
    const abortAt = shell.calls.indexOf("abort job1");
    expect(abortAt).toBeGreaterThan(shell.calls.indexOf("answer 4"));
    expect(shell.calls).not.toContain("band job1 5 32 8");
    expect(source.closed).toBe(true);
    const slots = await Promise.all([pool.acquire(), pool.acquire(), pool.acquire()]);
    expect(slots.map((s) => s.slot).sort()).toEqual([0, 1, 2]);
  });

  it("passes a cancellation from the progress callback on unchanged after aborting", async () => {
    const shell = fakeNativeExport();
    const cancelled = new Error("Đã huỷ xuất file");
    const encoder = new NativeImageEncoder(pageEncoder().encoder, await bodySlots(), shell, async () => undefined);
    const error = await failure(
      encoder.encode(bandSource(8, 32, 8), jpeg, "srgb", 300, (fraction) => {
        if (fraction > 0.3) throw cancelled;
      }),
    );
    expect(error).toBe(cancelled);
    expect(shell.calls.at(-1)).toBe("abort job1");
  });

  it("discards an undelivered shell sheet by aborting its job, and hands a page blob to the page's encoder", async () => {
    const shell = fakeNativeExport();
    const dropped: unknown[] = [];
    const fallback: ImageEncoder = {
      ...pageEncoder().encoder,
      discard: async (image) => void dropped.push(image.data),
    };
    const encoder = new NativeImageEncoder(fallback, await bodySlots(), shell, async () => undefined);
    const blob = new Blob(["page"]);
    await encoder.discard({ width: 1, height: 1, encoding: jpeg, data: { nativeJob: "sheet-3", bytes: 9 } });
    await encoder.discard({ width: 1, height: 1, encoding: jpeg, data: blob });
    expect(shell.calls).toEqual(["abort sheet-3"]);
    expect(dropped).toEqual([blob]);
  });
});
