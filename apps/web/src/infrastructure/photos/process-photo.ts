// One photo's import work: id, true size, capture time, colour space, the 1600 and 512 previews and the quick
// look. A JPEG is never decoded at full size: its size comes from the frame header and it is decoded at the
// eighth-scale just above the preview. Runs in the photo worker, or on the main thread without workers.
import { AppError, type PreviewChecksum, type PreviewChecksums } from "@quilmora/application";
import { crc32 } from "@quilmora/codecs";
import type { PhotoAnalysis, PhotoColor } from "@quilmora/domain";
import {
  HEAD_BYTES,
  detectPhotoColor,
  drawUpright,
  readExifBytes,
  turnedSize,
  uprightSourceOf,
  withAdobeProfile,
} from "@quilmora/renderer";
import { MAX_MEGAPIXELS, readImageHeader, type ImageHeader } from "./image-header";
import { photoIdOfBytes } from "./photo-id";
import { lookAt } from "./quick-look";

/** The preview sizes, long side in pixels, largest first. */
export const THUMB_LEVELS = [1600, 512] as const;
export const PREVIEW_QUALITY = 0.86;
export const UNREADABLE_SIZE_MESSAGE = "Không đọc được kích thước ảnh";

export interface ProcessedPhoto {
  readonly id: string;
  /** As displayed, after the EXIF orientation. */
  readonly width: number;
  readonly height: number;
  /** Capture time from EXIF, ms. */
  readonly takenAt?: number;
  readonly color?: PhotoColor;
  readonly thumbs: { readonly 1600: Blob; readonly 512: Blob };
  /** The previews' CRC-32s, kept beside them so a backup need not read them for these. */
  readonly thumbChecksums?: PreviewChecksums;
  /** The quick look; faces are never searched here. */
  readonly analysis?: PhotoAnalysis;
}

export interface Size {
  readonly width: number;
  readonly height: number;
}

/** Never enlarged; each side at least one pixel. */
export function fitLong(size: Size, side: number): Size {
  const s = Math.min(1, side / Math.max(size.width, size.height));
  return { width: Math.max(1, Math.round(size.width * s)), height: Math.max(1, Math.round(size.height * s)) };
}

/** The smallest eighth-scale decode (as libjpeg rounds it) that is not below the wanted size, per axis. */
export function eighthScale(stored: Size, wanted: Size): Size {
  for (let k = 1; k < 8; k++) {
    const width = Math.ceil((stored.width * k) / 8);
    const height = Math.ceil((stored.height * k) / 8);
    if (width >= wanted.width && height >= wanted.height) return { width, height };
  }
  return stored;
}

function tooLarge(name: string, header: ImageHeader): AppError {
  return new AppError(
    "QMR-203",
    `${name}: ${header.width} x ${header.height} điểm ảnh, quá ${MAX_MEGAPIXELS[header.format]} triệu`,
  );
}

function canvasOf(size: Size): [OffscreenCanvas, OffscreenCanvasRenderingContext2D] {
  const canvas = new OffscreenCanvas(size.width, size.height);
  const ctx = canvas.getContext("2d");
  if (!ctx) throw new Error("trình duyệt không có OffscreenCanvas 2D");
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "high";
  return [canvas, ctx];
}

/**
 * The JPEG at the 1600 level, drawn to its exact size. The decoder scales by eighths; the frame's bitmap keeps its
 * rotation and flip when drawn, so the canvas has the displayed orientation.
 */
async function jpegPreview(data: Uint8Array, stored: Size, swap: boolean, target: Size): Promise<OffscreenCanvas> {
  const [canvas, ctx] = canvasOf(target);
  if (typeof ImageDecoder === "undefined") {
    const bitmap = await createImageBitmap(new Blob([data as Uint8Array<ArrayBuffer>], { type: "image/jpeg" }), {
      resizeWidth: target.width,
      resizeHeight: target.height,
      resizeQuality: "high",
      imageOrientation: "from-image",
    });
    try {
      ctx.drawImage(bitmap, 0, 0, target.width, target.height);
    } finally {
      bitmap.close();
    }
    return canvas;
  }
  const wantedStored = swap ? { width: target.height, height: target.width } : target;
  const desired = eighthScale(stored, wantedStored);
  const decoder = new ImageDecoder({
    data,
    type: "image/jpeg",
    desiredWidth: desired.width,
    desiredHeight: desired.height,
    colorSpaceConversion: "default",
  });
  try {
    const { image } = await decoder.decode({ frameIndex: 0 });
    // Drawn through a bitmap: a frame drawn straight onto a canvas leaves Chromium a converted copy of it in its
    // discardable image cache (some 9 MB a photo, kept up to 512 MiB, freed only under memory pressure).
    let bitmap: ImageBitmap;
    try {
      bitmap = await createImageBitmap(image);
    } finally {
      image.close();
    }
    try {
      ctx.drawImage(bitmap, 0, 0, target.width, target.height);
    } finally {
      bitmap.close();
    }
  } finally {
    decoder.close();
  }
  return canvas;
}

