import { describe, expect, it } from "vitest";
import { jpegIccPrefix, readJpegColorInfo, setJpegIccProfile } from "./jpeg-icc";
import { walkJpegHead } from "./jpeg-segments";
import { iccSegment, jpegOf, segment, sof, text } from "./testing/jpeg-bytes";

const APP0 = segment(0xe0, [...text("JFIF\0"), 1, 1, 0, 0, 1, 0, 1, 0, 0]);
const APP1 = segment(0xe1, [...text("Exif\0\0"), 1, 2, 3]);
const DQT = segment(0xdb, new Array<number>(65).fill(1));

function markersOf(file: Uint8Array): number[] {
  return walkJpegHead(file).segments.map((s) => s.marker);
}

describe("readJpegColorInfo", () => {
  it("reads the frame size and joins profile chunks by their sequence numbers", () => {
    const file = jpegOf(APP0, iccSegment(2, 2, [4, 5]), DQT, iccSegment(1, 2, [1, 2, 3]), sof(640, 480));
    const info = readJpegColorInfo(file);
    expect(info).toMatchObject({ width: 640, height: 480, components: 3 });
    expect([...info.icc!]).toEqual([1, 2, 3, 4, 5]);
  });

  it("takes the last frame header and ignores one shorter than 8 bytes", () => {
    const short = segment(0xc2, [8, 0, 9, 0]);
    expect(readJpegColorInfo(jpegOf(sof(10, 20, 1), sof(30, 40, 4), short))).toEqual({
      width: 30,
      height: 40,
      components: 4,
    });
    expect(readJpegColorInfo(jpegOf(short))).toEqual({});
  });

  it.each([
    ["a non-JPEG", Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0, 0), "Không phải file JPEG"],
    ["a missing FF", Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0x12), "JPEG hỏng ở byte 8"],
    ["a length below 2", Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 0, 1, 0xff, 0xda), "JPEG hỏng ở byte 2"],
    ["a segment past the end", Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 0, 9, 0, 0), "JPEG hỏng ở byte 2"],
    ["data ending before the scan", Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 0, 2), "JPEG không có dữ liệu ảnh"],
    ["fill bytes at the end", Uint8Array.of(0xff, 0xd8, 0xff, 0xff, 0xff), "JPEG không có dữ liệu ảnh"],
  ])("refuses %s", (_name, bytes, message) => {
    expect(() => readJpegColorInfo(bytes)).toThrow(message);
  });

  it("skips fill bytes and stand-alone markers", () => {
    const file = Uint8Array.from([0xff, 0xd8, 0xff, 0xff, 0xd0, ...sof(3, 5), 0xff, 0xda, 0, 2]);
    expect(readJpegColorInfo(file)).toMatchObject({ width: 3, height: 5 });
  });
});

describe("setJpegIccProfile", () => {
  it("removes every old chunk and inserts the new profile after APP0 and APP1, before DQT", () => {
    const file = jpegOf(APP0, iccSegment(1, 2, [9]), APP1, iccSegment(2, 2, [9]), DQT, sof(8, 8));
    const result = setJpegIccProfile(file, Uint8Array.of(7, 7, 7));
    expect(markersOf(result)).toEqual([0xe0, 0xe1, 0xe2, 0xdb, 0xc0]);
    expect([...readJpegColorInfo(result).icc!]).toEqual([7, 7, 7]);
    // Everything from the start of scan on is carried over unchanged.
    expect(result.subarray(result.length - 12)).toEqual(file.subarray(file.length - 12));
  });

  // The largest case moves 16 MB several times: a generous limit for a loaded machine.
  it.each([
    [65519, 1],
    [65520, 2],
    [255 * 65519, 255],
  ])(
    "cuts a profile of %i bytes into %i segments",
    (size, count) => {
      const profile = new Uint8Array(size).map((_, i) => i * 7);
      const result = setJpegIccProfile(jpegOf(DQT), profile);
      const segments = walkJpegHead(result).segments.filter((s) => s.marker === 0xe2);
      expect(segments.length).toBe(count);
      expect(segments.map((s) => [result[s.payload + 12], result[s.payload + 13]])).toEqual(
        Array.from({ length: count }, (_, i) => [i + 1, count]),
      );
      expect(Buffer.from(readJpegColorInfo(result).icc!).equals(profile)).toBe(true);
    },
    60_000,
  );

  it("refuses a profile that needs more than 255 segments", () => {
    expect(() => setJpegIccProfile(jpegOf(), new Uint8Array(255 * 65519 + 1))).toThrow("Hồ sơ màu quá lớn");
  });
});

describe("jpegIccPrefix", () => {
  it("puts the profile where setJpegIccProfile would, from the head alone", () => {
    const file = jpegOf(APP0, APP1, DQT, sof(8, 8));
    const profile = Uint8Array.of(1, 2, 3, 4);
    const head = file.subarray(0, APP0.length + APP1.length + 5);
    const { prefix, resumeAt } = jpegIccPrefix(head, profile)!;
    expect(resumeAt).toBe(2 + APP0.length + APP1.length);
    const joined = Uint8Array.from([...prefix, ...file.subarray(resumeAt)]);
    expect(joined).toEqual(setJpegIccProfile(file, profile));
  });

  it("gives none for a head cut inside its APP segments or no JPEG at all", () => {
    const file = jpegOf(APP0, APP1);
    expect(jpegIccPrefix(file.subarray(0, 10), Uint8Array.of(1))).toBeUndefined();
    expect(jpegIccPrefix(Uint8Array.of(1, 2, 3, 4), Uint8Array.of(1))).toBeUndefined();
    expect(jpegIccPrefix(Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 0, 1, 0, 0), Uint8Array.of(1))).toBeUndefined();
  });
});
