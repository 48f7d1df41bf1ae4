// PNG and WebP files put together chunk by chunk for the EXIF readers' tests. Image data is never decoded by the
// readers, so it is filler here. Lengths and CRCs are written as given: tests break them on purpose.
const text = (value: string) => [...value].map((c) => c.charCodeAt(0));
const be32 = (v: number) => [(v >>> 24) & 0xff, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff];
const le32 = (v: number) => [v & 0xff, (v >>> 8) & 0xff, (v >>> 16) & 0xff, (v >>> 24) & 0xff];

export const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

/** A little-endian TIFF block whose IFD0 holds only the orientation, as a SHORT. */
export function orientationTiff(orientation: number): number[] {
  return [...text("II"), 42, 0, ...le32(8), 1, 0, 0x12, 0x01, 3, 0, ...le32(1), orientation, 0, 0, 0, ...le32(0)];
}

/** One PNG chunk; `length` overrides the stated length. The CRC is not checked by the readers: zeros. */
export function pngChunk(type: string, data: readonly number[], length = data.length): number[] {
  return [...be32(length), ...text(type), ...data, 0, 0, 0, 0];
}

export function png(...chunks: number[][]): Uint8Array<ArrayBuffer> {
  const ihdr = pngChunk("IHDR", [...be32(60), ...be32(40), 8, 2, 0, 0, 0]);
  return Uint8Array.from([...PNG_SIGNATURE, ...ihdr, ...chunks.flat()]);
}

/** One RIFF chunk, padded to an even length; `length` overrides the stated length. */
export function riffChunk(fourcc: string, data: readonly number[], length = data.length): number[] {
  return [...text(fourcc), ...le32(length), ...data, ...(data.length % 2 ? [0] : [])];
}

/** The extended-format header chunk: flags, then the canvas size less one in 24 bits each. */
export const vp8x = (flags = 0x08) => riffChunk("VP8X", [flags, 0, 0, 0, 59, 0, 0, 39, 0, 0]);

/** A WebP of the chunks; `riffSize` overrides the size the RIFF header states. */
export function webp(chunks: number[][], riffSize?: number): Uint8Array<ArrayBuffer> {
  const body = [...text("WEBP"), ...chunks.flat()];
  return Uint8Array.from([...text("RIFF"), ...le32(riffSize ?? body.length), ...body]);
}
