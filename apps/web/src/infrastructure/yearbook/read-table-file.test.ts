// @vitest-environment jsdom
import { crc32, ZipWriter } from "@quilmora/codecs";
import { deflateRawSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { MAX_WORKBOOK_PART_BYTES, readTableFile } from "./read-table-file";

const utf8 = (text: string) => new TextEncoder().encode(text);

interface Part {
  readonly name: string;
  readonly data: Uint8Array;
  /** Deflated (method 8) instead of stored. */
  readonly method?: number;
}

/** A workbook package written by the project's ZIP writer; a method other than 0 is patched into both headers. */
function zipFile(parts: readonly Part[], fileName = "lop.xlsx"): File {
  const writer = new ZipWriter(new Date(2026, 0, 1));
  const chunks: Uint8Array[] = [];
  const stored = parts.map((part) => (part.method === 8 ? deflateRawSync(part.data) : part.data));
  parts.forEach((part, i) => {
    const header = writer.addFile(part.name, stored[i]!.length, crc32(stored[i]!));
    header[8] = part.method ?? 0;
    chunks.push(header, stored[i]!);
  });
  const directory = writer.finish();
  const view = new DataView(directory.buffer, directory.byteOffset, directory.byteLength);
  let at = 0;
  for (const part of parts) {
    directory[at + 10] = part.method ?? 0;
    at += 46 + view.getUint16(at + 28, true) + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  chunks.push(directory);
  return new File(chunks as BlobPart[], fileName);
}

const sheet = (rows: string) =>
  utf8(
    `<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>${rows}</sheetData></worksheet>`,
  );

describe("reading a class-list workbook", () => {
  it("reads shared strings, inline strings and numbers, each at its column, gaps as empty cells", async () => {
    const strings = utf8(
      `<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Họ và tên</t></si><si><r><t>Nguyễn </t></r><r><t>Văn An</t></r></si></sst>`,
    );
    const rows =
      `<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>Chức vụ</t></is></c></row>` +
      `<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>12.5</v></c><c r="AA2" t="s"><v>9</v></c></row>`;
    const file = zipFile([
      { name: "xl/sharedStrings.xml", data: strings, method: 8 },
      { name: "xl/worksheets/sheet1.xml", data: sheet(rows), method: 8 },
    ]);
    const read = await readTableFile(file);
    expect(read[0]).toEqual(["Họ và tên", "", "Chức vụ"]);
    expect(read[1]!.slice(0, 3)).toEqual(["Nguyễn Văn An", "12.5", ""]);
    expect(read[1]).toHaveLength(27);
    expect(read[1]![26]).toBe("");
  });

  it("puts cells without references in the first column and takes the first numbered sheet", async () => {
    const rows = `<row><c t="inlineStr"><is><t>Lê Chi</t></is></c></row><row><c><v>Phạm Dũng</v></c></row>`;
    const file = zipFile([
      { name: "xl/worksheets/other.xml", data: sheet("<row><c><v>x</v></c></row>") },
      { name: "xl/worksheets/sheet3.xml", data: sheet(rows) },
    ]);
    expect(await readTableFile(file)).toEqual([["Lê Chi"], ["Phạm Dũng"]]);
  });

  it.each([
    ["no sheet", [{ name: "xl/workbook.xml", data: utf8("<workbook/>") }], "File Excel không có trang tính"],
    [
      "an unknown compression",
      [{ name: "xl/worksheets/sheet1.xml", data: sheet(""), method: 12 }],
      "Kiểu nén 12 chưa đọc được",
    ],
    [
      "a column past XFD",
      [{ name: "xl/worksheets/sheet1.xml", data: sheet(`<row><c r="XFE1"><v>1</v></c></row>`) }],
      "File Excel có ô XFE1 vượt quá cột XFD",
    ],
    [
      "a part inflating past 64 MB",
      [{ name: "xl/worksheets/sheet1.xml", data: new Uint8Array(MAX_WORKBOOK_PART_BYTES + 1), method: 8 }],
      "File Excel có phần giải nén quá lớn (tối đa 64 MB)",
    ],
  ])(
    "refuses %s with its message",
    async (_, parts, message) => {
      await expect(readTableFile(zipFile(parts))).rejects.toThrow(message);
    },
    // Inflating 64 MB is the one heavy case.
    60_000,
  );

  it("reads the last column a sheet can have", async () => {
    const file = zipFile([{ name: "xl/worksheets/sheet1.xml", data: sheet(`<row><c r="XFD1"><v>z</v></c></row>`) }]);
    const [row] = await readTableFile(file);
    expect([row!.length, row![16383]]).toEqual([16384, "z"]);
  });
});

describe("reading class-list files", () => {
  it.each([
    ["UTF-8 with a mark", new Uint8Array([0xef, 0xbb, 0xbf, ...utf8("Họ tên,Chức vụ\nAn,Tổ trưởng")])],
    ["UTF-16 little-endian", Uint8Array.from([0xff, 0xfe, ...utf16("Họ tên\tChức vụ\r\nAn\tTổ trưởng", true)])],
    ["UTF-16 big-endian", Uint8Array.from([0xfe, 0xff, ...utf16("Họ tên;Chức vụ\nAn;Tổ trưởng", false)])],
  ])("decodes text by its byte order mark: %s", async (_, bytes) => {
    expect(await readTableFile(new File([bytes as BlobPart], "lop.txt"))).toEqual([
      ["Họ tên", "Chức vụ"],
      ["An", "Tổ trưởng"],
    ]);
  });

  it("refuses files over 10 MB and old Excel files before reading them", async () => {
    const big = new File([new Uint8Array(10 * 1024 * 1024 + 1)], "lop.csv");
    await expect(readTableFile(big)).rejects.toThrow("File quá lớn (tối đa 10 MB)");
    await expect(readTableFile(new File(["x"], "LOP.XLS"))).rejects.toThrow("File .xls (Excel 97–2003) chưa đọc được");
  });
});

function utf16(text: string, little: boolean): number[] {
  const out: number[] = [];
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    out.push(...(little ? [unit & 0xff, unit >> 8] : [unit >> 8, unit & 0xff]));
  }
  return out;
}
