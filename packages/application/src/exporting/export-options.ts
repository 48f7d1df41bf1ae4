import type { OutputColorSpace, PrintMarks } from "@quilmora/domain";
import type { ImageEncoding } from "../ports/export";

/** JPEG always compresses; TIFF is the uncompressed choice. */
export type PrintFormat =
  | { readonly kind: "pdf"; readonly images: "jpeg" | "lossless" }
  | { readonly kind: "jpg" }
  | { readonly kind: "tiff"; readonly bits: 8 | 16; readonly compression: "none" | "lzw" };

/** Print sheets are encoded at full quality (and so without chroma subsampling). */
export const PRINT_JPEG_QUALITY = 1;

export interface PrintExportOptions {
  readonly format: PrintFormat;
  readonly dpi: number;
  readonly withBleed: boolean;
  readonly colorSpace: OutputColorSpace;
  /** The whole book when absent. */
  readonly spreadIndexes?: readonly number[];
  /** PDF only. */
  readonly marks?: PrintMarks;
  /** File-name pattern of JPEG and TIFF sheets. */
  readonly naming?: string;
}

export interface SocialExportOptions {
  readonly mode: "spread" | "page";
  readonly widthPx: number;
}

export interface ExportProgress {
  /** Sheets finished; fractional while a sheet encodes. */
  readonly done: number;
  readonly total: number;
}

export class ExportCancelled extends Error {
  override readonly name = "ExportCancelled";

  constructor() {
    super("Đã huỷ xuất file");
  }
}

export function encodingFor(format: PrintFormat): ImageEncoding {
  if (format.kind === "tiff") return { kind: "tiff", bits: format.bits, compression: format.compression };
  if (format.kind === "pdf" && format.images === "lossless") return { kind: "flate" };
  return { kind: "jpeg", quality: PRINT_JPEG_QUALITY };
}

/** Size of a sheet as raw pixels, shown before a TIFF export. */
export function uncompressedSheetBytes(widthPx: number, heightPx: number, bits: 8 | 16): number {
  return (widthPx * heightPx * 3 * bits) / 8;
}
