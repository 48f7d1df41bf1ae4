import { describe, expect, it } from "vitest";
import { markOps } from "./pdf-marks";
import { PdfWriter, type PdfImagePage, type PdfMeta, type PdfPart } from "./pdf-writer";
import { pngSubFilter } from "./png-sub-filter";

const meta: PdfMeta = {
  title: "Album Đà Lạt",
  colorProfileName: "sRGB IEC61966-2.1 (Quilmora) \\x",
  icc: Uint8Array.of(1, 2, 3),
  created: new Date(Date.UTC(2026, 4, 6, 1, 2, 3)),
};

function collect(build: (writer: PdfWriter<string>) => void) {
  const parts: PdfPart<string>[] = [];
  const writer = new PdfWriter<string>((part) => parts.push(part), meta);
  build(writer);
  writer.finish();
  const text = parts
    // External data stands in as its name padded to its length, so that offsets in the text stay true.
    .map((p) => (p instanceof Uint8Array ? Buffer.from(p).toString("latin1") : p.external.padEnd(p.length, "#")))
    .join("");
  const length = parts.reduce((n, p) => n + p.length, 0);
  return { parts, text, length };
}

function page(extra: Partial<PdfImagePage<string>> = {}): PdfImagePage<string> {
  return {
    widthPt: 600,
    heightPt: 400,
    bleedPt: 9,
    image: {
      width: 2500,
      height: 1667,
      bitsPerComponent: 8,
      encoding: { filter: "DCTDecode" },
      data: [{ external: "sheet-1", length: 1000 }],
    },
    ...extra,
  };
}

describe("PdfWriter", () => {
  it("writes a document without pages with an empty page tree and six cross-reference entries", () => {
    const { text, length } = collect(() => {});
    expect(text.startsWith("%PDF-1.6\n%\u00e2\u00e3\u00cf\u00d3\n1 0 obj\n")).toBe(true);
    expect(text).toContain("2 0 obj\n<< /Type /Pages /Kids [  ] /Count 0 >>\nendobj\n");
    expect(text).toContain("xref\n0 6\n0000000000 65535 f \n");
    expect(text).toContain(
      "/OutputConditionIdentifier (sRGB IEC61966-2.1 Quilmora x) /Info (sRGB IEC61966-2.1 Quilmora x)",
    );
    expect(text).toContain("/Title <FEFF0041006C00620075006D0020011000E00020004C1EA10074>");
    expect(text).toContain("/CreationDate (D:20260506010203Z)");
    expect(text).toContain(
      "3 0 obj\n<< /N 3 /Alternate /DeviceRGB /Length 3 >>\nstream\n\u0001\u0002\u0003\nendstream\n",
    );
    expect(text.endsWith("%%EOF\n")).toBe(true);
    expect(length).toBe(text.length);
  });

  it("records every object at its byte offset", () => {
    const { text } = collect((w) => {
      w.addImagePage(page());
      w.addImagePage(
        page({ image: { ...page().image, data: [Uint8Array.of(0xff, 0xd8), { external: "x", length: 7 }] } }),
      );
    });
    const xref = text.indexOf("xref\n");
    expect(text).toContain(`startxref\n${xref}\n%%EOF`);
    const rows = text
      .slice(xref)
      .split("\n")
      .slice(3, 3 + 11);
    rows.forEach((row, i) => {
      const offset = Number(row.slice(0, 10));
      expect(text.slice(offset).startsWith(`${i + 1} 0 obj\n`)).toBe(true);
    });
    expect(text).toContain("/Kids [ 8 0 R 11 0 R ] /Count 2");
    expect(text).toContain("trailer\n<< /Size 12 /Root 1 0 R /Info 5 0 R >>");
  });

  it("draws the image at the origin with bleed and trim boxes", () => {
    const { text } = collect((w) => w.addImagePage(page()));
    expect(text).toContain("7 0 obj\n<<  /Length 30 >>\nstream\nq 600 0 0 400 0 0 cm /Im0 Do Q\nendstream");
    expect(text).toContain(
      "/MediaBox [ 0 0 600 400 ] /BleedBox [ 0 0 600 400 ] /TrimBox [ 9 9 591 391 ] /Resources << /XObject << /Im0 6 0 R >> >> /Contents 7 0 R",
    );
    expect(text).toContain(
      "/Width 2500 /Height 1667 /ColorSpace [ /ICCBased 3 0 R ] /BitsPerComponent 8 /Interpolate false /Filter /DCTDecode /Length 1000 >>\nstream\nsheet-1###",
    );
  });

  it("grows the media box by the slug and draws the image and marks inside it", () => {
    const marks = { slugPt: 28.346, crop: true, lengthPt: 14.173, offsetPt: 2.835, foldXsPt: [291] };
    const { text } = collect((w) => w.addImagePage(page({ marks })));
    expect(text).toContain(
      "/MediaBox [ 0 0 656.692 456.692 ] /BleedBox [ 28.346 28.346 628.346 428.346 ] /TrimBox [ 37.346 37.346 619.346 419.346 ]",
    );
    expect(text).toContain(`q 600 0 0 400 28.346 28.346 cm /Im0 Do Q ${markOps(600, 400, 9, marks)}\nendstream`);
  });

  it("writes lossless pages with the PNG predictor and refuses them above 8 bits", () => {
    const flate = { ...page().image, encoding: { filter: "FlateDecode" as const } };
    const { text } = collect((w) => w.addImagePage(page({ image: flate })));
    expect(text).toContain(
      "/Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 2500 >>",
    );
    expect(() => collect((w) => w.addImagePage(page({ image: { ...flate, bitsPerComponent: 16 } })))).toThrow(
      "Ảnh không mất dữ liệu trong PDF chỉ nhận 8 bit mỗi kênh",
    );
  });
});

