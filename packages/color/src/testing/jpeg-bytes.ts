// Builders of small JPEG heads for tests: segments are written by hand so that a test shows exactly the bytes
// it is about.

export function segment(marker: number, payload: ArrayLike<number>): Uint8Array {
  const length = payload.length + 2;
  return Uint8Array.from([0xff, marker, length >> 8, length & 0xff, ...Array.from(payload)]);
}

export function iccSegment(sequence: number, count: number, chunk: ArrayLike<number>): Uint8Array {
  return segment(0xe2, [...Array.from("ICC_PROFILE\0", (c) => c.charCodeAt(0)), sequence, count, ...Array.from(chunk)]);
}

export function sof(width: number, height: number, components = 3): Uint8Array {
  return segment(0xc0, [
    8,
    height >> 8,
    height & 0xff,
    width >> 8,
    width & 0xff,
    components,
    ...new Array<number>(components * 3).fill(1),
  ]);
}

/** SOI, the segments, a start of scan and a few bytes of scan data ending in EOI. */
export function jpegOf(...segments: Uint8Array[]): Uint8Array {
  return Uint8Array.from([
    0xff,
    0xd8,
    ...segments.flatMap((s) => Array.from(s)),
    ...segment(0xda, [1, 1, 0, 0, 63, 0]),
    0x12,
    0x34,
    0xff,
    0xd9,
  ]);
}

export function text(value: string): number[] {
  return Array.from(value, (c) => c.charCodeAt(0));
}
