/** The metadata of a print PDF and its full-bleed image pages, in the PDF writer's units. */
import type { EncodedImage, PdfPageMarks } from "@quilmora/application";
import type { PdfImagePage, PdfMeta, PdfPart } from "@quilmora/codecs";
import { buildIccProfile } from "@quilmora/color";
import type { OutputColorSpace } from "@quilmora/domain";

const POINTS_PER_MM = 72 / 25.4;
const SLUG_MM = 10;
const MARK_LENGTH_MM = 5;
const MARK_OFFSET_MM = 1;

export const PDF_TIFF_MESSAGE = "PDF không nhận ảnh TIFF";

const PROFILE_NAMES: Record<OutputColorSpace, string> = {
  srgb: "sRGB IEC61966-2.1",
  "adobe-rgb": "Adobe RGB (1998)",
};

export function pdfMeta(colorSpace: OutputColorSpace, title: string, created: Date = new Date()): PdfMeta {
  return { title, colorProfileName: PROFILE_NAMES[colorSpace], icc: buildIccProfile(colorSpace), created };
}

/** One sheet as a page of its size in points, its image data given as parts. */
export function pdfImagePage<E>(
  image: EncodedImage,
  data: readonly PdfPart<E>[],
  sheetMm: { readonly width: number; readonly height: number },
  bleedMm: number,
  marks?: PdfPageMarks,
): PdfImagePage<E> {
  if (image.encoding.kind === "tiff") throw new Error(PDF_TIFF_MESSAGE);
  return {
    widthPt: sheetMm.width * POINTS_PER_MM,
    heightPt: sheetMm.height * POINTS_PER_MM,
    bleedPt: bleedMm * POINTS_PER_MM,
    image: {
      width: image.width,
      height: image.height,
      bitsPerComponent: 8,
      encoding: image.encoding.kind === "jpeg" ? { filter: "DCTDecode" } : { filter: "FlateDecode" },
      data,
    },
    ...(marks
      ? {
          marks: {
            slugPt: SLUG_MM * POINTS_PER_MM,
            crop: marks.crop,
            lengthPt: MARK_LENGTH_MM * POINTS_PER_MM,
            offsetPt: MARK_OFFSET_MM * POINTS_PER_MM,
            foldXsPt: marks.fold.map((x) => x * POINTS_PER_MM),
          },
        }
      : {}),
  };
}
