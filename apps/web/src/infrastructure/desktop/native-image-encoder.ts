/**
 * The print-sheet encoder inside the shell: the page renders each sheet band by band and reads the pixels back;
 * the shell converts their colour with tables the page sends, compresses the bands (JPEG block rows or TIFF
 * strips) and writes them to disk. The page writes the file's head and tail with its own codec code, so the file
 * is byte for byte the one the page would have written. Whatever the shell cannot take goes to the page's encoder.
 */
import type { EncodedImage, ImageEncoder, ImageEncoding, Raster } from "@quilmora/application";
import { JPEG_EOI, jpegHeader, setJpegDpi, TiffWriter, tiffRowsPerStrip } from "@quilmora/codecs";
import { buildIccProfile, setJpegIccProfile, type BandInputKind } from "@quilmora/color";
import type { OutputColorSpace } from "@quilmora/domain";
import { canvasSpace, isFloat16, readBand } from "@quilmora/renderer";
import { z } from "zod";
import { isBandSource, type BandSource } from "../export/band-source";
import { addTiming, timed } from "../export/export-timing";
import { extractorTables } from "../export/extractor-tables";
import { yieldUi } from "../export/yield-ui";
import { badNativeReply, nativeExportError } from "./desktop-errors";
import {
  isNativeFile,
  nativeExport,
  type BandReply,
  type ExportOpen,
  type NativeExport,
  type NativeFile,
} from "./native-export";
import { nativeExportOn, sharedSlots, type Slot, type SlotPool } from "./slot-pool";

/** Float16 RGBA is the largest band a slot must hold: 8 bytes a pixel. */
const WORST_PIXEL_BYTES = 8;
const SMALL_SLOT_TEXT = "vùng nhớ chung nhỏ hơn một dải";
const stripsSchema = z.array(z.number().int().nonnegative());

function bytesOf(data: ArrayBufferView): Uint8Array {
  return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
}

/** One sheet on its way to the shell. */
interface Sheet {
  readonly source: BandSource;
  readonly bits: 8 | 16;
  readonly rows: number;
  readonly colorSpace: OutputColorSpace;
  readonly onProgress?: (fraction: number) => void;
}

export class NativeImageEncoder implements ImageEncoder {
  constructor(
    private readonly fallback: ImageEncoder,
    private readonly slots: SlotPool = sharedSlots,
    private readonly client: NativeExport = nativeExport,
    private readonly yieldToUi: () => Promise<void> = () => yieldUi(),
  ) {}

  async encode(
    raster: Raster,
    encoding: ImageEncoding,
    colorSpace: OutputColorSpace,
    dpi: number,
    onProgress?: (fraction: number) => void,
  ): Promise<EncodedImage> {
    const pageEncoding = () => this.fallback.encode(raster, encoding, colorSpace, dpi, onProgress);
    if (!isBandSource(raster) || (encoding.kind !== "jpeg" && encoding.kind !== "tiff")) return pageEncoding();
    await this.slots.ready;
    if (!nativeExportOn(this.slots)) return pageEncoding();
    const bits = encoding.kind === "tiff" ? encoding.bits : 8;
    const step = encoding.kind === "jpeg" ? 8 : tiffRowsPerStrip(raster.width, bits);
    const rows = raster.rowsPerBand(step);
    if (rows * raster.width * WORST_PIXEL_BYTES > this.slots.size) return pageEncoding();

    const { width, height } = raster;
    try {
      const sheet: Sheet = { source: raster, bits, rows, colorSpace, onProgress };
      const data =
        encoding.kind === "jpeg"
          ? await this.jpeg(sheet, encoding.quality, dpi)
          : await this.tiff(sheet, encoding.compression, dpi);
      return { width, height, encoding, data };
    } finally {
      raster.close();
    }
  }

  /** A sheet the export never delivered: the shell's temporary file goes, a page blob is the fallback's. */
  async discard(image: EncodedImage): Promise<void> {
    if (isNativeFile(image.data)) await this.client.abort(image.data.nativeJob);
    else await this.fallback.discard?.(image);
  }

  private async jpeg(sheet: Sheet, quality: number, dpi: number): Promise<NativeFile> {
    const { width, height } = sheet.source;
    return this.run({ kind: "jpeg", width, height, quality }, async (job) => {
      const icc = buildIccProfile(sheet.colorSpace);
      const header = setJpegDpi(setJpegIccProfile(jpegHeader(width, height, quality), icc), dpi);
      await this.client.append(job, 0, header);
      const replies = await this.pumpBands(job, sheet);
      await this.client.append(job, replies.length + 1, JPEG_EOI);
      return { nativeJob: job, bytes: await this.client.finish(job) };
    });
  }

