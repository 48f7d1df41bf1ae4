// Whole files as blobs: the print PDF, the ZIP of sheets, the download. Blobs are parts of other blobs, so a
// multi-gigabyte book is assembled without being copied into memory (the browser may keep the parts on disk).
import type { EncodedImage, ExportData, FileBundle, FileSaver, PdfBuilder, PdfPageMarks } from "@quilmora/application";
import { crc32, PdfWriter, ZipWriter } from "@quilmora/codecs";
import type { OutputColorSpace } from "@quilmora/domain";
import { reportTiming } from "./export-timing";
import { pdfImagePage, pdfMeta } from "./pdf-page";

export const NOT_IN_PAGE_MESSAGE = "Dữ liệu xuất không nằm trong trang";

const blobPart = (bytes: Uint8Array) => bytes as Uint8Array<ArrayBuffer>;

/** Data the page holds; the shell's own files never reach the page's adapters. */
export function inPage(data: ExportData): Blob {
  if (!(data instanceof Blob)) throw new Error(NOT_IN_PAGE_MESSAGE);
  return data;
}

export class BlobPdfBuilder implements PdfBuilder {
  private parts: BlobPart[] = [];
  private readonly writer: PdfWriter<Blob>;

  constructor(colorSpace: OutputColorSpace, title = "Quilmora", created: Date = new Date()) {
    this.writer = new PdfWriter<Blob>(
      (part) => this.parts.push(part instanceof Uint8Array ? blobPart(part) : part.external),
      pdfMeta(colorSpace, title, created),
    );
  }

  async addPage(
    image: EncodedImage,
    sheetMm: { readonly width: number; readonly height: number },
    bleedMm: number,
    marks?: PdfPageMarks,
  ): Promise<void> {
    const data = inPage(image.data);
    this.writer.addImagePage(pdfImagePage(image, [{ external: data, length: data.size }], sheetMm, bleedMm, marks));
  }

  async finish(): Promise<Blob> {
    this.writer.finish();
    const file = new Blob(this.parts, { type: "application/pdf" });
    this.parts = [];
    return file;
  }

  /** Lets go of the pages taken so far. */
  async abort(): Promise<void> {
    this.parts = [];
  }
}

/**
 * The CRC-32 of each blob, read as one stream over all of them: the browser then hands over large runs at once,
 * where a stream per blob pays a round trip to its storage for every preview.
 */
export async function eachBlobCrc32(blobs: readonly Blob[]): Promise<number[]> {
  const sums: number[] = [];
  let index = 0;
  let left = blobs[0]?.size ?? 0;
  let crc = 0;
  // Empty blobs ahead of the next bytes are done before they start.
  const closeEmpty = () => {
    while (index < blobs.length && left === 0) {
      sums.push(crc);
      crc = 0;
      left = blobs[++index]?.size ?? 0;
    }
  };
  closeEmpty();
  const reader = new Blob(blobs as Blob[]).stream().getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    let at = 0;
    while (at < value.length) {
      if (index >= blobs.length) throw new Error("Dữ liệu dài hơn kích thước của nó");
      const take = Math.min(left, value.length - at);
      crc = crc32(value.subarray(at, at + take), crc);
      at += take;
      left -= take;
      closeEmpty();
    }
  }
  if (sums.length !== blobs.length) throw new Error("Dữ liệu ngắn hơn kích thước của nó");
  return sums;
}

/** Entries read in one stream: large enough to pass the per-read cost, small enough to start early. */
const CRC_BATCH_ENTRIES = 64;
const CRC_BATCH_BYTES = 32 * 1024 * 1024;

export interface ZipBundleOptions {
  readonly time?: Date;
  /** The checksums of a run of entries, in order. */
  readonly checksums?: (blobs: readonly Blob[]) => Promise<number[]>;
}

/**
 * Stored entries: the sheets are compressed already. Checksums are read in runs of entries while later ones are
 * added; entries keep the order they were added in, and a failed read fails a later `add` or `finish`.
 */
export class BlobZipBundle implements FileBundle {
  private parts: BlobPart[] = [];
  private readonly writer: ZipWriter;
  private readonly checksums: (blobs: readonly Blob[]) => Promise<number[]>;
  private pending: { name: string; blob: Blob; crc: number | undefined }[] = [];
  private pendingBytes = 0;
  /** The last run placed, or failed; runs are placed one after another. */
  private placed: Promise<void> = Promise.resolve();

  constructor(options: ZipBundleOptions = {}) {
    this.writer = new ZipWriter(options.time ?? new Date());
    this.checksums = options.checksums ?? eachBlobCrc32;
  }

  /** `crc`, when the caller knows it, spares the entry's read. */
  async add(name: string, data: ExportData, crc?: number): Promise<void> {
    const blob = inPage(data);
    this.pending.push({ name, blob, crc });
    if (crc === undefined) this.pendingBytes += blob.size;
    if (this.pending.length >= CRC_BATCH_ENTRIES || this.pendingBytes >= CRC_BATCH_BYTES) {
      // One run is read while the next gathers: wait for the one before before starting another.
      const before = this.placed;
      this.#startRun();
      await before;
    }
  }

  #startRun(): void {
    const run = this.pending;
    this.pending = [];
    this.pendingBytes = 0;
    if (run.length === 0) return;
    const parts = this.parts;
    const unknown = run.filter((entry) => entry.crc === undefined).map((entry) => entry.blob);
    const sums = unknown.length > 0 ? this.checksums(unknown) : Promise.resolve([]);
    sums.catch(() => undefined);
    const placed = this.placed.then(async () => {
      const read = await sums;
      let next = 0;
      for (const { name, blob, crc } of run) {
        parts.push(blobPart(this.writer.addFile(name, blob.size, crc ?? read[next++]!)), blob);
      }
    });
    // Awaited later, by a later `add` or by `finish`; never left to fail unheard meanwhile.
    placed.catch(() => undefined);
    this.placed = placed;
  }

  async finish(): Promise<Blob> {
    this.#startRun();
    await this.placed;
    this.parts.push(blobPart(this.writer.finish()));
    const file = new Blob(this.parts, { type: "application/zip" });
    this.parts = [];
    return file;
  }

  async abort(): Promise<void> {
    this.pending = [];
    this.parts = [];
  }
}

/** Large files take a while before the browser starts saving them. */
export const REVOKE_AFTER_MS = 600_000;

export const downloadSaver: FileSaver = {
  async save(name, data, mimeType) {
    reportTiming(name);
    const blob = new Blob([inPage(data)], { type: mimeType });
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.style.display = "none";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), REVOKE_AFTER_MS);
  },
};

/** UTF-8 text with a byte-order mark, so that Windows Notepad shows Vietnamese correctly. */
export function textData(text: string): Blob {
  return new Blob([`\uFEFF${text}`], { type: "text/plain;charset=utf-8" });
}
