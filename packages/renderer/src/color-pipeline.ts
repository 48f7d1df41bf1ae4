// Which canvas a print is rendered on, how its pixels are read back and converted, how a photo's colour space
// is recognised at import, and how an untagged Adobe RGB JPEG is made decodable with the right colours.
import {
  buildIccProfile,
  createRgbaConverter,
  identifyRgbSpace,
  isJpeg,
  isUntaggedAdobeRgb,
  jpegIccPrefix,
  readIccSummary,
  readJpegColorInfo,
  readJpegHeadColor,
  type ExifColorTags,
} from "@quilmora/color";
import type { OutputColorSpace, PhotoColor } from "@quilmora/domain";
import { ctx2d, makeCanvas, settingsOf } from "./canvas";
import type { AnyCanvas, CanvasColorSpace, CanvasSettings, Ctx } from "./types";

/** Pixels per read when a whole canvas is read in bands (16-32 MB). */
export const BAND_PIXELS = 4_000_000;
/** What is read of a photo file for its colour and EXIF. */
export const HEAD_BYTES = 131_072;

export function canvasSpace(ctx: Ctx): CanvasColorSpace {
  return settingsOf(ctx).colorSpace === "display-p3" ? "display-p3" : "srgb";
}

export function isFloat16(ctx: Ctx): boolean {
  return settingsOf(ctx).colorType === "float16";
}

function probe(settings: CanvasSettings, check: (ctx: Ctx) => boolean): boolean {
  try {
    return check(ctx2d(makeCanvas(1, 1), settings));
  } catch {
    return false;
  }
}

let wide: boolean | undefined;
let deep: boolean | undefined;

export function wideCanvasSupported(): boolean {
  wide ??= probe({ colorSpace: "display-p3" }, (ctx) => canvasSpace(ctx) === "display-p3");
  return wide;
}

export function deepCanvasSupported(): boolean {
  deep ??= probe({ colorType: "float16" }, (ctx) => {
    const Half = (globalThis as { Float16Array?: new () => unknown }).Float16Array;
    if (!isFloat16(ctx) || Half === undefined) return false;
    const pixel = ctx.getImageData(0, 0, 1, 1, { pixelFormat: "rgba-float16" } as ImageDataSettings);
    return (pixel.data as unknown) instanceof Half;
  });
  return deep;
}

/** Display P3 holds every Adobe RGB colour a photo brings, before the exact conversion to Adobe RGB. */
export function printCanvasSpace(output: OutputColorSpace): CanvasColorSpace {
  return output === "adobe-rgb" && wideCanvasSupported() ? "display-p3" : "srgb";
}

export function printCanvasSettings(output: OutputColorSpace, depth: 8 | 16, memoryResident = false): CanvasSettings {
  return {
    colorSpace: printCanvasSpace(output),
    ...(depth === 16 && deepCanvasSupported() ? { colorType: "float16" as const } : {}),
    // Frequent reading keeps the pixels in memory: no copy back from graphics memory per band.
    ...(memoryResident ? { willReadFrequently: true } : {}),
  };
}

export function createPrintCanvas(
  width: number,
  height: number,
  output: OutputColorSpace,
  depth: 8 | 16,
  memoryResident = false,
): AnyCanvas {
  const canvas = makeCanvas(width, height);
  ctx2d(canvas, printCanvasSettings(output, depth, memoryResident));
  return canvas;
}

/** Rows [y, y + rows) in the canvas's own space and depth. */
export function readBand(ctx: Ctx, y: number, width: number, rows: number): ImageData {
  const settings = {
    colorSpace: canvasSpace(ctx),
    pixelFormat: isFloat16(ctx) ? "rgba-float16" : "rgba-unorm8",
  } as ImageDataSettings;
  return ctx.getImageData(0, y, width, rows, settings);
}

/** Converts an 8-bit canvas's pixels in place; they are written back in the canvas's space, so untouched. */
export function convertCanvas8(canvas: AnyCanvas, output: OutputColorSpace): void {
  const ctx = ctx2d(canvas);
  const from = canvasSpace(ctx);
  if (from === output) return;
  const convert = createRgbaConverter(from, output);
  const step = Math.max(1, Math.floor(BAND_PIXELS / canvas.width));
  for (let y = 0; y < canvas.height; y += step) {
    const rows = Math.min(step, canvas.height - y);
    const band = ctx.getImageData(0, y, canvas.width, rows, { colorSpace: from });
    convert(band.data);
    ctx.putImageData(band, 0, y);
  }
}

/** The colour of a photo file; undefined when it is no JPEG or cannot be read. */
export function detectPhotoColor(bytes: Uint8Array, fileName = "", tags?: ExifColorTags): PhotoColor | undefined {
  try {
    if (!isJpeg(bytes)) return undefined;
    const info = readJpegColorInfo(bytes);
    if (info.components === 4) return "cmyk";
    if (!info.icc) {
      if (info.components === 1) return "gray";
      const known = tags?.colorSpace !== undefined ? tags : readJpegHeadColor(bytes);
      return isUntaggedAdobeRgb({ ...known, hasIcc: false }, fileName) ? "adobe-rgb" : "srgb";
    }
    const summary = readIccSummary(info.icc);
    if (!summary) return "srgb";
    switch (summary.colorSpace) {
      case "CMYK":
        return "cmyk";
      case "GRAY":
        return "gray";
      case "RGB":
        return identifyRgbSpace(summary) ?? "other-rgb";
      default:
        return "other-rgb";
    }
  } catch {
    return undefined;
  }
}

/**
 * An untagged JPEG with an Adobe RGB profile spliced in after its APP0/APP1 segments: a new blob of the rebuilt
 * prefix and a slice of the original, so the photo's bytes are neither copied nor changed.
 */
export function withAdobeProfile(blob: Blob, head: Uint8Array): Blob {
  const color = readJpegHeadColor(head);
  if (!color || color.hasIcc) return blob;
  const prefix = jpegIccPrefix(head, buildIccProfile("adobe-rgb"));
  if (!prefix) return blob;
  return new Blob([prefix.prefix as Uint8Array<ArrayBuffer>, blob.slice(prefix.resumeAt)], {
    type: blob.type || "image/jpeg",
  });
}

async function bytesOf(blob: Blob): Promise<Uint8Array> {
  return new Uint8Array(await blob.arrayBuffer());
}

/** The blob as the page's decoder should see it: untagged Adobe RGB photos get their profile. */
export async function colorReadyBlob(blob: Blob): Promise<Blob> {
  try {
    const name = typeof File !== "undefined" && blob instanceof File ? blob.name : "";
    let head = await bytesOf(blob.slice(0, HEAD_BYTES));
    let color = readJpegHeadColor(head);
    if (!color || color.hasIcc) return blob;
    // The colour tags or a profile may lie past the head (large maker notes): the whole file decides.
    if (!color.complete && blob.size > head.length) {
      head = await bytesOf(blob);
      color = readJpegHeadColor(head);
      if (!color?.complete || color.hasIcc) return blob;
    }
    return isUntaggedAdobeRgb(color, name) ? withAdobeProfile(blob, head) : blob;
  } catch {
    return blob;
  }
}
