import { SHARE_PREVIEW_MAX_BYTES, SHARE_PREVIEW_MAX_PX } from "@quilmora/domain";
import { imageSize } from "image-size";

export type PreviewType = "image/webp" | "image/jpeg";

export interface PreviewImage {
  readonly bytes: Buffer;
  readonly type: PreviewType;
}

const BASE64 = /^[A-Za-z0-9+/]+={0,2}$/;
const TYPES: Readonly<Record<string, PreviewType>> = { webp: "image/webp", jpg: "image/jpeg" };

/**
 * The preview of a share, read from its base64 text: a WebP or JPEG image no larger than the limits. The type and
 * size come from the image's own header, never from what the sender says it is.
 */
export function readPreview(base64: unknown): PreviewImage | null {
  if (typeof base64 !== "string" || base64.length % 4 !== 0 || !BASE64.test(base64)) return null;
  const bytes = Buffer.from(base64, "base64");
  if (bytes.length > SHARE_PREVIEW_MAX_BYTES) return null;
  let size: ReturnType<typeof imageSize>;
  try {
    // A copy of its own: the reader views the bytes' whole backing store, and a short Buffer shares Node's pool,
    // so a truncated header would be read on into unrelated memory instead of failing.
    size = imageSize(new Uint8Array(bytes));
  } catch {
    return null;
  }
  const type = size.type === undefined ? undefined : TYPES[size.type];
  if (type === undefined) return null;
  const fits = (side: number) => side >= 1 && side <= SHARE_PREVIEW_MAX_PX;
  return fits(size.width) && fits(size.height) ? { bytes, type } : null;
}
