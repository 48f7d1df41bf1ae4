// Bundled into a page on the shell's origin by the export-writer test: the page's shell export client next to the
// page's own encoders, both fed by band rasters that draw the same sheet.
import type { EncodedImage, ImageEncoder, ImageEncoding } from "@quilmora/application";
import {
  JPEG_EOI,
  encodeJpegRows,
  jpegHeader,
  setJpegDpi,
  TiffWriter,
  PdfWriter,
  type PdfPart,
} from "@quilmora/codecs";
import { concatBytes } from "../../../packages/codecs/src/testing/memory-source";
import { encodeTiffStrips } from "../../../packages/codecs/src/testing/tiff-strips";
import { buildIccProfile, createRgbExtractor, setJpegIccProfile, type RgbExtractor } from "@quilmora/color";
import type { OutputColorSpace } from "@quilmora/domain";
import { BandRaster } from "../../../packages/renderer/src/band-raster";
import { canvasSpace, isFloat16, readBand } from "../../../packages/renderer/src/color-pipeline";
import type { Ctx } from "../../../packages/renderer/src/types";
import { nativeExport } from "../../../apps/web/src/infrastructure/desktop/native-export";
import { NativeImageEncoder } from "../../../apps/web/src/infrastructure/desktop/native-image-encoder";
import { NativePdfBuilder } from "../../../apps/web/src/infrastructure/desktop/native-pdf-builder";
import { sharedSlots } from "../../../apps/web/src/infrastructure/desktop/slot-pool";
import { pdfImagePage, pdfMeta } from "../../../apps/web/src/infrastructure/export/pdf-page";

export interface SheetCase {
  readonly name: string;
  readonly width: number;
  readonly height: number;
  readonly colorSpace: OutputColorSpace;
  readonly encoding: ImageEncoding;
}

/** A busy sheet: gradients, soft shapes and seeded noise, so every band and strip has detail. */
function noise(seed: number): OffscreenCanvas {
  const canvas = new OffscreenCanvas(97, 89);
  const ctx = canvas.getContext("2d")!;
  const image = ctx.createImageData(97, 89);
  let state = seed;
  for (let i = 0; i < image.data.length; i++) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    image.data[i] = i % 4 === 3 ? 96 : state >>> 24;
  }
  ctx.putImageData(image, 0, 0);
  return canvas;
}

function draw(width: number, height: number, seed: number) {
  const grain = noise(seed);
  return (ctx: Ctx) => {
    const sky = ctx.createLinearGradient(0, 0, width, height);
    sky.addColorStop(0, "rgb(250, 40, 20)");
    sky.addColorStop(0.5, "rgb(20, 200, 90)");
    sky.addColorStop(1, "rgb(30, 60, 240)");
    ctx.fillStyle = sky;
    ctx.fillRect(0, 0, width, height);
    for (let i = 0; i < 12; i++) {
      ctx.fillStyle = `rgba(${(i * 40) % 255}, ${(i * 90) % 255}, ${(i * 150) % 255}, 0.7)`;
      ctx.beginPath();
      ctx.arc(((i * 0.37) % 1) * width, ((i * 0.61) % 1) * height, height / (3 + i), 0, Math.PI * 2);
      ctx.fill();
    }
    ctx.drawImage(grain, width * 0.1, height * 0.1, width * 0.5, height * 0.45);
    ctx.drawImage(grain, width * 0.55, height * 0.5, width * 0.4, height * 0.45);
  };
}

function raster(sheet: SheetCase, seed: number): BandRaster {
  const depth = sheet.encoding.kind === "tiff" ? sheet.encoding.bits : 8;
  return new BandRaster({
    width: sheet.width,
    height: sheet.height,
    space: sheet.colorSpace,
    depth,
    // Several bands a sheet, so that bands travel in parallel and out of order.
    bandPixels: sheet.width * Math.ceil(sheet.height / 5),
    draw: draw(sheet.width, sheet.height, seed),
  });
}

