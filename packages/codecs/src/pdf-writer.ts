// Print PDFs in which every page is one full-bleed image. A streaming serializer: it hands its output to a sink
// as parts, text as bytes and image data as references to data held elsewhere, so a whole book never has to be
// in memory; offsets are counted, never read back.
import { latin1 } from "./byte-writer";
import { isIntegerIn, isPdfSheet } from "./numbers";
import { PDF_SHEET_SIZE_MESSAGE, markOps, type PdfMarks } from "./pdf-marks";
import { pdfDate, pdfNumber, pdfTextString } from "./pdf-syntax";

export type PdfPart<E = unknown> = Uint8Array | { readonly external: E; readonly length: number };

export type PdfImageEncoding = { readonly filter: "DCTDecode" } | { readonly filter: "FlateDecode" };

export interface PdfImage<E = unknown> {
  readonly width: number;
  readonly height: number;
  readonly bitsPerComponent: 8 | 16;
  readonly encoding: PdfImageEncoding;
  readonly data: readonly PdfPart<E>[];
}

export interface PdfImagePage<E = unknown> {
  /** The sheet including bleed, in points of 1/72 inch. */
  readonly widthPt: number;
  readonly heightPt: number;
  readonly bleedPt: number;
  readonly image: PdfImage<E>;
  readonly marks?: PdfMarks;
}

export interface PdfMeta {
  readonly title: string;
  /** The output condition's name, such as "sRGB IEC61966-2.1". */
  readonly colorProfileName: string;
  readonly icc: Uint8Array;
  readonly created: Date;
}

export type PdfSink<E = unknown> = (part: PdfPart<E>) => void;

export const PDF_UNWRITTEN_OBJECT_MESSAGE = "Đối tượng PDF chưa được ghi: ";
export const PDF_LOSSLESS_BITS_MESSAGE = "Ảnh không mất dữ liệu trong PDF chỉ nhận 8 bit mỗi kênh";
export const PDF_IMAGE_SIZE_MESSAGE = "Kích thước ảnh PDF không hợp lệ";
export const PDF_BITS_MESSAGE = "Số bit mỗi kênh ảnh PDF không hợp lệ";
export const PDF_PART_LENGTH_MESSAGE = "Độ dài dữ liệu PDF không hợp lệ";

const CATALOG = 1;
const PAGES = 2;
const ICC_STREAM = 3;
const OUTPUT_INTENT = 4;
const INFO = 5;

export class PdfWriter<E = unknown> {
  private position = 0;
  /** Offsets by object number; undefined until the object is written. Number 0 is reserved. */
  private readonly offsets: (number | undefined)[] = [undefined, undefined, undefined, undefined, undefined, undefined];
  private readonly pages: number[] = [];

  constructor(
    private readonly sink: PdfSink<E>,
    meta: PdfMeta,
  ) {
    this.emit(latin1("%PDF-1.6\n%"));
    this.emit(Uint8Array.of(0xe2, 0xe3, 0xcf, 0xd3, 0x0a));
    this.object(CATALOG, `<< /Type /Catalog /Pages ${PAGES} 0 R /OutputIntents [ ${OUTPUT_INTENT} 0 R ] >>`);
    this.stream(ICC_STREAM, "/N 3 /Alternate /DeviceRGB", [meta.icc]);
    const name = meta.colorProfileName.replace(/[()\\]/g, "");
    this.object(
      OUTPUT_INTENT,
      `<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (${name}) /Info (${name}) ` +
        `/DestOutputProfile ${ICC_STREAM} 0 R >>`,
    );
    this.object(
      INFO,
      `<< /Title ${pdfTextString(meta.title)} /Producer (Quilmora) /Creator (Quilmora) ` +
        `/CreationDate ${pdfDate(meta.created)} >>`,
    );
  }

