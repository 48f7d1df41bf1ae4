import { redactText } from "../journal/redact-text";

const NAME_TOKEN = "[tên]";
const FILE_TOKEN = "[tệp]";
const QUOTE_TOKEN = "‹…›";
const PATH_TOKEN = "[đường dẫn]";
/** Stands for a file name until the paths are masked; a control character never met in normal text. */
const FILE_MARK = "\u0001";
/** Brackets a kept quotation's number while the others are hidden. */
const KEPT_OPEN = "\u0002";
const KEPT_CLOSE = "\u0003";
/**
 * A quotation hidden by an earlier pass, held as a quoted mark while `redactText` runs: a secret's value or an
 * address stops at a quote as it did at the first pass, but would run on through "‹…›".
 */
const HELD_QUOTE = '"\u0004"';
const MARKS = new RegExp(`[${FILE_MARK}${KEPT_OPEN}${KEPT_CLOSE}\u0004]`, "g");

/** Tokens that earlier passes wrote: a known name inside them is not the user's name. */
const TOKENS = /\[(?:đường dẫn|email|token|ẩn|ảnh|video|tài liệu|điện thoại|tên|tệp)\]|‹…›|<id>|<url>|\?…/gu;

const FILE_EXTENSIONS = [
  ...["jpg", "jpeg", "png", "gif", "webp", "heic", "heif", "tif", "tiff", "raw", "cr2", "cr3", "nef", "arw"],
  ...["dng", "raf", "orf", "rw2", "psd", "psb", "xmp", "bmp", "svg", "avif", "ico", "mp4", "mov", "avi", "mkv"],
  ...["webm", "m4v", "mts", "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "txt", "csv", "zip", "rar", "7z"],
  ...["quilmora", "ttf", "otf"],
];
const QUOTE_MARKS = `"'\`“”‘’«»‹›`;
/** A file name and the words before it, back to the nearest punctuation or path separator. */
const FILE_RUN = new RegExp(
  `[^\\n\\\\/:()\\[\\]{}|,;=<>${QUOTE_MARKS}]*\\.(?:${FILE_EXTENSIONS.join("|")})(?![A-Za-z0-9_])`,
  "giu",
);
const FURTHER_PATH = /(?<![A-Za-z0-9_:.])\/(?:private|var|mnt|media|storage|tmp|Users|home|Volumes)\/[^\s"'<>|]*/g;

const QUOTATION = new RegExp(
  [
    `"[^"\\n]*"`,
    `“[^”\\n]*”`,
    `«[^»\\n]*»`,
    `‘[^’\\n]*’`,
    "`[^`\\n]*`",
    `(?<![\\p{L}\\p{N}])'(?:[^'\\n]|'(?=[\\p{L}\\p{N}]))*'(?![\\p{L}\\p{N}])`,
  ].join("|"),
  "gu",
);
const UNCLOSED = /(?:["“«‘`]|(?<![\p{L}\p{N}])')[^\n]*/gu;
/** Browser messages name the program member they fail on, as in (reading 'x'): those quotations stay. */
const MEMBER_BEFORE = /(?:reading|setting|property|execute|on|function|method|constructor)\s$/;
const MEMBER_NAME = /^[\p{L}_$][\p{L}\p{N}_$.]{0,39}$/u;

const NOISE =
  /ResizeObserver loop|AbortError|ExportCancelled|Failed to fetch|NetworkError|Load failed|Script error|(?:chrome|moz|safari-web)-extension:/i;

/** True for failures of the browser, its extensions or the network rather than of the application. */
export function isNoiseError(text: string): boolean {
  return NOISE.test(text);
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

/** Applies `change` to the text between the tokens of earlier cleaning, leaving the tokens as they are. */
function outsideTokens(text: string, change: (piece: string) => string): string {
  let out = "";
  let from = 0;
  for (const token of text.matchAll(TOKENS)) {
    out += change(text.slice(from, token.index)) + token[0];
    from = token.index + token[0].length;
  }
  return out + change(text.slice(from));
}

function hideNames(text: string, names: readonly string[]): string {
  const known = [...new Set(names.map((name) => name.trim()).filter((name) => [...name].length >= 3))].sort(
    (a, b) => b.length - a.length,
  );
  if (known.length === 0) return text;
  const pattern = new RegExp(`(?<![\\p{L}\\p{N}])(?:${known.map(escapeRegExp).join("|")})(?![\\p{L}\\p{N}])`, "giu");
  return outsideTokens(text, (piece) => piece.replace(pattern, NAME_TOKEN));
}

function hideQuotations(text: string): string {
  const kept: string[] = [];
  const hidden = text.replace(QUOTATION, (quotation: string, offset: number) => {
    const inner = quotation.slice(1, -1);
    if (MEMBER_BEFORE.test(text.slice(Math.max(0, offset - 12), offset)) && MEMBER_NAME.test(inner)) {
      kept.push(quotation);
      return `${KEPT_OPEN}${kept.length - 1}${KEPT_CLOSE}`;
    }
    return QUOTE_TOKEN;
  });
  return hidden
    .replace(UNCLOSED, QUOTE_TOKEN)
    .replace(new RegExp(`${KEPT_OPEN}([0-9]+)${KEPT_CLOSE}`, "g"), (_mark, index: string) => kept[Number(index)] ?? "");
}

/**
 * The strict cleaning of text that leaves the machine unseen: everything `redactText` hides, and also the
 * user's known names, file names with the words before them, and quoted text. Idempotent.
 */
export function scrubPrivate(text: string, names: readonly string[] = []): string {
  let out = hideNames(text.replace(MARKS, ""), names).replaceAll(QUOTE_TOKEN, HELD_QUOTE);
  out = out.replace(FILE_RUN, (run: string) => (/^\s*/.exec(run)?.[0] ?? "") + FILE_MARK);
  out = redactText(out);
  out = out.replace(FURTHER_PATH, PATH_TOKEN).replaceAll(HELD_QUOTE, QUOTE_TOKEN).replaceAll("\u0004", "");
  out = hideQuotations(out);
  return out.replaceAll(FILE_MARK, FILE_TOKEN);
}
