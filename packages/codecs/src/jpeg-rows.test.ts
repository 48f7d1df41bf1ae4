import { describe, expect, it } from "vitest";
import { encodeJpegRows } from "./jpeg-rows";
import { seededRandom } from "@quilmora/color/testing/random";
import { testImageRgb8 } from "./testing/test-image";

/** The restart markers of entropy-coded data; any other FF must be a stuffed FF 00. */
function restartMarkers(data: Uint8Array): number[] {
  const markers: number[] = [];
  for (let i = 0; i < data.length; i++) {
    if (data[i] !== 0xff) continue;
    const next = data[i + 1]!;
    if (next >= 0xd0 && next <= 0xd7) markers.push(next - 0xd0);
    else expect(next, `byte after FF at ${i}`).toBe(0);
    i++;
  }
  return markers;
}

function encodeWhole(rgb: Uint8Array, width: number, height: number, quality = 1): Uint8Array {
  return encodeJpegRows(rgb, width, height, quality, 0, Math.ceil(height / 8));
}

describe("encodeJpegRows", () => {
  it.each([
    [8, []],
    [5, []],
    [17, [0, 1]],
    [80, [0, 1, 2, 3, 4, 5, 6, 7, 0]],
  ])("an image of %i rows has restart markers %j", (height, markers) => {
    expect(restartMarkers(encodeWhole(testImageRgb8(9, height), 9, height))).toEqual(markers);
  });

  it("numbers a band's markers by its place in the image and omits the last one", () => {
    const rgb = testImageRgb8(16, 16);
    expect(restartMarkers(encodeJpegRows(rgb, 16, 16, 1, 3, 5))).toEqual([3]);
    expect(restartMarkers(encodeJpegRows(rgb, 16, 16, 1, 14, 20))).toEqual([6, 7]);
  });

  it("repeats a one-row last band into the whole block row", () => {
    const row = testImageRgb8(21, 1, 3);
    const eight = new Uint8Array(row.length * 8);
    for (let r = 0; r < 8; r++) eight.set(row, r * row.length);
    expect(encodeJpegRows(row, 21, 1, 0.9, 4, 5)).toEqual(encodeJpegRows(eight, 21, 8, 0.9, 4, 5));
  });

  it("repeats the last column into the padding of a width that is not a multiple of 8", () => {
    const narrow = testImageRgb8(13, 9, 4);
    const wide = new Uint8Array(16 * 9 * 3);
    for (let y = 0; y < 9; y++) {
      for (let x = 0; x < 16; x++)
        wide.set(narrow.subarray((y * 13 + Math.min(x, 12)) * 3, (y * 13 + Math.min(x, 12)) * 3 + 3), (y * 16 + x) * 3);
    }
    expect(encodeWhole(narrow, 13, 9)).toEqual(encodeWhole(wide, 16, 9));
  });

  it("gives the same bytes whole and as bands concatenated", () => {
    const width = 37;
    const height = 83;
    const rgb = testImageRgb8(width, height, 5);
    const whole = encodeWhole(rgb, width, height, 0.92);
    const bands: Uint8Array[] = [];
    for (const [top, rows] of [
      [0, 24],
      [24, 8],
      [32, 48],
      [80, 3],
    ] as const) {
      bands.push(
        encodeJpegRows(rgb.subarray(top * width * 3, (top + rows) * width * 3), width, rows, 0.92, top / 8, 11),
      );
    }
    expect(Buffer.concat(bands).equals(whole)).toBe(true);
  });

  it("stuffs every FF, including one produced by the padding at the end of a block row", () => {
    let paddingFf = 0;
    for (let seed = 1; seed <= 300; seed++) {
      // Noise keeps the last coefficient of the last block non-zero, so no end-of-block code (whose last bits
      // are zeros) comes before the padding.
      const random = seededRandom(seed);
      const noise = Uint8Array.from({ length: 8 * 16 * 3 }, () => Math.floor(random() * 256));
      const data = encodeWhole(noise, 8, 16);
      restartMarkers(data);
      const marker = data.findIndex((b, i) => b === 0xff && data[i + 1] === 0xd0);
      if (data[marker - 2] === 0xff && data[marker - 1] === 0x00) paddingFf++;
    }
    expect(paddingFf).toBeGreaterThan(0);
  });

  describe("refuses a band it cannot code as asked", () => {
    // A valid call: 16 × 16 pixels at quality 0.9, the image's first two block rows of two.
    const rgb = testImageRgb8(16, 16);
    const valid = [rgb, 16, 16, 0.9, 0, 2] as const;
    it.each([
      ["a zero width", { 1: 0 }, "Kích thước ảnh JPEG không hợp lệ"],
      ["a width of 65536", { 1: 65536 }, "Kích thước ảnh JPEG không hợp lệ"],
      ["a fractional width", { 1: 2.5 }, "Kích thước ảnh JPEG không hợp lệ"],
      ["a NaN width", { 1: NaN }, "Kích thước ảnh JPEG không hợp lệ"],
      ["a NaN quality", { 3: NaN }, "Chất lượng JPEG không hợp lệ"],
      ["a quality of 0", { 3: 0 }, "Chất lượng JPEG không hợp lệ"],
      ["a quality above 1", { 3: 1.5 }, "Chất lượng JPEG không hợp lệ"],
      ["no rows", { 2: 0 }, "Dải ảnh JPEG không hợp lệ"],
      ["NaN rows", { 2: NaN }, "Dải ảnh JPEG không hợp lệ"],
      ["negative rows", { 2: -16 }, "Dải ảnh JPEG không hợp lệ"],
      ["an image without block rows", { 5: 0 }, "Dải ảnh JPEG không hợp lệ"],
      ["a NaN count of block rows", { 5: NaN }, "Dải ảnh JPEG không hợp lệ"],
      ["more block rows than 65535 rows make", { 5: 8193 }, "Dải ảnh JPEG không hợp lệ"],
      ["a negative first block row", { 4: -1 }, "Dải ảnh JPEG không hợp lệ"],
      ["a fractional first block row", { 4: 0.5 }, "Dải ảnh JPEG không hợp lệ"],
      ["a band running past the image", { 4: 1 }, "Dải ảnh JPEG không hợp lệ"],
      ["RGB data of a narrower band", { 0: rgb.subarray(3) }, "Dải ảnh JPEG không hợp lệ"],
      ["RGBA data", { 0: new Uint8Array(16 * 16 * 4) }, "Dải ảnh JPEG không hợp lệ"],
    ])("with %s", (_name, change, message) => {
      const args = Object.assign([...valid], change) as unknown as Parameters<typeof encodeJpegRows>;
      expect(() => encodeJpegRows(...args)).toThrow(message);
    });

    it("with a short band that is not the image's last", () => {
      expect(() => encodeJpegRows(rgb.subarray(0, 16 * 5 * 3), 16, 5, 0.9, 0, 2)).toThrow("Dải ảnh JPEG không hợp lệ");
      expect(encodeJpegRows(rgb.subarray(0, 16 * 5 * 3), 16, 5, 0.9, 1, 2).length).toBeGreaterThan(0);
    });
  });
});
