/**
 * The shell's decoded pixels of an original ("/__desktop/photos/decoded"): RGBA of exactly the size its headers
 * give. Read on the page's main thread or in a worker; a string is the reason the page decodes the photo itself.
 */
import type { CanvasColorSpace, NativePixels } from "@quilmora/renderer";

const isSize = (value: number) => Number.isInteger(value) && value >= 1;

/**
 * The body read straight into memory of the size the headers give. Collecting the body first and copying it whole
 * took half as long again as its arrival, and held the pixels twice; null when the body is not `length` bytes.
 */
async function bodyInto(response: Response, length: number): Promise<Uint8Array | null> {
  if (!response.body) {
    const whole = new Uint8Array(await response.arrayBuffer());
    return whole.byteLength === length ? whole : null;
  }
  const data = new Uint8Array(length);
  const reader = response.body.getReader();
  let at = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return at === length ? data : null;
    if (value.byteLength > length - at) {
      await reader.cancel().catch(() => undefined);
      return null;
    }
    data.set(value, at);
    at += value.byteLength;
  }
}

export async function fetchDecodedPixels(send: typeof fetch, path: string): Promise<NativePixels | string> {
  try {
    const response = await send(path, { credentials: "same-origin" });
    if (!response.ok) return `vỏ trả ${response.status}`;
    const width = Number(response.headers.get("X-Width"));
    const height = Number(response.headers.get("X-Height"));
    if (!isSize(width) || !isSize(height)) return "thiếu cỡ ảnh";
    const data = await bodyInto(response, width * height * 4);
    if (!data) return "sai số byte";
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