  /** Writes the page's objects; a page refused for its numbers leaves the writer as it was. */
  addImagePage(page: PdfImagePage<E>): void {
    const { widthPt: w, heightPt: h, bleedPt: b, image, marks } = page;
    if (!isPdfSheet(w, h, b)) throw new Error(PDF_SHEET_SIZE_MESSAGE);
    if (!isIntegerIn(image.width, 1, 0x7fffffff) || !isIntegerIn(image.height, 1, 0x7fffffff)) {
      throw new Error(PDF_IMAGE_SIZE_MESSAGE);
    }
    if (image.bitsPerComponent !== 8 && image.bitsPerComponent !== 16) throw new Error(PDF_BITS_MESSAGE);
    // The PNG predictor works on whole pixels of 3 bytes here, so a lossless image has 8 bits a component.
    if (image.encoding.filter === "FlateDecode" && image.bitsPerComponent !== 8) {
      throw new Error(PDF_LOSSLESS_BITS_MESSAGE);
    }
    // External data is only counted, so its length must be a true byte count: the offsets of everything after
    // it depend on it.
    if (!image.data.every((part) => isIntegerIn(part.length, 0, Number.MAX_SAFE_INTEGER))) {
      throw new Error(PDF_PART_LENGTH_MESSAGE);
    }
    const ops = marks ? markOps(w, h, b, marks) : undefined;
    const s = marks ? marks.slugPt : 0;
    const n = pdfNumber;
    let content = `q ${n(w)} 0 0 ${n(h)} ${n(s)} ${n(s)} cm /Im0 Do Q`;
    if (ops) content += " " + ops;

    const imageNumber = this.allocate();
    const contentNumber = this.allocate();
    const pageNumber = this.allocate();

    const filter =
      image.encoding.filter === "DCTDecode"
        ? "/Filter /DCTDecode"
        : `/Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent ${image.bitsPerComponent} ` +
          `/Columns ${image.width} >>`;
    this.stream(
      imageNumber,
      `/Type /XObject /Subtype /Image /Width ${image.width} /Height ${image.height} ` +
        `/ColorSpace [ /ICCBased ${ICC_STREAM} 0 R ] /BitsPerComponent ${image.bitsPerComponent} /Interpolate false ` +
        filter,
      image.data,
    );

    this.stream(contentNumber, "", [latin1(content)]);

    this.object(
      pageNumber,
      `<< /Type /Page /Parent ${PAGES} 0 R /MediaBox [ 0 0 ${n(w + 2 * s)} ${n(h + 2 * s)} ] ` +
        `/BleedBox [ ${n(s)} ${n(s)} ${n(s + w)} ${n(s + h)} ] ` +
        `/TrimBox [ ${n(s + b)} ${n(s + b)} ${n(s + w - b)} ${n(s + h - b)} ] ` +
        `/Resources << /XObject << /Im0 ${imageNumber} 0 R >> >> /Contents ${contentNumber} 0 R >>`,
    );
    this.pages.push(pageNumber);
  }

  /** Writes the page tree, the cross-reference table and the trailer. */
  finish(): void {
    const kids = this.pages.map((p) => `${p} 0 R`).join(" ");
    this.object(PAGES, `<< /Type /Pages /Kids [ ${kids} ] /Count ${this.pages.length} >>`);
    const missing = this.offsets.findIndex((offset, i) => i > 0 && offset === undefined);
    if (missing > 0) throw new Error(PDF_UNWRITTEN_OBJECT_MESSAGE + missing);
    const xref = this.position;
    const count = this.offsets.length;
    let table = `xref\n0 ${count}\n0000000000 65535 f \n`;
    for (let i = 1; i < count; i++) table += `${String(this.offsets[i]).padStart(10, "0")} 00000 n \n`;
    table += `trailer\n<< /Size ${count} /Root ${CATALOG} 0 R /Info ${INFO} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
    this.emit(latin1(table));
  }

  private allocate(): number {
    this.offsets.push(undefined);
    return this.offsets.length - 1;
  }

  private emit(part: PdfPart<E>): void {
    this.position += part.length;
    this.sink(part);
  }

  private object(number: number, body: string): void {
    this.offsets[number] = this.position;
    this.emit(latin1(`${number} 0 obj\n${body}\nendobj\n`));
  }

  private stream(number: number, entries: string, parts: readonly PdfPart<E>[]): void {
    this.offsets[number] = this.position;
    const length = parts.reduce((sum, part) => sum + part.length, 0);
    this.emit(latin1(`${number} 0 obj\n<< ${entries} /Length ${length} >>\nstream\n`));
    for (const part of parts) this.emit(part);
    this.emit(latin1("\nendstream\nendobj\n"));
  }
}
