// The page's own sheet encoder: a sheet is read band by band, converted to the output colour space on the main
// thread and compressed by the encode pool (JPEG block rows, TIFF LZW strips) or here (raw TIFF strips, deflate
// for lossless PDF images). A small image (a canvas) goes through the browser's JPEG encoder in a worker.
import type { EncodedImage, ImageEncoder, ImageEncoding, Raster } from "@quilmora/application";
import { JPEG_EOI, jpegHeader, pngSubFilter, setJpegDpi, TiffWriter, u16ToLe } from "@quilmora/codecs";
import {
  buildIccProfile,
  createRgbExtractorFromTables,
  setJpegIccProfile,
  type RgbExtractor,
  type RgbSpaceId,
} from "@quilmora/color";
import type { OutputColorSpace } from "@quilmora/domain";
import { canvasSpace, convertCanvas8, ctx2d, isFloat16, readBand, type AnyCanvas, type Ctx } from "@quilmora/renderer";
import { isBandSource, type BandSource } from "./band-source";
import { encodePool, type EncodeWorkerPool } from "./encode-pool";
import type { EncodeTask } from "./encode-tasks";
import { extractorTables } from "./extractor-tables";
import { addTiming, timed } from "./export-timing";
import { canvasToJpeg } from "./jpeg-blob-pool";
import { yieldUi } from "./yield-ui";

/** Pixels per band when a whole canvas is read. */
export const CANVAS_BAND_PIXELS = 4_000_000;

function extractorFor(from: RgbSpaceId, to: OutputColorSpace, bits: 8 | 16): RgbExtractor {
  return createRgbExtractorFromTables(extractorTables(from, to, bits));
}

const blobPart = (bytes: Uint8Array) => bytes as Uint8Array<ArrayBuffer>;

export type BandSink = (rgb: Uint8Array | Uint16Array, y: number, rows: number) => void | Promise<void>;

export interface BandLoop {
  readonly raster: BandSource | AnyCanvas;
  /** Rows per band are whole multiples of this. */
  readonly step: number;
  readonly colorSpace: OutputColorSpace;
  readonly bits: 8 | 16;
  readonly onFraction?: (fraction: number) => void;
  readonly yieldToUi?: () => Promise<void>;
}

/** Renders (or reads) each band, converts it to the output space and hands its RGB samples over, in order. */
export async function forEachBand(loop: BandLoop, sink: BandSink): Promise<void> {
  const { raster, step, colorSpace, bits } = loop;
  const { width, height } = raster;
  const banded = isBandSource(raster);
  const rows = banded ? raster.rowsPerBand(step) : Math.max(1, Math.floor(CANVAS_BAND_PIXELS / width / step)) * step;
  const canvasCtx = banded ? null : ctx2d(raster);
  let extract: RgbExtractor | undefined;
  for (let y = 0; y < height; y += rows) {
    const h = Math.min(rows, height - y);
    const ctx: Ctx = canvasCtx ?? (await timed("dựng hình", () => (raster as BandSource).render(y, h, rows)));
    extract ??= extractorFor(canvasSpace(ctx), colorSpace, bits);
    const data = await timed("đọc điểm ảnh", () => readBand(ctx, banded ? 0 : y, width, h).data);
    const rgb = await timed("đổi hệ màu", () =>
      isFloat16(ctx)
        ? extract!({ kind: "f16", bits: new Uint16Array(data.buffer, data.byteOffset, data.byteLength / 2) })
        : extract!({ kind: "u8", data: data as Uint8ClampedArray }),
    );
    await sink(rgb, y, h);
    loop.onFraction?.((y + h) / height);
    await (loop.yieldToUi ?? yieldUi)();
  }
}

export interface CanvasImageEncoderDeps {
  readonly pool?: () => EncodeWorkerPool;
  readonly smallJpeg?: (canvas: AnyCanvas, quality: number, space: "srgb" | "display-p3") => Promise<Blob>;
  readonly yieldToUi?: () => Promise<void>;
}

/**
 * Bands waiting for compression, at most the pool's size plus one: each keeps a copy of its pixels, so that a band
 * lost with its worker can be compressed again on the main thread.
 */
