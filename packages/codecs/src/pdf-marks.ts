// Crop and fold marks drawn in the slug around a sheet.
import { isFiniteIn, isPdfSheet } from "./numbers";
import { pdfNumber } from "./pdf-syntax";

export const PDF_SHEET_SIZE_MESSAGE = "Kích thước trang PDF không hợp lệ";
export const PDF_MARKS_MESSAGE = "Dấu cắt PDF không hợp lệ";

export interface PdfMarks {
  /** Extra margin on every side for the marks. */
  readonly slugPt: number;
  readonly crop: boolean;
  readonly lengthPt: number;
  readonly offsetPt: number;
  /** Fold positions measured from the left trim edge. */
  readonly foldXsPt: readonly number[];
}

/** Content operators of the marks for a sheet of width × height points (bleed included). */
export function markOps(width: number, height: number, bleed: number, marks: PdfMarks): string {
  if (!isPdfSheet(width, height, bleed)) throw new Error(PDF_SHEET_SIZE_MESSAGE);
  const trimWidth = width - 2 * bleed;
  const lengths = [marks.slugPt, marks.lengthPt, marks.offsetPt];
  if (!lengths.every((v) => isFiniteIn(v, 0, Infinity))) throw new Error(PDF_MARKS_MESSAGE);
  if (!marks.foldXsPt.every((fold) => isFiniteIn(fold, 0, trimWidth))) throw new Error(PDF_MARKS_MESSAGE);
  const s = marks.slugPt;
  const left = s + bleed;
  const right = s + width - bleed;
  const bottom = s + bleed;
  const top = s + height - bleed;
  const gap = bleed + marks.offsetPt;
  const reach = gap + marks.lengthPt;
  const ops: string[] = ["q 0.25 w 0 0 0 RG"];
  const stroke = (x1: number, y1: number, x2: number, y2: number) =>
    ops.push(`${pdfNumber(x1)} ${pdfNumber(y1)} m ${pdfNumber(x2)} ${pdfNumber(y2)} l S`);
  if (marks.crop) {
    const corners: [number, number, number, number][] = [
      [left, bottom, -1, -1],
      [left, top, -1, 1],
      [right, bottom, 1, -1],
      [right, top, 1, 1],
    ];
    for (const [x, y, sx, sy] of corners) {
      stroke(x + sx * gap, y, x + sx * reach, y);
      stroke(x, y + sy * gap, x, y + sy * reach);
    }
  }
  for (const fold of marks.foldXsPt) {
    const x = left + fold;
    ops.push("[3 2] 0 d");
    stroke(x, top + gap, x, top + reach);
    stroke(x, bottom - gap, x, bottom - reach);
    ops.push("[] 0 d");
  }
  ops.push("Q");
  return ops.join(" ");
}
