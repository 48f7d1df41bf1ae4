// Prepares a file for My images in the page: checks before reading, pixel limits before decoding, SVGs cleaned
// and only ever drawn through an image element that is never put into the page.
import {
  AppError,
  ASSET_HEAD_BYTES,
  ASSET_LIMITS,
  checkAssetFile,
  checkRasterPixels,
  cleanSvgTree,
  isAnimated,
  rasterHeaderSize,
  refuseAsset,
  SVG_MAX_DEPTH,
  svgWithSize,
  assetDisplayName,
  type AssetFileKind,
  type PersonalAsset,
  type PersonalAssetPreparer,
  type PreparedAsset,
  type SvgChild,
  type SvgNode,
} from "@quilmora/application";
import { fitLongSide } from "@quilmora/domain";

const SVG_NS = "http://www.w3.org/2000/svg";
const JPEG_QUALITY = 0.9;

type Drawable = ImageBitmap | HTMLImageElement | OffscreenCanvas;

/**
 * Draws SVG text at a size through a detached image element: drawn as an image, an SVG runs no script and fetches
 * nothing, and the element never enters the page.
 */
export async function renderSvg(svg: string, width: number, height: number): Promise<OffscreenCanvas> {
  const url = URL.createObjectURL(new Blob([svgWithSize(svg, width, height)], { type: "image/svg+xml" }));
  try {
    const image = new Image(width, height);
    image.decoding = "async";
    image.src = url;
    await image.decode();
    return drawn(image, width, height);
  } finally {
    URL.revokeObjectURL(url);
  }
}

function drawn(source: Drawable, width: number, height: number): OffscreenCanvas {
  const canvas = new OffscreenCanvas(width, height);
  const ctx = canvas.getContext("2d");
  if (!ctx) throw new Error("no 2d context");
  ctx.imageSmoothingQuality = "high";
  ctx.drawImage(source, 0, 0, width, height);
  return canvas;
}

const encode = (canvas: OffscreenCanvas, jpeg: boolean): Promise<Blob> =>
  canvas.convertToBlob(jpeg ? { type: "image/jpeg", quality: JPEG_QUALITY } : { type: "image/png" });

/** The image at most `side` long, resized in one high-quality step; encoded at its own size when small enough. */
async function scaled(source: ImageBitmap | OffscreenCanvas, side: number, jpeg: boolean): Promise<Blob> {
  const size = fitLongSide(source.width, source.height, side);
  if (size.width === source.width && size.height === source.height) {
    return encode(source instanceof OffscreenCanvas ? source : drawn(source, size.width, size.height), jpeg);
  }
  const resized = await createImageBitmap(source, {
    resizeWidth: size.width,
    resizeHeight: size.height,
    resizeQuality: "high",
  });
  try {
    return await encode(drawn(resized, size.width, size.height), jpeg);
  } finally {
    resized.close();
  }
}

async function sha256Hex(data: Blob): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await data.arrayBuffer()));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

interface Prepared {
  readonly kind: PersonalAsset["kind"];
  readonly file: Blob;
  readonly preview: Blob;
  readonly thumb: Blob;
  readonly width: number;
  readonly height: number;
  readonly notes?: readonly string[];
}

async function prepareRaster(kind: AssetFileKind, data: Blob, bytes: Uint8Array, name: string): Promise<Prepared> {
  const header = rasterHeaderSize(kind, bytes);
  if (!header) throw refuseAsset(name, "không đọc được cỡ ảnh");
  checkRasterPixels(name, header.width, header.height);
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(data, { imageOrientation: "from-image" });
  } catch {
    throw refuseAsset(name, "không giải mã được");
  }
  try {
    checkRasterPixels(name, bitmap.width, bitmap.height);
    const jpeg = kind === "jpeg";
    const file =
      kind === "gif"
        ? await encode(drawn(bitmap, bitmap.width, bitmap.height), false)
        : new Blob([bytes as Uint8Array<ArrayBuffer>], { type: jpeg ? "image/jpeg" : "image/png" });
    const preview = await scaled(bitmap, ASSET_LIMITS.previewSide, jpeg);
    const thumb = await scaled(bitmap, ASSET_LIMITS.thumbSide, jpeg);
    const notes = isAnimated(kind, bytes) ? ["animation"] : undefined;
    return { kind: "raster", file, preview, thumb, width: bitmap.width, height: bitmap.height, notes };
  } finally {
    bitmap.close();
  }
}