/** The page's own banded encoders: the bytes every shell file must equal. */
function pageEncode(sheet: SheetCase, source: BandRaster, dpi: number): Uint8Array {
  const { width, height, colorSpace, encoding } = sheet;
  if (encoding.kind === "flate") throw new Error("not a print sheet");
  const bits = encoding.kind === "tiff" ? encoding.bits : 8;
  const icc = buildIccProfile(colorSpace);
  const writer =
    encoding.kind === "tiff"
      ? new TiffWriter({ width, height, bitsPerSample: bits, compression: encoding.compression, dpi, icc })
      : undefined;
  const rows = source.rowsPerBand(writer ? writer.rowsPerStrip : 8);
  const parts: Uint8Array[] = [];
  let extract: RgbExtractor | undefined;
  for (let y = 0; y < height; y += rows) {
    const h = Math.min(rows, height - y);
    const ctx = source.render(y, h, rows);
    extract ??= createRgbExtractor(canvasSpace(ctx), colorSpace, bits);
    const data = readBand(ctx, 0, width, h).data;
    const rgb = isFloat16(ctx)
      ? extract({ kind: "f16", bits: new Uint16Array(data.buffer, data.byteOffset, data.byteLength / 2) })
      : extract({ kind: "u8", data: data as Uint8ClampedArray });
    if (writer) {
      for (const strip of encodeTiffStrips(
        rgb,
        width,
        h,
        writer.rowsPerStrip,
        encoding.kind === "tiff" && encoding.compression === "lzw",
      )) {
        writer.addStrip(strip.length);
        parts.push(strip);
      }
    } else if (encoding.kind === "jpeg") {
      parts.push(encodeJpegRows(rgb as Uint8Array, width, h, encoding.quality, y / 8, Math.ceil(height / 8)));
    }
  }
  source.close();
  if (writer) {
    const { head, tail } = writer.finish();
    return concatBytes([head, ...parts, tail]);
  }
  const quality = encoding.kind === "jpeg" ? encoding.quality : 1;
  return concatBytes([setJpegDpi(setJpegIccProfile(jpegHeader(width, height, quality), icc), dpi), ...parts, JPEG_EOI]);
}

const noPageEncoder: ImageEncoder = {
  encode: () => Promise.reject(new Error("the sheet went to the page's encoder")),
};

function base64(bytes: Uint8Array): string {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// Counts the band requests the page has in flight at once, and keeps the colour requests' queries.
let inFlight = 0;
let mostInFlight = 0;
const colorQueries: string[] = [];
const send = window.fetch.bind(window);
window.fetch = async (input, init) => {
  const band = String(input).startsWith("/__desktop/export/band");
  if (String(input).startsWith("/__desktop/export/color")) colorQueries.push(String(input).replace(/job=\w+&/, ""));
  if (band) mostInFlight = Math.max(mostInFlight, ++inFlight);
  try {
    return await send(input, init);
  } finally {
    if (band) inFlight--;
  }
};

const DPI = 300;

/** Each sheet through the shell into the folder under `rel`, and the page's own bytes for it, in base64. */
async function exportSheets(folderId: string, sheets: readonly SheetCase[]) {
  await sharedSlots.ready;
  const encoder = new NativeImageEncoder(noPageEncoder);
  const page: Record<string, string> = {};
  for (const [index, sheet] of sheets.entries()) {
    const image = await encoder.encode(raster(sheet, index + 1), sheet.encoding, sheet.colorSpace, DPI);
    const file = image.data as { nativeJob: string; bytes: number };
    await nativeExport.save(file.nativeJob, folderId, sheet.name);
    page[sheet.name] = base64(pageEncode(sheet, raster(sheet, index + 1), DPI));
  }
  return { page, slots: sharedSlots.count, mostInFlight, colorQueries };
}

/** A PDF of shell-encoded JPEG sheets, assembled by the shell, and the page's own PDF of the same sheets. */
async function exportPdf(folderId: string, sheets: readonly SheetCase[], rel: string) {
  const encoder = new NativeImageEncoder(noPageEncoder);
  const builder = new NativePdfBuilder("srgb", "Quilmora");
  const parts: PdfPart<Uint8Array>[] = [];
  const writer = new PdfWriter<Uint8Array>((part) => parts.push(part), pdfMeta("srgb", "Quilmora"));
  const sheetMm = { width: 203.2, height: 135.47 };
  for (const [index, sheet] of sheets.entries()) {
    const image: EncodedImage = await encoder.encode(raster(sheet, 10 + index), sheet.encoding, "srgb", DPI);
    await builder.addPage(image, sheetMm, 3, { crop: true, fold: [100.2] });
    const bytes = pageEncode(sheet, raster(sheet, 10 + index), DPI);
    const page = pdfImagePage(
      { ...image, data: new Blob([]) },
      [{ external: bytes, length: bytes.length }],
      sheetMm,
      3,
      {
        crop: true,
        fold: [100.2],
      },
    );
    writer.addImagePage(page);
  }
  const file = await builder.finish();
  await nativeExport.save(file.nativeJob, folderId, rel);
  writer.finish();
  return base64(concatBytes(parts.map((part) => (part instanceof Uint8Array ? part : part.external))));
}

Object.assign(window, { qmrExport: { exportSheets, exportPdf } });
