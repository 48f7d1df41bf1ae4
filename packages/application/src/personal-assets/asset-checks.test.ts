import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import {
  assetDisplayName,
  checkAssetFile,
  checkRasterPixels,
  isAnimated,
  rasterHeaderSize,
  sniffAssetKind,
} from "./asset-checks";

const bytes = (...parts: (number[] | string)[]) =>
  new Uint8Array(parts.flatMap((part) => (typeof part === "string" ? [...part].map((c) => c.charCodeAt(0)) : part)));

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const be32 = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
const chunk = (type: string, length = 0) => [...be32(length), ...bytes(type), ...new Array<number>(length + 4).fill(0)];
const png = (width: number, height: number, ...chunks: number[][]) =>
  bytes(PNG_SIGNATURE, be32(13), "IHDR", be32(width), be32(height), [8, 6, 0, 0, 0], [0, 0, 0, 0], ...chunks);

const segment = (marker: number, length: number) => [
  0xff,
  marker,
  length >> 8,
  length & 255,
  ...new Array<number>(length - 2).fill(0),
];
const sof = (width: number, height: number) => [
  0xff,
  0xc0,
  0,
  17,
  8,
  height >> 8,
  height & 255,
  width >> 8,
  width & 255,
  3,
  ...new Array<number>(9).fill(0),
];

/** Header, a global table of two colours, then the given blocks and the trailer. */
const gif = (...blocks: number[][]) =>
  bytes("GIF89a", [4, 0, 3, 0, 0x80, 0, 0], [0, 0, 0, 255, 255, 255], ...blocks, [0x3b]);
const controlExtension = [0x21, 0xf9, 4, 0, 10, 0, 0, 0];
const commentExtension = [0x21, 0xfe, 3, ...bytes("abc"), 0];
const frame = (localTable = false) => [
  0x2c,
  0,
  0,
  0,
  0,
  4,
  0,
  3,
  0,
  localTable ? 0x80 : 0,
  ...(localTable ? [1, 2, 3, 4, 5, 6] : []),
  2,
  2,
  0x44,
  0x01,
  0,
];

function refusal(run: () => unknown): string {
  try {
    run();
  } catch (error) {
    if (error instanceof AppError && error.code === "QMR-209") return error.detail;
    throw error;
  }
  throw new Error("not refused");
}

describe("sniffAssetKind", () => {
  it.each([
    ["PNG", png(1, 1), false, "png"],
    ["JPEG", bytes([0xff, 0xd8, 0xff, 0xe0]), false, "jpeg"],
    ["GIF87a", bytes("GIF87a"), false, "gif"],
    ["GIF8 without its version", bytes("GIF8xa"), false, undefined],
    [
      "an SVG after a byte order mark, a declaration, a comment and a doctype with a subset",
      bytes(
        [0xef, 0xbb, 0xbf],
        '  <?xml version="1.0"?>\n<!-- made by hand -->\n<!DOCTYPE svg [<!ENTITY a "b">]>\n<SVG>',
      ),
      false,
      "svg",
    ],
    ["a late <svg> in a file declared SVG", bytes("Hello world <svg width='1'>"), true, "svg"],
    ["the same late <svg> undeclared", bytes("Hello world <svg width='1'>"), false, undefined],
    ["an <svgx> tag", bytes("<svgx>"), true, undefined],
    ["plain text", bytes("just text"), true, undefined],
    ["an unclosed comment hiding the tag", bytes("<!-- <svg>"), false, undefined],
    ["a doctype whose subset never closes", bytes("<!DOCTYPE svg [ <svg>"), false, undefined],
    ["text after the first end of a comment", bytes("<!-- a --> b --> <svg>"), false, undefined],
    // A pattern over repeated comments tries every way of joining them: twice as many with each comment.
    ["4 KiB of comments and no root tag", bytes(`${"<!---->".repeat(585)}<x/>`), false, undefined],
    ["the same comments declared as SVG", bytes(`${"<!---->".repeat(585)}<x/>`), true, undefined],
    ["4 KiB of comments, then the root tag", bytes(`${"<!-- -->\n".repeat(450)}<svg>`), false, "svg"],
  ])("%s", (_case, head, declared, kind) => {
    expect(sniffAssetKind(head, declared)).toBe(kind);
  });
});

