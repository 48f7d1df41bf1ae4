// Turns the photographer's logo file into the small image kept on this machine: checked before it is read, its
// pixels counted before it is decoded, an SVG drawn only through an image element that never enters the page.
import {
  AppError,
  checkLogoFile,
  logoTargetSize,
  rasterHeaderSize,
  svgIntrinsicSize,
  type BrandLogo,
} from "@quilmora/application";
import { LOGO_MAX_SIDE } from "@quilmora/domain";
import { renderSvg } from "../elements/personal-asset-prepare";

const LOGO_JPEG_QUALITY = 0.92;
const LOGO_NAME_MAX = 200;

async function drawRaster(file: Blob, kind: "png" | "jpeg"): Promise<OffscreenCanvas> {
  // The size in the header is checked first: a 70-megapixel logo is refused before it takes the memory.
  const header = rasterHeaderSize(kind, new Uint8Array(await file.arrayBuffer()));
  if (header) logoTargetSize(header.width, header.height);
  const bitmap = await createImageBitmap(file, { imageOrientation: "from-image" });
  try {
    const size = logoTargetSize(bitmap.width, bitmap.height);
    const resized =
      size.width === bitmap.width && size.height === bitmap.height
        ? bitmap
        : await createImageBitmap(bitmap, {
            resizeWidth: size.width,
            resizeHeight: size.height,
            resizeQuality: "high",
          });
    try {
      const canvas = new OffscreenCanvas(size.width, size.height);
      const ctx = canvas.getContext("2d");
      if (!ctx) throw new Error("no 2d context");
      ctx.imageSmoothingQuality = "high";
      ctx.drawImage(resized, 0, 0, size.width, size.height);
      return canvas;
    } finally {
      if (resized !== bitmap) resized.close();
    }
  } finally {
    bitmap.close();
  }
}

async function drawSvg(file: Blob, name: string): Promise<OffscreenCanvas> {
  const svg = await file.text();
  const intrinsic = svgIntrinsicSize(svg);
  if (!intrinsic) throw new AppError("QMR-208", `${name}: SVG thiếu width/height và viewBox`);
  const size = logoTargetSize(intrinsic.width, intrinsic.height, LOGO_MAX_SIDE, true);
  return renderSvg(svg, size.width, size.height);
}

/** The logo reduced to at most 1024 px on its long side: PNG with its transparency, or JPEG for JPEG files. */
export async function prepareLogo(file: File): Promise<BrandLogo> {
  const name = file.name;
  try {
    const kind = checkLogoFile(name, file.type, file.size);
    const canvas = kind === "svg" ? await drawSvg(file, name) : await drawRaster(file, kind);
    const data = await canvas.convertToBlob(
      kind === "jpeg" ? { type: "image/jpeg", quality: LOGO_JPEG_QUALITY } : { type: "image/png" },
    );
    return { data, width: canvas.width, height: canvas.height, name: [...name].slice(0, LOGO_NAME_MAX).join("") };
  } catch (error) {
    if (error instanceof AppError) throw error;
    const reason = error instanceof Error ? error.message || error.name : String(error);
    throw new AppError("QMR-208", `${name}: ${reason}`, { cause: error });
  }
}

const previewUrls = new WeakMap<BrandLogo, string>();

/** A URL to show the logo with, made once per logo. */
export function logoPreviewUrl(logo: BrandLogo): string {
  let url = previewUrls.get(logo);
  if (url === undefined) {
    url = URL.createObjectURL(logo.data);
    previewUrls.set(logo, url);
  }
  return url;
}
