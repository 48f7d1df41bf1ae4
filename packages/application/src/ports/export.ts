import type { Album, OutputColorSpace } from "@quilmora/domain";
import type { WatermarkSpec } from "../brand/studio-brand";
import type { FileData } from "./file-data";
import type { OriginalsWarmup } from "./originals-warmup";

/** What an image encoder is asked for. */
export type ImageEncoding =
  | { readonly kind: "jpeg"; readonly quality: number }
  | { readonly kind: "tiff"; readonly bits: 8 | 16; readonly compression: "none" | "lzw" }
  | { readonly kind: "flate" };

/** A finished file the desktop shell holds instead of the page: its export job and its length in bytes. */
export interface ShellFile {
  readonly nativeJob: string;
  readonly bytes: number;
}

/** Encoded data as the export pipeline passes it on: a blob in the page, or a file kept by the shell. */
export type ExportData = FileData | ShellFile;

export interface EncodedImage {
  readonly width: number;
  readonly height: number;
  readonly encoding: ImageEncoding;
  readonly data: ExportData;
}

/** A mutable flag that long work reads. */
export interface CancelToken {
  cancelled: boolean;
}

export interface RasterizeOptions {
  readonly dpi: number;
  readonly withBleed: boolean;
  readonly part: "spread" | "left" | "right";
  readonly colorSpace: OutputColorSpace;
  readonly depth: 8 | 16;
  readonly cancel?: CancelToken;
  /** A small image of at most this page width, rendered at once instead of in bands. */
  readonly maxWidthPx?: number;
  /** The studio's mark over the whole image; honoured only with `maxWidthPx`, so print never carries it. */
  readonly watermark?: WatermarkSpec;
}

/** A rendered sheet: a band source for print, a canvas for small images; only its encoder looks inside. */
export type Raster = object;

export interface SpreadRasterizer {
  /**
   * A print sheet drawn from originals fails with `unreadableOriginals` (QMR-408) when an original cannot be read,
   * rather than leaving its frames blank or soft.
   */
  rasterize(album: Album, spreadIndex: number, options: RasterizeOptions): Promise<Raster>;
  prefetch?(album: Album, spreadIndex: number, options: RasterizeOptions): void;
  discard?(): void;
}

export interface ImageEncoder {
  /** `onProgress` receives a fraction from 0 to 1 and may throw to cancel. */
  encode(
    raster: Raster,
    encoding: ImageEncoding,
    colorSpace: OutputColorSpace,
    dpi: number,
    onProgress?: (fraction: number) => void,
  ): Promise<EncodedImage>;
  /** Drops an image that was encoded but never delivered, so no temporary file of it stays behind. */
  discard?(image: EncodedImage): Promise<void>;
}

export interface PdfPageMarks {
  readonly crop: boolean;
  /** Fold x positions in mm. */
  readonly fold: readonly number[];
}

export interface PdfBuilder {
  addPage(
    image: EncodedImage,
    sheetMm: { readonly width: number; readonly height: number },
    bleedMm: number,
    marks?: PdfPageMarks,
  ): Promise<void>;
  finish(): Promise<ExportData>;
  /** Drops the document, finished or not, with everything it holds: the export failed or was cancelled. */
  abort?(): Promise<void>;
}

export interface FileBundle {
  add(name: string, data: ExportData): Promise<void>;
  finish(): Promise<ExportData>;
  /** Drops the bundle, finished or not, with everything it holds: the export failed or was cancelled. */
  abort?(): Promise<void>;
}

export interface FileSaver {
  save(name: string, data: ExportData, mimeType: string): Promise<void>;
}

/** Reads originals ahead of the export on the desktop: the photo ids in use order, then stop. */
export interface ExportDeps {
  readonly rasterizer: SpreadRasterizer;
  readonly encoder: ImageEncoder;
  readonly pdf: (colorSpace: OutputColorSpace) => PdfBuilder;
  readonly zip: () => FileBundle;
  readonly saver: FileSaver;
  readonly warmup?: OriginalsWarmup;
}
