import { inflateSync } from "node:zlib";
import { WorkerJobError, type ImageEncoding } from "@quilmora/application";
import { JPEG_EOI, encodeJpegRows, jpegHeader, pngSubFilter, setJpegDpi, TiffWriter } from "@quilmora/codecs";
import { buildIccProfile, setJpegIccProfile } from "@quilmora/color";
import type { Ctx } from "@quilmora/renderer";
import { describe, expect, it, vi } from "vitest";
import { encodeTiffStrips } from "../../../../../packages/codecs/src/testing/tiff-strips";
import type { WorkerLike } from "../workers/watched-worker-pool";
import { EncodeWorkerPool } from "./encode-pool";
import { buffersOf, encodeEncodeTask, type EncodeTask } from "./encode-tasks";
import { CanvasImageEncoder } from "./encoders";

/** Sheet pixel values from sheet coordinates, so a band out of place or a row off by one changes the file. */
const value = (x: number, y: number, c: number) => (x * 7 + y * 13 + c * 50 + ((x * y) % 11)) & 255;

/** An sRGB band source of `rows` per band, with a log of what was rendered. */
function sheet(width: number, height: number, rows: number, log: string[] = []) {
  let top = 0;
  const ctx = {
    getContextAttributes: () => ({ colorSpace: "srgb" }),
    getImageData: (_x: number, y: number, w: number, h: number) => {
      const data = new Uint8ClampedArray(w * h * 4);
      for (let r = 0; r < h; r++)
        for (let x = 0; x < w; x++)
          for (let c = 0; c < 4; c++) data[(r * w + x) * 4 + c] = c === 3 ? 255 : value(x, top + y + r, c);
      return { data };
    },
  } as unknown as Ctx;
  const source = {
    width,
    height,
    closed: false,
    rowsPerBand: (step: number) => Math.max(step, Math.floor(rows / step) * step),
    render(y: number) {
      if (source.failAt === y) throw new Error("canvas lost");
      log.push(`render ${y / source.rowsPerBand(8) + 1}`);
      top = y;
      return ctx;
    },
    failAt: -1,
    close() {
      source.closed = true;
    },
  };
  return source;
}

function sheetRgb(width: number, y0: number, rows: number): Uint8Array {
  const rgb = new Uint8Array(width * rows * 3);
  for (let r = 0; r < rows; r++)
    for (let x = 0; x < width; x++) for (let c = 0; c < 3; c++) rgb[(r * width + x) * 3 + c] = value(x, y0 + r, c);
  return rgb;
}

type Plan = (band: number, worker: FakeWorker) => "answer" | "crash" | "hold";

/** A worker that receives its task as a real transfer (the sender's buffer is detached) and encodes it. */
class FakeWorker implements WorkerLike {
  onmessage: WorkerLike["onmessage"] = null;
  onerror: WorkerLike["onerror"] = null;
  onmessageerror: WorkerLike["onmessageerror"] = null;
  readonly held: (() => void)[] = [];

  constructor(
    private readonly plan: Plan,
    private readonly bandOf: (task: EncodeTask) => number,
  ) {}

  postMessage(data: unknown, transfer: Transferable[]): void {
    const { job, task } = structuredClone(data, { transfer }) as { job: number; task: EncodeTask };
    const band = this.bandOf(task);
    const action = this.plan(band, this);
    const reply = () => {
      const blocks = encodeEncodeTask(task);
      const moved = structuredClone({ job, ok: true, value: blocks }, { transfer: buffersOf(blocks) });
      this.onmessage?.({ data: moved });
    };
    if (action === "crash") setTimeout(() => this.onerror?.({ message: "killed" }));
    else if (action === "hold") this.held.push(reply);
    else setTimeout(reply);
  }

  terminate(): void {}
}

function pool(size: number, plan: Plan, bandOf: (task: EncodeTask) => number) {
  const workers: FakeWorker[] = [];
  const encodePool = new EncodeWorkerPool({
    size,
    create: () => {
      const worker = new FakeWorker(plan, bandOf);
      workers.push(worker);
      return worker;
    },
  });
  return { encodePool, workers };
}

const noYield = async () => undefined;
const JPEG: ImageEncoding = { kind: "jpeg", quality: 0.9 };
const W = 40;
const H = 100;
const ROWS = 8;

function referenceJpeg(quality: number, dpi: number): Uint8Array {
  const head = setJpegDpi(setJpegIccProfile(jpegHeader(W, H, quality), buildIccProfile("srgb")), dpi);
  const parts = [head];
  for (let y = 0; y < H; y += ROWS) {
    const rows = Math.min(ROWS, H - y);
    parts.push(encodeJpegRows(sheetRgb(W, y, rows), W, rows, quality, y / 8, Math.ceil(H / 8)));
  }
  parts.push(JPEG_EOI);
  return new Uint8Array(Buffer.concat(parts));
}

const bytes = async (blob: Blob) => new Uint8Array(await blob.arrayBuffer());
const jpegBand = (task: EncodeTask) => (task.kind === "jpeg" ? task.firstMcuRow + 1 : 0);