describe("checkAssetFile", () => {
  const MB = 1_048_576;

  it("takes the kind from the content, whatever the name says", () => {
    expect(checkAssetFile({ name: "logo.jpg", type: "image/jpeg", size: 100 }, png(1, 1))).toBe("png");
    expect(checkAssetFile({ name: "note.SVG", type: "", size: 100 }, bytes("x <svg>"))).toBe("svg");
    expect(checkAssetFile({ name: "big.png", type: "", size: 2.5 * MB }, png(1, 1))).toBe("png");
  });

  it.each([
    ["logo.png", "", 0, png(1, 1), "logo.png: 0 byte"],
    ["note.txt", "text/plain", 10, bytes("x <svg>"), "note.txt: không phải JPG, PNG, GIF hay SVG (text/plain)"],
    ["note.txt", "", 10, bytes("hello"), "note.txt: không phải JPG, PNG, GIF hay SVG (txt)"],
    ["README", "", 10, bytes("hello"), "README: không phải JPG, PNG, GIF hay SVG (?)"],
    ["big.jpg", "image/jpeg", 30.5 * MB, bytes([0xff, 0xd8, 0xff]), "big.jpg: 30.5 MB > 25 MB"],
    ["big.jpg", "image/jpeg", 26 * MB, bytes([0xff, 0xd8, 0xff]), "big.jpg: 26.0 MB > 25 MB"],
    ["big.svg", "image/svg+xml", 2.5 * MB, bytes("<svg>"), "big.svg: 2.5 MB > 2 MB"],
  ])("refuses %s (%s, %i bytes)", (name, type, size, head, detail) => {
    expect(refusal(() => checkAssetFile({ name, type, size }, head))).toBe(detail);
  });
});

describe("rasterHeaderSize", () => {
  it.each([
    ["a PNG header", "png", png(10_000, 9_000), { width: 10_000, height: 9_000 }],
    ["a PNG cut short", "png", png(10, 9).subarray(0, 23), undefined],
    ["a GIF header", "gif", gif(), { width: 4, height: 3 }],
    [
      "a JPEG whose frame follows APP0 and APP1",
      "jpeg",
      bytes(
        [0xff, 0xd8],
        segment(0xe0, 16),
        segment(0xe1, 300),
        [0xff, 0xff],
        segment(0xdb, 67),
        sof(4000, 3000),
        [0xff, 0xd9],
      ),
      { width: 4000, height: 3000 },
    ],
    [
      "a progressive JPEG",
      "jpeg",
      bytes([0xff, 0xd8], [0xff, 0xc2, 0, 17, 8, 0, 20, 0, 30], new Array(20).fill(0)),
      { width: 30, height: 20 },
    ],
    [
      "a JPEG reaching its scan first",
      "jpeg",
      bytes([0xff, 0xd8], segment(0xc4, 30), segment(0xda, 12), sof(10, 10)),
      undefined,
    ],
    [
      "a JPEG with a stray byte between segments",
      "jpeg",
      bytes([0xff, 0xd8], segment(0xe0, 16), [0x00], sof(10, 10)),
      undefined,
    ],
    ["a JPEG whose segment runs past the end", "jpeg", bytes([0xff, 0xd8], segment(0xe0, 16).slice(0, 12)), undefined],
  ] as const)("%s", (_case, kind, data, size) => {
    expect(rasterHeaderSize(kind, data)).toEqual(size);
  });
});

describe("isAnimated", () => {
  it.each([
    ["a two-frame GIF", "gif", gif(controlExtension, frame(), controlExtension, frame(true)), true],
    [
      "a one-frame GIF with extensions and a local table",
      "gif",
      gif(commentExtension, controlExtension, frame(true)),
      false,
    ],
    ["a GIF header alone", "gif", bytes("GIF89a"), false],
    ["an APNG", "png", png(4, 4, chunk("acTL", 8), chunk("IDAT", 10), chunk("IEND")), true],
    ["a PNG whose acTL comes after the data", "png", png(4, 4, chunk("IDAT", 10), chunk("acTL", 8)), false],
    ["a plain PNG", "png", png(4, 4, chunk("IDAT", 10), chunk("IEND")), false],
    ["a JPEG", "jpeg", bytes([0xff, 0xd8, 0xff]), false],
  ] as const)("%s: %s", (_case, kind, data, animated) => {
    expect(isAnimated(kind, data)).toBe(animated);
  });
});

describe("checkRasterPixels and assetDisplayName", () => {
  it("refuses sizes that are not positive or above 80 million pixels", () => {
    expect(refusal(() => checkRasterPixels("a.png", 0, 10))).toBe("a.png: 0 × 10");
    expect(refusal(() => checkRasterPixels("a.png", 10_000, 9_000))).toBe(
      "a.png: 10000 × 9000 px (90 triệu điểm ảnh > 80 triệu)",
    );
    expect(() => checkRasterPixels("a.png", 10_000, 8_000)).not.toThrow();
  });

  it.each([
    ["Logo  Studio\tHoa.PNG", "Logo Studio Hoa"],
    ["chu-ky.final.jpeg", "chu-ky.final"],
    ["archive.backup1", "archive.backup1"],
    [".png", ".png"],
    [`${"a".repeat(130)}.svg`, "a".repeat(120)],
  ])("names %j %j", (file, name) => {
    expect(assetDisplayName(file)).toBe(name);
  });
});
