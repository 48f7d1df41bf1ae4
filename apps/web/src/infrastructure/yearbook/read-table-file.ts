import { readZipDirectory, type RandomAccess, type ZipEntry } from "@quilmora/codecs";
import { splitTableText } from "@quilmora/domain";
import { blobAccess } from "../data-safety/blob-backup-files";

// Class-list files: the first sheet of an XLSX workbook, or CSV, TSV and TXT text. Failures are plain messages the
// yearbook panel shows as they are.

export const MAX_TABLE_FILE_BYTES = 10 * 1024 * 1024;
/** A sheet of a few hundred pupils is far below this; a ZIP bomb is not. */
export const MAX_WORKBOOK_PART_BYTES = 64 * 1024 * 1024;
/** Column XFD, the last one a spreadsheet can have; a larger column would only make a huge row of gaps. */
const MAX_COLUMN = 16383;

export const TABLE_FILE_MESSAGES = {
  tooLarge: "File quá lớn (tối đa 10 MB)",
  oldExcel: "File .xls (Excel 97–2003) chưa đọc được. Mở bằng Excel rồi lưu lại dạng .xlsx hoặc .csv",
  noSheet: "File Excel không có trang tính",
  partTooLarge: "File Excel có phần giải nén quá lớn (tối đa 64 MB)",
  damaged: "File Excel bị hỏng",
} as const;

const compressionMessage = (method: number) => `Kiểu nén ${method} chưa đọc được`;
const columnMessage = (reference: string) => `File Excel có ô ${reference} vượt quá cột XFD`;

export async function readTableFile(file: File): Promise<string[][]> {
  if (file.size > MAX_TABLE_FILE_BYTES) throw new Error(TABLE_FILE_MESSAGES.tooLarge);
  const name = file.name.toLowerCase();
  if (name.endsWith(".xlsx")) return readWorkbook(file);
  if (name.endsWith(".xls")) throw new Error(TABLE_FILE_MESSAGES.oldExcel);
  return splitTableText(decodeText(new Uint8Array(await file.arrayBuffer())));
}

/** By the byte order mark: Windows tools save "Unicode text" as UTF-16; without a mark the text is UTF-8. */
function decodeText(bytes: Uint8Array): string {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder("utf-16le").decode(bytes.subarray(2));
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder("utf-16be").decode(bytes.subarray(2));
  // The UTF-8 decoder drops its own mark.
  return new TextDecoder("utf-8").decode(bytes);
}

async function readWorkbook(file: File): Promise<string[][]> {
  const source = blobAccess(file);
  const entries = new Map<string, ZipEntry>();
  for (const entry of await readZipDirectory(source)) if (!entries.has(entry.name)) entries.set(entry.name, entry);
  const sheetEntry =
    entries.get("xl/worksheets/sheet1.xml") ??
    [...entries.values()].find((entry) => /^xl\/worksheets\/sheet\d+\.xml$/.test(entry.name));
  if (!sheetEntry) throw new Error(TABLE_FILE_MESSAGES.noSheet);
  const stringsEntry = entries.get("xl/sharedStrings.xml");
  const shared = stringsEntry ? sharedStrings(parseXml(await entryText(source, stringsEntry))) : [];
  return sheetRows(parseXml(await entryText(source, sheetEntry)), shared);
}

async function entryText(source: RandomAccess, entry: ZipEntry): Promise<string> {
  if (entry.method !== 0 && entry.method !== 8) throw new Error(compressionMessage(entry.method));
  const header = await source.read(entry.localOffset, 30);
  if (header.length < 30) throw new Error(TABLE_FILE_MESSAGES.damaged);
  const view = new DataView(header.buffer, header.byteOffset, header.byteLength);
  const start = entry.localOffset + 30 + view.getUint16(26, true) + view.getUint16(28, true);
  if (start + entry.compressedSize > source.size) throw new Error(TABLE_FILE_MESSAGES.damaged);
  const data = await source.read(start, entry.compressedSize);
  if (entry.method === 0) {
    if (data.length > MAX_WORKBOOK_PART_BYTES) throw new Error(TABLE_FILE_MESSAGES.partTooLarge);
    return new TextDecoder("utf-8").decode(data);
  }
  return new TextDecoder("utf-8").decode(await inflateLimited(data, MAX_WORKBOOK_PART_BYTES));
}

/** Raw deflate, stopped as soon as the output passes `limit`: the sizes in the directory are the file's word only. */
async function inflateLimited(data: Uint8Array, limit: number): Promise<Uint8Array> {
  const input = new ReadableStream<Uint8Array>({
    start(controller) {
      controller.enqueue(data);
      controller.close();
    },
  });
  const stream = input.pipeThrough(
    new DecompressionStream("deflate-raw") as ReadableWritablePair<Uint8Array, Uint8Array>,
  );
  const reader = stream.getReader();
  const chunks: Uint8Array[] = [];
  let total = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) {
        await reader.cancel();
        throw new Error(TABLE_FILE_MESSAGES.partTooLarge);
      }
      chunks.push(value);
    }
  } catch (error) {
    if (error instanceof Error && error.message === TABLE_FILE_MESSAGES.partTooLarge) throw error;
    throw new Error(TABLE_FILE_MESSAGES.damaged, { cause: error });
  }
  const out = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

function parseXml(text: string): Document {
  const doc = new DOMParser().parseFromString(text, "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0) throw new Error(TABLE_FILE_MESSAGES.damaged);
  return doc;
}

/** Elements by local name, whatever prefix the writer gave the spreadsheet namespace. */
const byName = (parent: Document | Element, name: string) => [...parent.getElementsByTagNameNS("*", name)];

const joinedText = (parent: Element) =>
  byName(parent, "t")
    .map((t) => t.textContent)
    .join("");

/** Rich-text runs of one string are joined. */
function sharedStrings(doc: Document): string[] {
  return byName(doc, "si").map(joinedText);
}

function columnOf(reference: string): number {
  const letters = /^[A-Z]+/.exec(reference)?.[0] ?? "";
  let column = -1;
  for (const letter of letters) {
    column = (column + 1) * 26 + letter.charCodeAt(0) - 65;
    if (column > MAX_COLUMN) throw new Error(columnMessage(reference));
  }
  return Math.max(0, column);
}

function cellValue(cell: Element, shared: readonly string[]): string {
  const type = cell.getAttribute("t");
  const value = byName(cell, "v")[0]?.textContent ?? "";
  if (type === "s") return /^\d+$/.test(value) ? (shared[Number(value)] ?? "") : "";
  if (type === "inlineStr") return joinedText(cell);
  return value;
}

function sheetRows(doc: Document, shared: readonly string[]): string[][] {
  return byName(doc, "row").map((row) => {
    const cells: string[] = [];
    for (const cell of byName(row, "c")) {
      const column = columnOf(cell.getAttribute("r") ?? "");
      while (cells.length < column) cells.push("");
      cells[column] = cellValue(cell, shared);
    }
    return cells;
  });
}