  private async tiff(sheet: Sheet, compression: "none" | "lzw", dpi: number): Promise<NativeFile> {
    const { width, height } = sheet.source;
    const bits = sheet.bits;
    const writer = new TiffWriter({
      width,
      height,
      bitsPerSample: bits,
      compression,
      dpi,
      icc: buildIccProfile(sheet.colorSpace),
    });
    const spec: ExportOpen = { kind: "tiff", width, height, bits, compression, rowsPerStrip: writer.rowsPerStrip };
    return this.run(spec, async (job) => {
      // The head's directory offset is known only at the end: its place is kept and patched.
      await this.client.append(job, 0, new Uint8Array(8));
      const replies = await this.pumpBands(job, sheet);
      for (const reply of replies) {
        const strips = stripsSchema.safeParse(reply.strips);
        if (!strips.success) throw badNativeReply("strips");
        strips.data.forEach((length) => writer.addStrip(length));
      }
      const { head, tail } = writer.finish();
      await this.client.append(job, replies.length + 1, tail);
      await this.client.patch(job, 0, head);
      return { nativeJob: job, bytes: await this.client.finish(job) };
    });
  }

  /** Opens the job and runs the body; any failure aborts the job (its temporary file goes with it). */
  private async run(spec: ExportOpen, body: (job: string) => Promise<NativeFile>): Promise<NativeFile> {
    let job: string;
    try {
      job = await this.client.open(spec);
    } catch (error) {
      throw nativeExportError(error);
    }
    try {
      return await body(job);
    } catch (error) {
      await this.client.abort(job);
      throw nativeExportError(error);
    }
  }

  /**
   * Renders, reads and sends the bands in order, never waiting for the shell's answer before rendering the next:
   * at most as many bands are in flight as the pool has slots. The first failure wins; every band already sent is
   * waited for, so all slots are back in the pool when this returns or throws.
   */
  private async pumpBands(job: string, sheet: Sheet): Promise<BandReply[]> {
    const { source, bits, rows, colorSpace, onProgress } = sheet;
    const { width, height } = source;
    const replies: BandReply[] = [];
    const sent: Promise<void>[] = [];
    let failure: { error: unknown } | undefined;
    let submitted = 0;
    let done = 0;
    // The first half moves as bands are rendered and handed over, the second as the shell finishes them.
    const report = () => onProgress?.(Math.min(1, (submitted + done) / (2 * height)));

    for (let y = 0, k = 0; y < height && !failure; y += rows, k++) {
      const h = Math.min(rows, height - y);
      let held: Slot | undefined;
      try {
        const ctx = await timed("dựng hình", () => source.render(y, h, rows));
        const input: BandInputKind = isFloat16(ctx) ? "f16" : "u8";
        if (k === 0) await this.client.color(job, input, bits, extractorTables(canvasSpace(ctx), colorSpace, bits));
        const pixels = await timed("đọc điểm ảnh", () => bytesOf(readBand(ctx, 0, width, h).data));
        held = await timed("chờ nén", () => this.slots.acquire());
        if (pixels.length > this.slots.size) throw badNativeReply(SMALL_SLOT_TEXT);
        held.view?.set(pixels);
        submitted += h;
        report();
        const slot = held;
        held = undefined;
        const index = k;
        const sending = performance.now();
        sent.push(
          this.client
            .band(job, {
              seq: 1 + index,
              y,
              rows: h,
              slot: slot.slot,
              len: pixels.length,
              ...(slot.view ? {} : { body: pixels }),
            })
            .then((reply) => {
              addTiming("vỏ nhận và nén dải", performance.now() - sending);
              replies[index] = reply;
              done += h;
              report();
            })
            .catch((error: unknown) => {
              failure ??= { error };
            })
            .finally(() => this.slots.release(slot.slot)),
        );
        addTiming("gửi dải", performance.now() - sending);
      } catch (error) {
        if (held) this.slots.release(held.slot);
        failure ??= { error };
        break;
      }
      await this.yieldToUi();
    }
    await timed("chờ nén", () => Promise.all(sent));
    if (failure) throw failure.error;
    return replies;
  }
}