/** A PNG or WebP at the 1600 level: decoded at its stored size without its EXIF chunk, then turned by it here. */
async function otherPreview(file: Blob, bytes: Uint8Array, target: Size): Promise<OffscreenCanvas> {
  const [canvas, ctx] = canvasOf(target);
  const source = await uprightSourceOf(file, bytes);
  const stored = turnedSize(target, source.orientation);
  const bitmap = await createImageBitmap(source.blob, {
    resizeWidth: stored.width,
    resizeHeight: stored.height,
    resizeQuality: "high",
    imageOrientation: "from-image",
  });
  try {
    drawUpright(ctx, bitmap, source.orientation, target);
  } finally {
    bitmap.close();
  }
  return canvas;
}

function shrink(source: OffscreenCanvas, target: Size): OffscreenCanvas {
  const [canvas, ctx] = canvasOf(target);
  ctx.drawImage(source, 0, 0, target.width, target.height);
  return canvas;
}

/** Drawn 1:1 onto a canvas of exactly its own size, so the encoder never scales. */
const encode = (canvas: OffscreenCanvas) => canvas.convertToBlob({ type: "image/jpeg", quality: PREVIEW_QUALITY });

async function checksumOf(preview: Blob): Promise<PreviewChecksum> {
  const bytes = new Uint8Array(await preview.arrayBuffer());
  return { crc: crc32(bytes), bytes: bytes.length };
}

function releaseCanvas(canvas: OffscreenCanvas | undefined): void {
  // Shrinking the canvas gives its pixels back at once instead of at the next collection.
  if (canvas) canvas.width = canvas.height = 0;
}

/** A photo's bytes, already read, with what its file said of them. */
export interface PhotoBytes {
  readonly name: string;
  readonly type: string;
  readonly bytes: ArrayBuffer;
}

export async function processPhotoFile(file: Blob): Promise<ProcessedPhoto> {
  const name = file instanceof File ? file.name : "";
  return processPhotoBytes({ name, type: file.type, bytes: await file.arrayBuffer() }, file);
}

/**
 * A JPEG is worked on from its bytes alone; other formats and untagged Adobe RGB are decoded from a file of them,
 * the one given or one made here.
 */
export async function processPhotoBytes(photo: PhotoBytes, given?: Blob): Promise<ProcessedPhoto> {
  const { name } = photo;
  const bytes = new Uint8Array(photo.bytes);
  const fileOf = () => given ?? new Blob([bytes], { type: photo.type });
  const head = bytes.subarray(0, HEAD_BYTES);
  const [id, exif] = await Promise.all([photoIdOfBytes(bytes), Promise.resolve(readExifBytes(bytes))]);
  const header = readImageHeader(bytes);
  if (!header || !(header.width > 0) || !(header.height > 0)) throw new Error(UNREADABLE_SIZE_MESSAGE);
  if (header.width * header.height > MAX_MEGAPIXELS[header.format] * 1_000_000) throw tooLarge(name, header);

  const jpeg = header.format === "jpeg";
  const color = jpeg
    ? detectPhotoColor(bytes, name, {
        ...(exif.colorSpace !== null ? { colorSpace: exif.colorSpace } : {}),
        ...(exif.interopIndex !== null ? { interopIndex: exif.interopIndex } : {}),
      })
    : undefined;
  const swap = exif.orientation >= 5;
  const shown = swap ? { width: header.height, height: header.width } : header;
  const large = fitLong(shown, THUMB_LEVELS[0]);
  const small = fitLong(large, THUMB_LEVELS[1]);

  let big: OffscreenCanvas | undefined;
  let little: OffscreenCanvas | undefined;
  try {
    if (jpeg) {
      // Untagged Adobe RGB decodes with its profile spliced in, so the previews are not washed out.
      const data = color === "adobe-rgb" ? new Uint8Array(await withAdobeProfile(fileOf(), head).arrayBuffer()) : bytes;
      big = await jpegPreview(data, header, swap, large);
    } else {
      big = await otherPreview(fileOf(), bytes, large);
    }
    little = shrink(big, small);
    const [thumb1600, thumb512] = await Promise.all([encode(big), encode(little)]);
    const [sum1600, sum512] = await Promise.all([checksumOf(thumb1600), checksumOf(thumb512)]);
    let analysis: PhotoAnalysis | null = null;
    try {
      analysis = lookAt(little);
    } catch {
      analysis = null;
    }
    return {
      id,
      width: shown.width,
      height: shown.height,
      ...(exif.takenAt !== null ? { takenAt: exif.takenAt } : {}),
      ...(color ? { color } : {}),
      thumbs: { 1600: thumb1600, 512: thumb512 },
      thumbChecksums: { 1600: sum1600, 512: sum512 },
      ...(analysis ? { analysis } : {}),
    };
  } finally {
    releaseCanvas(big);
    releaseCanvas(little);
  }
}
