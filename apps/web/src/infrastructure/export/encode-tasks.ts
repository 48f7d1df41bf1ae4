/** One band's compression, the same in a worker and on the main thread. */
import { encodeJpegRows, lzwEncode, tiffPredict16, tiffPredict8, u16ToLe } from "@quilmora/codecs";
import { z } from "zod";

export type EncodeTask =
  | {
      readonly kind: "jpeg";
      /** 3 bytes a pixel. */
      readonly rgb: Uint8Array;
      readonly width: number;
      readonly rows: number;
      readonly quality: number;
      readonly firstMcuRow: number;
      readonly totalMcuRows: number;
    }
  | {
      readonly kind: "tiff-lzw";
      readonly rgb: Uint8Array | Uint16Array;
      readonly width: number;
      readonly rows: number;
      readonly rowsPerStrip: number;
      readonly bits: 8 | 16;
    };

const size = z.number().int().positive();

export const encodeTaskSchema: z.ZodType<EncodeTask> = z.discriminatedUnion("kind", [
  z.object({
    kind: z.literal("jpeg"),
    rgb: z.instanceof(Uint8Array),
    width: size,
    rows: size,
    quality: z.number().gt(0).lte(1),
    firstMcuRow: z.number().int().nonnegative(),
    totalMcuRows: size,
  }),
  z.object({
    kind: z.literal("tiff-lzw"),
    rgb: z.union([z.instanceof(Uint8Array), z.instanceof(Uint16Array)]),
    width: size,
    rows: size,
    rowsPerStrip: size,
    bits: z.union([z.literal(8), z.literal(16)]),
  }),
]);

export const blocksSchema = z.array(z.instanceof(Uint8Array));

/**
 * JPEG: one block of entropy-coded rows whose restart markers continue the bands before it. TIFF LZW: one block
 * per strip, predicted in place (the task's samples are used up).
 */
export function encodeEncodeTask(task: EncodeTask): Uint8Array[] {
  if (task.kind === "jpeg") {
    const { rgb, width, rows, quality, firstMcuRow, totalMcuRows } = task;
    return [encodeJpegRows(rgb, width, rows, quality, firstMcuRow, totalMcuRows)];
  }
  const { rgb, width, rows, rowsPerStrip } = task;
  const blocks: Uint8Array[] = [];
  const perStrip = width * rowsPerStrip * 3;
  const total = width * rows * 3;
  for (let start = 0; start < total; start += perStrip) {
    const end = Math.min(total, start + perStrip);
    const stripRows = (end - start) / (width * 3);
    if (rgb instanceof Uint16Array) {
      const strip = rgb.subarray(start, end);
      tiffPredict16(strip, width, stripRows);
      blocks.push(lzwEncode(u16ToLe(strip)));
    } else {
      const strip = rgb.subarray(start, end);
      tiffPredict8(strip, width, stripRows);
      blocks.push(lzwEncode(strip));
    }
  }
  return blocks;
}

/** Each distinct buffer once: a transfer list naming one twice is refused. */
export function buffersOf(views: readonly ArrayBufferView[]): ArrayBuffer[] {
  const buffers = new Set<ArrayBuffer>();
  for (const view of views) if (view.buffer instanceof ArrayBuffer) buffers.add(view.buffer);
  return [...buffers];
}