describe("CanvasImageEncoder, banded JPEG", () => {
  it("gives the same file when the worker compressing band 7 dies, from the band's copy", async () => {
    const fine = pool(3, () => "answer", jpegBand);
    const undisturbed = await new CanvasImageEncoder({ pool: () => fine.encodePool, yieldToUi: noYield }).encode(
      sheet(W, H, ROWS),
      JPEG,
      "srgb",
      300,
    );
    const killing = pool(3, (band) => (band === 7 ? "crash" : "answer"), jpegBand);
    const source = sheet(W, H, ROWS);
    const rescued = await new CanvasImageEncoder({ pool: () => killing.encodePool, yieldToUi: noYield }).encode(
      source,
      JPEG,
      "srgb",
      300,
    );
    const expected = referenceJpeg(0.9, 300);
    expect(await bytes(undisturbed.data as Blob)).toEqual(expected);
    expect(await bytes(rescued.data as Blob)).toEqual(expected);
    expect(rescued).toMatchObject({ width: W, height: H, encoding: JPEG });
    expect((rescued.data as Blob).type).toBe("image/jpeg");
    expect(killing.workers.length).toBeGreaterThan(fine.workers.length);
    expect(source.closed).toBe(true);
  });

  it("renders band 6 only after band 1 is compressed when 3 workers hold 5 bands", async () => {
    const log: string[] = [];
    const held = pool(
      3,
      (band) => {
        log.push(`queued ${band}`);
        return band === 1 ? "hold" : "answer";
      },
      jpegBand,
    );
    const encoding = new CanvasImageEncoder({ pool: () => held.encodePool, yieldToUi: noYield }).encode(
      sheet(W, 80, ROWS, log),
      JPEG,
      "srgb",
      300,
    );
    // Rendering runs ahead until the window is full, then waits for band 1; a sixth render fails the wait.
    await vi.waitFor(
      () =>
        expect(log.filter((entry) => entry.startsWith("render"))).toEqual([1, 2, 3, 4, 5].map((k) => `render ${k}`)),
      { timeout: 10_000 },
    );
    log.push("band 1 compressed");
    held.workers[0]!.held.shift()!();
    await encoding;
    expect(log.indexOf("render 6")).toBeGreaterThan(log.indexOf("band 1 compressed"));
  });

  it("fails with the lost-band error when a band cannot be rebuilt", async () => {
    const killing = pool(2, () => "crash", jpegBand);
    const task: EncodeTask = {
      kind: "jpeg",
      rgb: sheetRgb(W, 0, 8),
      width: W,
      rows: 8,
      quality: 1,
      firstMcuRow: 0,
      totalMcuRows: 1,
    };
    const error = await killing.encodePool.encode(task).catch((reason: unknown) => reason);
    expect(error).toBeInstanceOf(WorkerJobError);
    expect(error).toMatchObject({ code: "QMR-407", reason: "crash", inputLost: true });
    expect((error as Error).message).toContain(`jpeg, ${W} × 8 px, crash: killed`);
  });

  it("closes the sheet and stops when a band fails or the progress callback cancels", async () => {
    const encoder = new CanvasImageEncoder({
      pool: () => pool(2, () => "answer", jpegBand).encodePool,
      yieldToUi: noYield,
    });
    const broken = sheet(W, H, ROWS);
    broken.failAt = 24;
    await expect(encoder.encode(broken, JPEG, "srgb", 300)).rejects.toThrow("canvas lost");
    expect(broken.closed).toBe(true);

    const log: string[] = [];
    const cancelled = sheet(W, H, ROWS, log);
    const cancel = (fraction: number) => {
      if (fraction > 0.2) throw new Error("cancelled");
    };
    await expect(encoder.encode(cancelled, JPEG, "srgb", 300, cancel)).rejects.toThrow("cancelled");
    expect(cancelled.closed).toBe(true);
    expect(log.length).toBeLessThan(Math.ceil(H / ROWS));
  });
});

describe("CanvasImageEncoder, TIFF and lossless", () => {
  const tiffCases: [string, "none" | "lzw", 8 | 16][] = [
    ["8-bit LZW strips compressed by the pool", "lzw", 8],
    ["8-bit raw strips", "none", 8],
    ["16-bit LZW strips, little-endian before compression", "lzw", 16],
    ["16-bit raw strips, little-endian", "none", 16],
  ];

  it.each(tiffCases)("writes head, %s and tail as a TIFF writer expects", async (_name, compression, bits) => {
    // Wide enough for several strips a band, and a last strip shorter than the others.
    const width = 20_000;
    const height = 37;
    const writer = new TiffWriter({
      width,
      height,
      bitsPerSample: bits,
      compression,
      dpi: 300,
      icc: buildIccProfile("srgb"),
    });
    const rgb8 = sheetRgb(width, 0, height);
    const samples = bits === 16 ? Uint16Array.from(rgb8, (v) => v * 257) : rgb8;
    const strips = encodeTiffStrips(samples, width, height, writer.rowsPerStrip, compression === "lzw");
    strips.forEach((strip) => writer.addStrip(strip.length));
    const { head, tail } = writer.finish();
    const expected = new Uint8Array(Buffer.concat([head, ...strips, tail]));

    const encoder = new CanvasImageEncoder({
      pool: () =>
        pool(
          2,
          () => "answer",
          () => 0,
        ).encodePool,
      yieldToUi: noYield,
    });
    const image = await encoder.encode(
      sheet(width, height, writer.rowsPerStrip * 3),
      { kind: "tiff", bits, compression },
      "srgb",
      300,
    );
    expect((image.data as Blob).type).toBe("image/tiff");
    // Compared as text: a diff of megabytes of numbers takes minutes to print.
    expect(Buffer.from(await bytes(image.data as Blob)).toString("hex")).toBe(Buffer.from(expected).toString("hex"));
  });

  it("deflates Sub-filtered rows for a lossless PDF image", async () => {
    const encoder = new CanvasImageEncoder({ yieldToUi: noYield });
    const image = await encoder.encode(sheet(W, 21, 5), { kind: "flate" }, "srgb", 300);
    const inflated = inflateSync(await bytes(image.data as Blob));
    expect(new Uint8Array(inflated)).toEqual(pngSubFilter(sheetRgb(W, 0, 21), W, 21));
  });
});
