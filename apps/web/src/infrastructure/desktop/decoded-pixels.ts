/**
 * The shell's decoded pixels of an original ("/__desktop/photos/decoded"): RGBA of exactly the size its headers
 * give. Read on the page's main thread or in a worker; a string is the reason the page decodes the photo itself.
 */
import type { CanvasColorSpace, NativePixels } from "@quilmora/renderer";

const isSize = (value: number) => Number.isInteger(value) && value >= 1;

export async function fetchDecodedPixels(send: typeof fetch, path: string): Promise<NativePixels | string> {
  try {
    const response = await send(path, { credentials: "same-origin" });
    if (!response.ok) return `vỏ trả ${response.status}`;
    const width = Number(response.headers.get("X-Width"));
    const height = Number(response.headers.get("X-Height"));
    if (!isSize(width) || !isSize(height)) return "thiếu cỡ ảnh";
    const data = new Uint8Array(await response.arrayBuffer());
    if (data.byteLength !== width * height * 4) return "sai số byte";
    return { data, width, height };
  } catch {
    return "lỗi mạng";
  }
}

/** The pixels as a bitmap in the canvas's colour space, as the image cache would make it. */
export async function fetchDecodedBitmap(
  send: typeof fetch,
  path: string,
  space: CanvasColorSpace,
): Promise<ImageBitmap | string> {
  const pixels = await fetchDecodedPixels(send, path);
  if (typeof pixels === "string") return pixels;
  try {
    const data = new Uint8ClampedArray(
      pixels.data.buffer as ArrayBuffer,
      pixels.data.byteOffset,
      pixels.data.byteLength,
    );
    return await createImageBitmap(new ImageData(data, pixels.width, pixels.height, { colorSpace: space }));
  } catch {
    return "không tạo được ảnh";
  }
}
