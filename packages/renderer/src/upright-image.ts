// PNG and WebP photos turned upright by their EXIF orientation, as JPEGs are. Chromium applies a PNG's eXIf chunk
// only when it lies ahead of the image data and ignores a WebP's EXIF chunk, so the turn cannot be left to the
// decoder: the chunk is cut out of the bytes the decoder sees, and the orientation read here is drawn on a canvas.
import type { ImageSize } from "@quilmora/domain";
import { exifOfTiff } from "./exif";
import { exifLocationIn, exifLocationOf, type ExifContainer, type ExifLocation } from "./exif-container";

export interface UprightSource {
  /** What the decoder gets: the file itself, or the file without its EXIF chunk. */
  readonly blob: Blob;
  /** The turn left to draw after decoding, 1 to 8; 1 when there is none or the decoder applies it (JPEG). */
  readonly orientation: number;
}

/** The containers whose orientation the page applies itself. */
const SELF_TURNED: readonly ExifContainer[] = ["png", "webp"];
/** The VP8X flag that announces an EXIF chunk. */
const VP8X_EXIF_FLAG = 0x08;
/** RIFF header (12 bytes), VP8X chunk header (8) and its flags byte. */
const WEBP_PATCHED_HEAD = 21;

/** A size as stored or as shown, from the other: quarter turns (orientations 5 to 8) exchange the sides. */
export function turnedSize(size: ImageSize, orientation: number): ImageSize {
  return orientation >= 5 ? { width: size.height, height: size.width } : size;
}

async function withoutChunk(
  blob: Blob,
  container: ExifContainer,
  { start, end }: NonNullable<ExifLocation["chunk"]>,
): Promise<Blob> {
  const rest = blob.slice(end);
  if (container === "png") return new Blob([blob.slice(0, start), rest], { type: blob.type });
  // A WebP states its length in the RIFF header and announces the chunk in its VP8X flags: both follow the cut.
  const head = new Uint8Array(await blob.slice(0, WEBP_PATCHED_HEAD).arrayBuffer());
  const view = new DataView(head.buffer);
  view.setUint32(4, view.getUint32(4, true) - (end - start), true);
  head[20] = head[20]! & ~VP8X_EXIF_FLAG;
  return new Blob([head, blob.slice(WEBP_PATCHED_HEAD, start), rest], { type: blob.type });
}

async function sourceAt(blob: Blob, location: ExifLocation | undefined): Promise<UprightSource> {
  if (!location?.chunk) return { blob, orientation: 1 };
  try {
    return {
      blob: await withoutChunk(blob, location.container, location.chunk),
      orientation: exifOfTiff(location.tiff).orientation,
    };
  } catch {
    return { blob, orientation: 1 };
  }
}

/** What to decode and which turn is left, for a photo file. */
export async function uprightSource(blob: Blob): Promise<UprightSource> {
  return sourceAt(blob, await exifLocationOf(blob, SELF_TURNED));
}

/** The same when the file's bytes are already in memory. */
export function uprightSourceOf(blob: Blob, bytes: Uint8Array): Promise<UprightSource> {
  return sourceAt(blob, exifLocationIn(bytes, SELF_TURNED));
}

/**
 * The canvas transform that draws an image stored with `orientation` upright into `shown` (its size after the
 * turn): [a, b, c, d, e, f] as `setTransform` takes them.
 */
export function uprightTransform(
  orientation: number,
  shown: ImageSize,
): [number, number, number, number, number, number] {
  const { width: w, height: h } = shown;
  switch (orientation) {
    case 2:
      return [-1, 0, 0, 1, w, 0];
    case 3:
      return [-1, 0, 0, -1, w, h];
    case 4:
      return [1, 0, 0, -1, 0, h];
    case 5:
      return [0, 1, 1, 0, 0, 0];
    case 6:
      return [0, 1, -1, 0, w, 0];
    case 7:
      return [0, -1, -1, 0, w, h];
    case 8:
      return [0, -1, 1, 0, 0, h];
    default:
      return [1, 0, 0, 1, 0, 0];
  }
}

interface DrawTarget {
  setTransform(a: number, b: number, c: number, d: number, e: number, f: number): void;
  drawImage(image: CanvasImageSource, x: number, y: number, width: number, height: number): void;
}

/** Draws an image decoded at the stored size of `shown` upright over the whole of `shown`. */
export function drawUpright(ctx: DrawTarget, image: CanvasImageSource, orientation: number, shown: ImageSize): void {
  const stored = turnedSize(shown, orientation);
  ctx.setTransform(...uprightTransform(orientation, shown));
  ctx.drawImage(image, 0, 0, stored.width, stored.height);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
}
