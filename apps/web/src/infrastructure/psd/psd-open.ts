// Opening one design file's bytes: header checks, the layer tree without pixels, then each layer decoded on
// its own when measured or stored. Runs in the PSD worker and, for tests, under Node.
import {
  AppError,
  ASSET_LIMITS,
  checkPsdFile,
  checkPsdHeader,
  PSD_BROKEN_REASON,
  PSD_HEADER_BYTES,
  type PsdSource,
} from "@quilmora/application";
import { getLayerImageData, initializeCanvas, readPsd, type Layer, type PixelData, type Psd } from "ag-psd";
import { pixelStats, psdToDocument } from "./psd-document";

/** 8-bit RGBA, row by row. */
export interface RgbaImage {
  readonly width: number;
  readonly height: number;
  readonly data: Uint8ClampedArray;
}

export type PngEncoder = (image: RgbaImage) => Promise<Blob>;

/** Larger layers are not decoded for measuring: the conversion then judges them by name and size. */
export const PSD_MEASURE_MAX_PIXELS = 100_000_000;

let dataOnly = false;

/** Decoded layers become plain arrays: no canvas exists in a worker or under Node, and none is needed. */
function ensureDataOnlyImages(): void {
  if (dataOnly) return;
  initializeCanvas(
    () => {
      throw new Error("no canvas here");
    },
    (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }) as ImageData,
  );
  dataOnly = true;
}

/** A memory shortage stays one; every other failure to parse means the bytes are not a whole PSD file. */
function isMemoryShortage(error: unknown): boolean {
  return error instanceof RangeError && /allocation failed|out of memory/i.test(error.message);
}

function parse(bytes: Uint8Array, name: string): Psd {
  try {
    return readPsd(bytes, {
      useRawData: true,
      skipCompositeImageData: true,
      skipThumbnail: true,
      useRawThumbnail: true,
      skipLinkedFilesData: true,
      // Nothing the conversion uses lives there; the resources the layers need are read regardless.
      imageResourcesWhitelist: [],
    });
  } catch (error) {
    if (isMemoryShortage(error)) throw error;
    const message = error instanceof Error ? error.message : String(error);
    throw new AppError("QMR-215", `${name}: ${PSD_BROKEN_REASON}${message ? ` · ${message}` : ""}`, { cause: error });
  }
}

function to8Bit(image: PixelData): Uint8ClampedArray {
  const { data } = image;
  if (data instanceof Uint8ClampedArray) return data;
  if (data instanceof Uint8Array) return new Uint8ClampedArray(data.buffer, data.byteOffset, data.length);
  const scale = data instanceof Uint16Array ? 1 / 257 : 255;
  const out = new Uint8ClampedArray(data.length);
  for (let i = 0; i < data.length; i++) out[i] = data[i]! * scale;
  return out;
}

/** The part of a decoded layer inside the page, where the layout places it. */
function cropToPage(layer: Layer, image: PixelData, page: { width: number; height: number }): RgbaImage | null {
  const data = to8Bit(image);
  const layerLeft = layer.left ?? 0;
  const layerTop = layer.top ?? 0;
  const left = Math.max(0, -layerLeft);
  const top = Math.max(0, -layerTop);
  const right = Math.min(image.width, page.width - layerLeft);
  const bottom = Math.min(image.height, page.height - layerTop);
  if (right <= left || bottom <= top) return null;
  if (left === 0 && top === 0 && right === image.width && bottom === image.height) {
    return { width: image.width, height: image.height, data };
  }
  const width = right - left;
  const out = new Uint8ClampedArray(width * (bottom - top) * 4);
  for (let y = top; y < bottom; y++) {
    const from = (y * image.width + left) * 4;
    out.set(data.subarray(from, from + width * 4), (y - top) * width * 4);
  }
  return { width, height: bottom - top, data: out };
}

/** Pixels of the layer's whole bounds, on the page or not: what decoding it costs. */
const layerArea = (layer: Layer) => ((layer.right ?? 0) - (layer.left ?? 0)) * ((layer.bottom ?? 0) - (layer.top ?? 0));

function decode(layer: Layer): PixelData | undefined {
  const image = getLayerImageData(layer);
  return image && image.width > 0 && image.height > 0 ? image : undefined;
}

type Detachable = ArrayBufferLike & { transfer?: (length: number) => ArrayBuffer };

/**
 * Frees decoded pixels now instead of at the next garbage collection, which in a worker may come only after
 * several 100 MB layers have piled up. Detaching the buffer releases its memory at once; where the runtime
 * cannot detach, the collector still frees it.
 */
function release(...images: ({ readonly data: PixelData["data"] } | null | undefined)[]): void {
  for (const image of images) {
    const buffer = image?.data.buffer as Detachable | undefined;
    if (buffer && buffer.byteLength > 0) buffer.transfer?.(0);
  }
}

/**
 * Opens a whole file held in memory. Fails with QMR-215 and the file name for a file that is empty, too large,
 * not a PSD, in a colour mode or of a size that cannot be read, or whose structure is damaged or cut short.
 */
export function openPsdBytes(bytes: Uint8Array, name: string, encodePng: PngEncoder): PsdSource {
  ensureDataOnlyImages();
  const version = checkPsdFile({ name, size: bytes.byteLength }, bytes.subarray(0, 6));
  checkPsdHeader(name, bytes.subarray(0, PSD_HEADER_BYTES), version);
  const psd = parse(bytes, name);
  const { doc, leaves } = psdToDocument(psd, (layer) => {
    if (layerArea(layer) > PSD_MEASURE_MAX_PIXELS) return undefined;
    let image: PixelData | undefined;
    try {
      image = decode(layer);
      return image ? pixelStats(image) : undefined;
    } catch {
      // A damaged layer only loses its statistics.
      return undefined;
    } finally {
      release(image);
    }
  });
  let layers: readonly Layer[] | null = leaves;

  return {
    doc,
    async layerPng(ref) {
      const layer = layers?.[ref];
      if (!layer) return null;
      // A layer reaching far past the page would be decoded whole before it is cut to the page.
      const area = layerArea(layer);
      if (area > ASSET_LIMITS.rasterPixels) {
        throw new Error(`${Math.round(area / 1_000_000)} MP > ${ASSET_LIMITS.rasterPixels / 1_000_000} MP`);
      }
      const image = decode(layer);
      const cropped = image ? cropToPage(layer, image, doc) : null;
      try {
        return cropped ? await encodePng(cropped) : null;
      } catch (error) {
        throw new Error("Không nén được PNG", { cause: error });
      } finally {
        release(image, cropped);
      }
    },
    close() {
      layers = null;
    },
  };
}
