import { describe, expect, it } from "vitest";
import {
  isQrLink,
  qrBitsToHex,
  qrContrastOk,
  qrDark,
  qrMinSizeMm,
  qrScannable,
  videoSource,
  type VideoSource,
} from "./qr-rules";

describe("qrBitsToHex and qrDark", () => {
  it("packs four modules per digit, high bit first, padding the last digit with light modules", () => {
    const bits = [true, false, true, true, false, false, false, true, true];
    expect(qrBitsToHex(bits)).toBe("b18");
  });

  it("reads back every module of a packed 3 × 3 matrix, and a module past the digits as light", () => {
    const bits = [true, false, false, true, true, false, false, true, true];
    const matrix = { size: 3, modules: qrBitsToHex(bits) };
    const read = [0, 1, 2].flatMap((y) => [0, 1, 2].map((x) => qrDark(matrix, x, y)));
    expect(read).toEqual(bits);
    expect(qrDark({ size: 3, modules: "f" }, 2, 2)).toBe(false);
  });
});

describe("isQrLink", () => {
  it.each([
    ["https://youtu.be/abc123", true],
    ["HTTP://Example.com/film", true],
    ["  https://drive.google.com/file/d/1  ", true],
    ["ftp://example.com/film.mp4", false],
    ["https://localhost/film", false],
    ["https://example.c", false],
    ["https:///example.com", false],
    ["https://.example.com", false],
    ["example.com/film", false],
    ["https://exa mple.com", false],
    ["", false],
  ])("%j → %s", (url, ok) => {
    expect(isQrLink(url)).toBe(ok);
  });

  it("takes a link of 500 characters and refuses one of 501", () => {
    const head = "https://example.com/";
    expect(isQrLink(head + "a".repeat(500 - head.length))).toBe(true);
    expect(isQrLink(head + "a".repeat(501 - head.length))).toBe(false);
  });
});

describe("videoSource", () => {
  it.each<[string, VideoSource]>([
    ["https://www.youtube.com/watch?v=x", "youtube"],
    ["https://YOUTU.BE/x", "youtube"],
    ["https://drive.google.com/file/d/1/view", "drive"],
    ["https://docs.google.com/uc?id=1", "drive"],
    ["https://fb.watch/abc/", "facebook"],
    ["https://m.facebook.com/watch/?v=1", "facebook"],
    ["https://vimeo.com/123", "vimeo"],
    ["https://www.tiktok.com/@a/video/1", "tiktok"],
    ["https://notyoutube.com/x", "other"],
    ["https://youtube.com.evil.net/x", "other"],
    ["https://user@vimeo.com:443/1", "vimeo"],
  ])("%s → %s", (url, source) => {
    expect(videoSource(url)).toBe(source);
  });
});

describe("printed size", () => {
  it.each([
    [21, 20],
    [25, 20],
    [33, 20.5],
    [57, 32.5],
  ])("a %i × %i code needs %f mm", (size, mm) => {
    expect(qrMinSizeMm(size)).toBeCloseTo(mm, 9);
  });

  it("judges the smaller printed side against the minimum", () => {
    expect(qrScannable({ size: 25 }, 19.9, 40)).toBe(false);
    expect(qrScannable({ size: 25 }, 20, 20)).toBe(true);
    expect(qrScannable({ size: 57 }, 40, 32.4)).toBe(false);
    // Percent sizes round: a side a hair under the minimum still counts.
    expect(qrScannable({ size: 57 }, 32.5 - 1e-7, 32.5)).toBe(true);
  });
});

describe("qrContrastOk", () => {
  it.each([
    ["#333333", null, "#000000", false],
    ["#333333", "#FFFFFF", "#000000", true],
    ["#1D1D1F", null, "#FFFFFF", true],
    ["#FFFFFF", "#000000", "#FFFFFF", false],
    ["#777777", "#EEEEEE", "#000000", true],
    ["#999999", "#EEEEEE", "#000000", false],
    ["#000000", "not a colour", "#000000", true],
  ])("modules %s on %s over paper %s → %s", (modules, background, paper, ok) => {
    expect(qrContrastOk(modules, background, paper)).toBe(ok);
  });
});
