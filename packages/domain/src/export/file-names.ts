/** The file-name pattern of print sheets when a preset names none. */
export const DEFAULT_NAMING = "{ten}_trang-{trang}";

const NAME_MAX = 120;
const ALBUM_PART_MAX = 60;
const BASE_MAX = 60;
/** Tokens that differ from sheet to sheet: a name keeps one of them whatever else is cut. */
const UNIQUE_TOKENS = ["{trang}", "{so}"] as const;
const TOKEN = /\{(?:ten|trang|so|tong|ngay)\}/g;

function withoutAccents(text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/đ/g, "d")
    .replace(/Đ/g, "D");
}

/** The part of every export file's name that comes from the album: plain letters, digits and "-". */
export function exportBaseName(albumName: string): string {
  const base = withoutAccents(albumName)
    .replace(/[^A-Za-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, BASE_MAX);
  return base || "album";
}

/** Text any file system takes in a file name, accents dropped so that a lab's software reads it. */
export function safeFilePart(text: string): string {
  return withoutAccents(text)
    .replace(/[^A-Za-z0-9._-]+/g, "-")
    .replace(/-{2,}/g, "-")
    .replace(/^[-.]+|[-.]+$/g, "");
}

export interface FileNameValues {
  readonly album: string;
  readonly pageLabel: string;
  readonly sheet: number;
  readonly sheets: number;
  readonly date: Date;
}

function localDate(date: Date): string {
  const two = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}`;
}

function filled(template: string, values: FileNameValues): string {
  const width = Math.max(2, String(values.sheets).length);
  const album = safeFilePart(values.album).slice(0, ALBUM_PART_MAX) || "album";
  const tokens: Record<string, string> = {
    "{ten}": album,
    "{trang}": values.pageLabel,
    "{so}": String(values.sheet).padStart(width, "0"),
    "{tong}": String(values.sheets),
    "{ngay}": localDate(values.date),
  };
  return template.replace(TOKEN, (token) => tokens[token] ?? token);
}

/** The pattern as used: the default for a blank one, and a sheet number added when nothing tells sheets apart. */
function effectiveTemplate(template: string): string {
  const trimmed = template.trim() || DEFAULT_NAMING;
  return UNIQUE_TOKENS.some((token) => trimmed.includes(token)) ? trimmed : `${trimmed}_{so}`;
}

/**
 * A sheet's file name without extension. A name over the limit loses album and literal text before its first
 * page or sheet number, never the number itself: cutting the end would give every sheet the same name.
 */
export function fileNameFrom(template: string, values: FileNameValues): string {
  const pattern = effectiveTemplate(template);
  const name = safeFilePart(filled(pattern, values));
  if (name === "") return safeFilePart(filled(DEFAULT_NAMING, values)).slice(0, NAME_MAX);
  if (name.length <= NAME_MAX) return name;

  const first = Math.min(...UNIQUE_TOKENS.map((token) => pattern.indexOf(token)).filter((at) => at >= 0));
  const head = filled(pattern.slice(0, first), values);
  const tail = filled(pattern.slice(first), values);
  for (let keep = head.length - 1; keep >= 0; keep--) {
    const cut = safeFilePart(head.slice(0, keep) + tail);
    if (cut.length <= NAME_MAX) return cut;
  }
  return safeFilePart(tail).slice(0, NAME_MAX);
}
