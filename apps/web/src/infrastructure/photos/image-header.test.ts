import { describe, expect, it } from "vitest";
import { readImageHeader } from "./image-header";

const bytes = (...parts: (number[] | string)[]) =>
  Uint8Array.from(parts.flatMap((part) => (typeof part === "string" ? [...part].map((c) => c.charCodeAt(0)) : part)));
const be32 = (v: number) => [(v >>> 24) & 255, (v >>> 16) & 255, (v >>> 8) & 255, v & 255];
const le16 = (v: number) => [v & 255, v >> 8];
const le24 = (v: number) => [v & 255, (v >> 8) & 255, v >> 16];

const png = (w: number, h: number) =>
  bytes([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], be32(13), "IHDR", be32(w), be32(h), [8, 6, 0, 0, 0]);
const riff = (chunk: string, payload: number[]) =>
  bytes("RIFF", [0, 0, 0, 0], "WEBP", chunk, [0, 0, 0, 0], payload, new Array(12).fill(0));
/** SOI, a frame header and the start of scan: enough of a JPEG head for its size. */
const jpeg = (w: number, h: number) =>
  bytes([0xff, 0xd8, 0xff, 0xc0, 0, 11, 8, h >> 8, h & 255, w >> 8, w & 255, 1, 1, 0x11, 0, 0xff, 0xda, 0, 2]);

describe("readImageHeader", () => {
  it.each<[string, Uint8Array, ReturnType<typeof readImageHeader>]>([
    ["PNG", png(1200, 800), { format: "png", width: 1200, height: 800 }],
    ["PNG claiming 40,000 x 40,000", png(40_000, 40_000), { format: "png", width: 40_000, height: 40_000 }],
    [
      "lossy WebP",
      riff("VP8 ", [0, 0, 0, 0x9d, 0x01, 0x2a, ...le16(640 | 0x4000), ...le16(480)]),
      { format: "webp", width: 640, height: 480 },
    ],
    [
      "lossless WebP",
      riff("VP8L", [
        0x2f,
        ...(() => {
          const v = (300 - 1) | ((200 - 1) << 14);
          return [v & 255, (v >> 8) & 255, (v >> 16) & 255, v >>> 24];
        })(),
      ]),
      { format: "webp", width: 300, height: 200 },
    ],
    [
      "extended WebP",
      riff("VP8X", [0x10, 0, 0, 0, ...le24(9999), ...le24(4999)]),
      { format: "webp", width: 10_000, height: 5_000 },
    ],
    ["JPEG", jpeg(6000, 4000), { format: "jpeg", width: 6000, height: 4000 }],
    [
      "JPEG with noise after its first marker",
      bytes([0xff, 0xd8, 0xff, 0xc0, 0x13, 0x37, 0x00, 0x42]),
      { format: "jpeg", width: 0, height: 0 },
    ],
    ["a lossy WebP without its start code", riff("VP8 ", [0, 0, 0, 1, 2, 3, 0, 0, 0, 0]), undefined],
    ["a cut PNG", png(10, 10).subarray(0, 20), undefined],
    ["a GIF", bytes("GIF89a", [1, 0, 1, 0]), undefined],
  ])("%s", (_, data, header) => {
    expect(readImageHeader(data)).toEqual(header);
  });
});