class PendingBands {
  private readonly results: Promise<Blob[]>[] = [];
  private readonly open: { readonly done: Promise<unknown>; settled: boolean }[] = [];
  private failure: { error: unknown } | undefined;

  constructor(
    private readonly pool: EncodeWorkerPool,
    private readonly onEncoded: (rows: number) => void,
  ) {}

  async add(task: EncodeTask): Promise<void> {
    this.check();
    const copy = task.rgb.slice();
    // Each block becomes a blob at once, which the browser may keep on disk.
    const result = this.pool
      .encode(task, () => ({ ...task, rgb: copy }) as EncodeTask)
      .then((blocks) => blocks.map((block) => new Blob([blobPart(block)])));
    const entry = { done: result, settled: false };
    result.then(
      () => {
        entry.settled = true;
        try {
          this.onEncoded(task.rows);
        } catch (error) {
          this.failure ??= { error };
        }
      },
      (error: unknown) => {
        entry.settled = true;
        this.failure ??= { error };
      },
    );
    this.results.push(result);
    this.open.push(entry);
    const limit = this.pool.size + 1;
    for (;;) {
      const waiting = this.open.filter((candidate) => !candidate.settled);
      if (waiting.length <= limit) break;
      await timed("chờ nén", () => waiting[0]!.done.catch(() => undefined));
    }
    this.check();
  }

  /** Every band's blocks in band order; the first failure (or a cancel from progress) wins. */
  async all(): Promise<Blob[]> {
    const settled = await Promise.allSettled(this.results);
    this.check();
    return settled.flatMap((outcome) => (outcome as PromiseFulfilledResult<Blob[]>).value);
  }

  /** Lets the bands already queued finish without anyone waiting. */
  abandon(): void {
    for (const result of this.results) result.catch(() => undefined);
  }

  private check(): void {
    if (this.failure) throw this.failure.error;
  }
}

export class CanvasImageEncoder implements ImageEncoder {
  private readonly pool: () => EncodeWorkerPool;
  private readonly smallJpeg: NonNullable<CanvasImageEncoderDeps["smallJpeg"]>;
  private readonly yieldToUi: () => Promise<void>;

  constructor(deps: CanvasImageEncoderDeps = {}) {
    this.pool = deps.pool ?? encodePool;
    this.smallJpeg = deps.smallJpeg ?? ((canvas, quality, space) => canvasToJpeg(canvas, quality, space));
    this.yieldToUi = deps.yieldToUi ?? (() => yieldUi());
  }

  async encode(
    raster: Raster,
    encoding: ImageEncoding,
    colorSpace: OutputColorSpace,
    dpi: number,
    onProgress?: (fraction: number) => void,
  ): Promise<EncodedImage> {
    const sheet = raster as BandSource | AnyCanvas;
    try {
      const { width, height } = sheet;
      let data: Blob;
      if (encoding.kind === "jpeg") {
        data = isBandSource(sheet)
          ? await this.bandedJpeg(sheet, encoding.quality, colorSpace, dpi, onProgress)
          : await this.canvasJpeg(sheet, encoding.quality, colorSpace, dpi);
      } else if (encoding.kind === "tiff") {
        data = await this.tiff(sheet, encoding.bits, encoding.compression, colorSpace, dpi, onProgress);
      } else {
        data = await this.lossless(sheet, colorSpace, onProgress);
      }
      return { width, height, encoding, data };
    } finally {
      // The sheet's originals go before the next sheet, whatever happened.
      if (isBandSource(sheet)) sheet.close();
    }
  }

  private async bandedJpeg(
    sheet: BandSource,
    quality: number,
    colorSpace: OutputColorSpace,
    dpi: number,
    onProgress?: (fraction: number) => void,
  ): Promise<Blob> {
    const { width, height } = sheet;
    const header = setJpegDpi(setJpegIccProfile(jpegHeader(width, height, quality), buildIccProfile(colorSpace)), dpi);
    const totalMcuRows = Math.ceil(height / 8);
    let encoded = 0;
    const pending = new PendingBands(this.pool(), (rows) => {
      encoded += rows;
      onProgress?.(0.5 + (0.5 * encoded) / height);
    });
    try {
      await forEachBand(
        {
          raster: sheet,
          step: 8,
          colorSpace,
          bits: 8,
          onFraction: (f) => onProgress?.(0.5 * f),
          yieldToUi: this.yieldToUi,
        },
        (rgb, y, rows) =>
          pending.add({ kind: "jpeg", rgb: rgb as Uint8Array, width, rows, quality, firstMcuRow: y / 8, totalMcuRows }),
      );
      const bands = await pending.all();
      return new Blob([blobPart(header), ...bands, blobPart(JPEG_EOI)], { type: "image/jpeg" });
    } catch (error) {
      pending.abandon();
      throw error;
    }
  }

