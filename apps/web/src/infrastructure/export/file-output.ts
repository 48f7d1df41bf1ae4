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

/** The CRC-32 of a blob read as a stream, never loaded whole. */
export async function blobCrc32(blob: Blob): Promise<number> {
  let crc = 0;
  const reader = blob.stream().getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return crc;
    crc = crc32(value, crc);
  }
}

/** Entries whose checksums are read at once: each read waits on the browser's storage, so a few overlap. */
const CRC_WINDOW = 8;

/**
 * Stored entries: the sheets are compressed already. An entry's checksum is read while the next ones are added;
 * entries keep the order they were added in, and a failed read fails that `add` or a later one, or `finish`.
 */
export class BlobZipBundle implements FileBundle {
  private parts: BlobPart[] = [];
  private readonly writer: ZipWriter;
  /** The last entry placed, or failed, in order. */
  private placed: Promise<void> = Promise.resolve();
  private readonly reading: Promise<void>[] = [];

  constructor(time: Date = new Date()) {
    this.writer = new ZipWriter(time);
  }

  async add(name: string, data: ExportData): Promise<void> {
    const blob = inPage(data);
    const crc = blobCrc32(blob);
    const parts = this.parts;
    const entry = this.placed.then(async () => {
      const header = this.writer.addFile(name, blob.size, await crc);
      parts.push(blobPart(header), blob);
    });
    // Awaited later, by this or a later `add` or by `finish`; never left to fail unheard meanwhile.
    crc.catch(() => undefined);
    entry.catch(() => undefined);
    this.placed = entry;
    this.reading.push(entry);
    if (this.reading.length >= CRC_WINDOW) await this.reading.shift();
  }

  async finish(): Promise<Blob> {
    this.reading.length = 0;
    await this.placed;
    this.parts.push(blobPart(this.writer.finish()));
    const file = new Blob(this.parts, { type: "application/zip" });
    this.parts = [];
    return file;
  }

  async abort(): Promise<void> {
    this.reading.length = 0;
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
