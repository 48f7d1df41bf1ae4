import type { ClassMember } from "../album/album-types";

/** A class list as rows of cells, from pasted spreadsheet text or a CSV, TSV or TXT file. */

export const MAX_CLASS_MEMBERS = 300;
const MAX_TEXT = 120;
const MAX_QUOTE = 300;
/** The album keeps portrait file names up to this length. */
const MAX_PHOTO = 260;

/** Names and headers compared without accents, case or punctuation: "Họ và tên" is "ho va ten". */
export function normalizeName(text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/đ/g, "d")
    .replace(/Đ/g, "D")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, " ")
    .trim();
}

function separatorOf(lines: readonly string[]): string {
  if (lines.some((line) => line.includes("\t"))) return "\t";
  if (lines.some((line) => line.includes(";")) && !lines.some((line) => line.includes(","))) return ";";
  return ",";
}

const isBlank = (text: string) => text.trim() === "";

export function splitTableText(text: string): string[][] {
  const normalized = text.replace(/\r\n?/g, "\n");
  const lines = normalized.split("\n").filter((line) => !isBlank(line));
  const separator = separatorOf(lines);
  if (separator === "\t") return lines.map((line) => line.split("\t"));
  return splitQuoted(normalized, separator);
}

/** Character by character, so that a quoted cell may hold the separator and line breaks. */
function splitQuoted(text: string, separator: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = "";
  let quoted = false;
  let blankLine = true;
  const endRow = () => {
    row.push(cell);
    if (!blankLine) rows.push(row);
    row = [];
    cell = "";
    blankLine = true;
  };
  for (let i = 0; i < text.length; i++) {
    const char = text[i]!;
    if (quoted) {
      if (char !== '"') cell += char;
      else if (text[i + 1] === '"') {
        cell += '"';
        i++;
      } else quoted = false;
      continue;
    }
    if (char === "\n") {
      endRow();
      continue;
    }
    if (!isBlank(char)) blankLine = false;
    if (char === '"') quoted = true;
    else if (char === separator) {
      row.push(cell);
      cell = "";
    } else cell += char;
  }
  endRow();
  return rows;
}

type ColumnKind = "id" | "name" | "role" | "quote" | "photo";

const HEADERS: Readonly<Record<ColumnKind, readonly string[]>> = {
  id: ["stt", "ma", "ma hs", "ma hoc sinh", "so tt", "id", "no"],
  name: ["ho ten", "ho va ten", "ten", "ten hoc sinh", "hoc sinh", "name", "full name"],
  role: ["chuc vu", "vai tro", "chuc danh", "role", "position"],
  quote: ["cau noi", "loi nhan", "cau noi yeu thich", "loi chuc", "quote", "message"],
  photo: ["anh", "file anh", "ten file", "ten anh", "anh the", "photo", "file"],
};

const KINDS = Object.keys(HEADERS) as ColumnKind[];

type Columns = Partial<Record<ColumnKind, number>>;

function headerColumns(first: readonly string[]): Columns {
  const normalized = first.map(normalizeName);
  const columns: Columns = {};
  for (const kind of KINDS) {
    const index = normalized.findIndex((cell) => HEADERS[kind].includes(cell));
    if (index >= 0) columns[kind] = index;
  }
  return columns;
}

const clean = (cell: string | undefined) => (cell ?? "").replace(/\s+/g, " ").trim();

export function parseClassTable(rows: readonly (readonly string[])[]): ClassMember[] {
  const cleaned = rows.map((row) => row.map(clean)).filter((row) => row.some((cell) => cell !== ""));
  if (cleaned.length === 0) return [];
  const found = headerColumns(cleaned[0]!);
  const hasHeader = found.name !== undefined;
  const columns: Columns = hasHeader ? found : { name: 0, role: 1, quote: 2 };
  const body = hasHeader ? cleaned.slice(1) : cleaned;
  const cellOf = (row: readonly string[], kind: ColumnKind) => {
    const index = columns[kind];
    return index === undefined ? "" : (row[index] ?? "");
  };
  const members: ClassMember[] = [];
  for (const [index, row] of body.entries()) {
    if (members.length === MAX_CLASS_MEMBERS) break;
    const name = cellOf(row, "name").slice(0, MAX_TEXT);
    // A numbers-only name is a row counter or a total, not a pupil.
    if (name === "" || /^\d+$/.test(name)) continue;
    const id = cellOf(row, "id");
    const role = cellOf(row, "role");
    const quote = cellOf(row, "quote");
    const photo = cellOf(row, "photo");
    members.push({
      id: id === "" ? String(index + 1) : id.slice(0, MAX_TEXT),
      name,
      ...(role === "" ? {} : { role: role.slice(0, MAX_TEXT) }),
      ...(quote === "" ? {} : { quote: quote.slice(0, MAX_QUOTE) }),
      ...(photo === "" ? {} : { photo: photo.slice(0, MAX_PHOTO) }),
    });
  }
  return members;
}