  private async canvasJpeg(
    canvas: AnyCanvas,
    quality: number,
    colorSpace: OutputColorSpace,
    dpi: number,
  ): Promise<Blob> {
    const space = canvasSpace(ctx2d(canvas));
    await timed("đổi hệ màu", () => convertCanvas8(canvas, colorSpace));
    const blob = await timed("mã hoá JPEG", () => this.smallJpeg(canvas, quality, space));
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const tagged = setJpegDpi(setJpegIccProfile(bytes, buildIccProfile(colorSpace)), dpi);
    return new Blob([blobPart(tagged)], { type: "image/jpeg" });
  }

  private async tiff(
    sheet: BandSource | AnyCanvas,
    bits: 8 | 16,
    compression: "none" | "lzw",
    colorSpace: OutputColorSpace,
    dpi: number,
    onProgress?: (fraction: number) => void,
  ): Promise<Blob> {
    const { width, height } = sheet;
    const writer = new TiffWriter({
      width,
      height,
      bitsPerSample: bits,
      compression,
      dpi,
      icc: buildIccProfile(colorSpace),
    });
    const rowsPerStrip = writer.rowsPerStrip;
    const loop = { raster: sheet, step: rowsPerStrip, colorSpace, bits, yieldToUi: this.yieldToUi };
    let strips: Blob[];
    if (compression === "lzw") {
      let encoded = 0;
      const pending = new PendingBands(this.pool(), (rows) => {
        encoded += rows;
        onProgress?.(0.5 + (0.5 * encoded) / height);
      });
      try {
        await forEachBand({ ...loop, onFraction: (f) => onProgress?.(0.5 * f) }, (rgb, _y, rows) =>
          pending.add({ kind: "tiff-lzw", rgb, width, rows, rowsPerStrip, bits }),
        );
        strips = await pending.all();
      } catch (error) {
        pending.abandon();
        throw error;
      }
    } else {
      strips = [];
      await forEachBand({ ...loop, onFraction: onProgress }, (rgb, _y, rows) => {
        const perStrip = width * rowsPerStrip * 3;
        const total = width * rows * 3;
        for (let start = 0; start < total; start += perStrip) {
          const end = Math.min(total, start + perStrip);
          const samples = rgb.subarray(start, end);
          const bytes = samples instanceof Uint16Array ? u16ToLe(samples) : samples;
          strips.push(new Blob([blobPart(bytes)]));
        }
      });
    }
    for (const strip of strips) writer.addStrip(strip.size);
    const { head, tail } = writer.finish();
    return new Blob([blobPart(head), ...strips, blobPart(tail)], { type: "image/tiff" });
  }

  /** The image stream of a lossless PDF page: PNG Sub filtered rows through the browser's zlib compression. */
  private async lossless(
    sheet: BandSource | AnyCanvas,
    colorSpace: OutputColorSpace,
    onProgress?: (fraction: number) => void,
  ): Promise<Blob> {
    const stream = new CompressionStream("deflate");
    const writer = stream.writable.getWriter();
    const output = new Response(stream.readable).blob();
    try {
      await forEachBand(
        { raster: sheet, step: 1, colorSpace, bits: 8, onFraction: onProgress, yieldToUi: this.yieldToUi },
        async (rgb, _y, rows) => {
          const start = performance.now();
          await writer.write(blobPart(pngSubFilter(rgb as Uint8Array, sheet.width, rows)));
          addTiming("nén ảnh", performance.now() - start);
        },
      );
      await writer.close();
    } catch (error) {
      await writer.abort(error).catch(() => undefined);
      await output.catch(() => undefined);
      throw error;
    }
    return output;
  }
}
