import { describe, expect, it } from "vitest";
import { jpegHeader } from "./jpeg-header";
import { setJpegDpi } from "./jpeg-dpi";

function segments(head: Uint8Array): Map<number, Uint8Array> {
  const found = new Map<number, Uint8Array>();
  let at = 2;
  while (at < head.length) {
    const length = (head[at + 2]! << 8) | head[at + 3]!;
    found.set(head[at + 1]!, head.subarray(at + 4, at + 2 + length));
    at += 2 + length;
  }
  return found;
}

describe("jpegHeader", () => {
  it("writes 613 bytes: sizes in the frame header and one restart interval per block row", () => {
    const head = jpegHeader(1001, 17, 1);
    expect(head.length).toBe(613);
    const s = segments(head);
    expect([...s.keys()]).toEqual([0xe0, 0xdb, 0xc0, 0xc4, 0xdd, 0xda]);
    expect([...s.get(0xc0)!.subarray(0, 6)]).toEqual([8, 0, 17, 0x03, 0xe9, 3]);
    expect([...s.get(0xc0)!.subarray(6)]).toEqual([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]);
    expect([...s.get(0xdd)!]).toEqual([0, 126]);
    expect([...s.get(0xda)!]).toEqual([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]);
    expect(s.get(0xdb)![0]).toBe(0);
    expect(s.get(0xdb)![65]).toBe(1);
  });

  it.each([
    [0, 10],
    [10, 0],
    [65536, 10],
    [10, 65536],
    [10.5, 10],
    [-1, 10],
    [NaN, 10],
  ])("refuses %s × %s instead of writing a wrapped size", (width, height) => {
    expect(() => jpegHeader(width, height, 1)).toThrow("Kích thước ảnh JPEG không hợp lệ");
  });

  it.each([NaN, 0, 1.5])("refuses a quality of %s", (quality) => {
    expect(() => jpegHeader(8, 8, quality)).toThrow("Chất lượng JPEG không hợp lệ");
  });

  it("accepts the largest size", () => {
    const s = segments(jpegHeader(65535, 65535, 0.9));
    expect([...s.get(0xc0)!.subarray(1, 5)]).toEqual([0xff, 0xff, 0xff, 0xff]);
    expect([...s.get(0xdd)!]).toEqual([0x20, 0x00]);
  });
});

describe("setJpegDpi", () => {
  it("changes exactly bytes 13 to 17 of a JFIF head", () => {
    const head = jpegHeader(8, 8, 1);
    const result = setJpegDpi(head, 300);
    expect([...result.subarray(13, 18)]).toEqual([1, 0x01, 0x2c, 0x01, 0x2c]);
    expect(result.subarray(18)).toEqual(head.subarray(18));
    expect(result.subarray(0, 13)).toEqual(head.subarray(0, 13));
    expect(head[13]).toBe(0);
  });

  it("inserts a JFIF segment when there is none", () => {
    const file = Uint8Array.of(0xff, 0xd8, 0xff, 0xdb, 0, 2);
    expect([...setJpegDpi(file, 72.4)]).toEqual([
      0xff, 0xd8, 0xff, 0xe0, 0, 16, 0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 1, 0, 72, 0, 72, 0, 0, 0xff, 0xdb, 0, 2,
    ]);
  });

  it.each([
    [0.5, 1],
    [299.6, 300],
    [65535.4, 65535],
  ])("rounds a resolution of %s to %i", (dpi, expected) => {
    const result = setJpegDpi(jpegHeader(8, 8, 1), dpi);
    expect((result[14]! << 8) | result[15]!).toBe(expected);
  });

  it.each([NaN, Infinity, -Infinity, -300, 0, 0.4, 65535.5, 1e9])(
    "refuses a resolution of %s instead of writing another one",
    (dpi) => {
      expect(() => setJpegDpi(jpegHeader(8, 8, 1), dpi)).toThrow("Độ phân giải JPEG không hợp lệ");
    },
  );

  it("refuses bytes that are no JPEG", () => {
    expect(() => setJpegDpi(Uint8Array.of(0x89, 0x50), 300)).toThrow("Không phải file JPEG");
  });
});