/** The parsed document as a plain tree: other namespaces and anything deeper than the cleaner keeps are left out. */
function svgTree(element: Element, namespace: string | null, depth: number): SvgNode {
  const children: SvgChild[] = [];
  for (const child of Array.from(element.childNodes)) {
    if (child.nodeType === Node.TEXT_NODE || child.nodeType === Node.CDATA_SECTION_NODE) {
      children.push({ text: (child as CharacterData).data });
    } else if (child.nodeType === Node.ELEMENT_NODE) {
      const inner = child as Element;
      if (inner.namespaceURI !== namespace || depth + 1 > SVG_MAX_DEPTH) continue;
      children.push(svgTree(inner, namespace, depth + 1));
    }
  }
  return {
    name: element.localName,
    attrs: Array.from(element.attributes, (a) => [a.name, a.value] as const),
    children,
  };
}

async function prepareSvg(bytes: Uint8Array, name: string): Promise<Prepared> {
  const text = new TextDecoder("utf-8").decode(bytes);
  const doc = new DOMParser().parseFromString(text, "application/xml");
  const root = doc.documentElement;
  if (!root || doc.getElementsByTagName("parsererror").length > 0 || root.localName !== "svg") {
    throw refuseAsset(name, "SVG hỏng hoặc không phải SVG");
  }
  if (root.namespaceURI !== SVG_NS && root.namespaceURI !== null) throw refuseAsset(name, "SVG sai không gian tên");
  const cleaned = cleanSvgTree(svgTree(root, root.namespaceURI, 0), name);
  const size = fitLongSide(cleaned.width, cleaned.height, ASSET_LIMITS.previewSide, true);
  let canvas: OffscreenCanvas;
  try {
    canvas = await renderSvg(cleaned.svg, size.width, size.height);
  } catch {
    throw refuseAsset(name, "SVG không vẽ được");
  }
  return {
    kind: "svg",
    file: new Blob([cleaned.svg], { type: "image/svg+xml" }),
    preview: await encode(canvas, false),
    thumb: await scaled(canvas, ASSET_LIMITS.thumbSide, false),
    width: cleaned.width,
    height: cleaned.height,
  };
}

/** Checks and prepares one file; every refusal is QMR-209 naming the file and the check that failed. */
export async function preparePersonalAsset(data: unknown, name: string, now: number): Promise<PreparedAsset> {
  if (!(data instanceof Blob)) throw refuseAsset(name, "không phải file");
  try {
    const head = new Uint8Array(await data.slice(0, ASSET_HEAD_BYTES).arrayBuffer());
    const kind = checkAssetFile({ name, type: data.type, size: data.size }, head);
    const bytes = new Uint8Array(await data.arrayBuffer());
    const prepared = kind === "svg" ? await prepareSvg(bytes, name) : await prepareRaster(kind, data, bytes, name);
    const asset: PersonalAsset = {
      id: await sha256Hex(prepared.file),
      name: assetDisplayName(name),
      kind: prepared.kind,
      width: prepared.width,
      height: prepared.height,
      mime: prepared.file.type as PersonalAsset["mime"],
      bytes: prepared.file.size,
      createdAt: now,
    };
    const { file, preview, thumb, notes } = prepared;
    return notes ? { asset, file, preview, thumb, notes } : { asset, file, preview, thumb };
  } catch (error) {
    if (error instanceof AppError) throw error;
    throw refuseAsset(name, error instanceof Error ? error.message : String(error));
  }
}

export const personalAssetPreparer: PersonalAssetPreparer = { prepare: preparePersonalAsset };