describe("PdfWriter refuses a page with bad numbers", () => {
  const image = page().image;
  const marks = { slugPt: 20, crop: true, lengthPt: 10, offsetPt: 2, foldXsPt: [291] };
  it.each([
    ["a NaN width", { widthPt: NaN }, "Kích thước trang PDF không hợp lệ"],
    ["a zero height", { heightPt: 0 }, "Kích thước trang PDF không hợp lệ"],
    ["a negative bleed", { bleedPt: -1 }, "Kích thước trang PDF không hợp lệ"],
    ["a bleed that leaves no page", { bleedPt: 200 }, "Kích thước trang PDF không hợp lệ"],
    ["an image width of 0", { image: { ...image, width: 0 } }, "Kích thước ảnh PDF không hợp lệ"],
    ["a fractional image height", { image: { ...image, height: 1.5 } }, "Kích thước ảnh PDF không hợp lệ"],
    ["12 bits a component", { image: { ...image, bitsPerComponent: 12 } }, "Số bit mỗi kênh ảnh PDF không hợp lệ"],
    [
      "external data of negative length",
      { image: { ...image, data: [{ external: "x", length: -1 }] } },
      "Độ dài dữ liệu PDF không hợp lệ",
    ],
    [
      "external data of NaN length",
      { image: { ...image, data: [{ external: "x", length: NaN }] } },
      "Độ dài dữ liệu PDF không hợp lệ",
    ],
    ["a NaN slug", { marks: { ...marks, slugPt: NaN } }, "Dấu cắt PDF không hợp lệ"],
    ["a negative mark length", { marks: { ...marks, lengthPt: -5 } }, "Dấu cắt PDF không hợp lệ"],
    ["an infinite mark offset", { marks: { ...marks, offsetPt: Infinity } }, "Dấu cắt PDF không hợp lệ"],
    ["a fold outside the trimmed page", { marks: { ...marks, foldXsPt: [583] } }, "Dấu cắt PDF không hợp lệ"],
    ["a NaN fold", { marks: { ...marks, foldXsPt: [NaN] } }, "Dấu cắt PDF không hợp lệ"],
  ])("with %s and leaves the writer whole", (_name, change, message) => {
    const { text } = collect((w) => {
      expect(() => w.addImagePage(page(change as Partial<PdfImagePage<string>>))).toThrow(message);
      w.addImagePage(page({ marks }));
    });
    // Only the accepted page's three objects were allocated, and all of them written.
    expect(text).toContain("xref\n0 9\n");
    expect(text).toContain("/Kids [ 8 0 R ] /Count 1");
  });
});

describe("markOps", () => {
  it("draws crop marks away from each trim corner and dashed fold marks", () => {
    const ops = markOps(100, 50, 3, { slugPt: 10, crop: true, lengthPt: 5, offsetPt: 1, foldXsPt: [47] });
    expect(ops).toBe(
      [
        "q 0.25 w 0 0 0 RG",
        "9 13 m 4 13 l S 13 9 m 13 4 l S",
        "9 57 m 4 57 l S 13 61 m 13 66 l S",
        "111 13 m 116 13 l S 107 9 m 107 4 l S",
        "111 57 m 116 57 l S 107 61 m 107 66 l S",
        "[3 2] 0 d 60 61 m 60 66 l S 60 9 m 60 4 l S [] 0 d",
        "Q",
      ].join(" "),
    );
    expect(markOps(100, 50, 3, { slugPt: 10, crop: false, lengthPt: 5, offsetPt: 1, foldXsPt: [] })).toBe(
      "q 0.25 w 0 0 0 RG Q",
    );
  });

  it.each([
    [NaN, 50, 3],
    [100, -50, 3],
    [100, 50, 25],
    [100, 50, Infinity],
  ])("refuses a sheet of %s × %s with bleed %s", (width, height, bleed) => {
    const marks = { slugPt: 10, crop: true, lengthPt: 5, offsetPt: 1, foldXsPt: [] };
    expect(() => markOps(width, height, bleed, marks)).toThrow("Kích thước trang PDF không hợp lệ");
  });
});

describe("pngSubFilter", () => {
  it("prefixes each row with filter 1 and subtracts the byte three places before", () => {
    const rgb = Uint8Array.of(10, 20, 30, 5, 25, 30, /* row 2 */ 0, 0, 0, 255, 1, 2);
    expect([...pngSubFilter(rgb, 2, 2)]).toEqual([1, 10, 20, 30, 251, 5, 0, 1, 0, 0, 0, 255, 1, 2]);
  });

  it.each([
    [NaN, 2],
    [0, 2],
    [2, -2],
    [2, 1.5],
    [2, 3],
  ])("refuses %s × %s pixels for 12 bytes", (width, rows) => {
    expect(() => pngSubFilter(new Uint8Array(12), width, rows)).toThrow("Kích thước ảnh PDF không hợp lệ");
  });
});
