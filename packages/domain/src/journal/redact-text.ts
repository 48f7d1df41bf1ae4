/**
 * Cleans a text of what must never leave the machine or sit in a report: paths, e-mail addresses, secrets,
 * customers' file names and phone numbers. The web service runs the same cleaning before it stores a report,
 * so the steps and their order are a contract. The replacement tokens are stored Vietnamese, never translated.
 */

const PATH_TOKEN = "[đường dẫn]";
const QUOTES = `"'`;
/** One folder or file name inside a path; spaces are allowed, so "My Photos" is one segment. */
const SEGMENT = `[^\\\\/\\r\\n${QUOTES}<>|*?:]{1,80}`;
/** The last part of a drive or network path ends at white space, so the words after a path stay readable. */
const LAST_PART = `[^\\s\\\\/${QUOTES}<>|*?:]+`;
/** Folders that name the machine's user; a memory card's mount point names them too. */
const HOME_ROOTS = ["/Users/", "/home/", "/Volumes/", "/run/media/", "/media/", "/mnt/", "/root/", "/tmp/"].join("|");

const IMAGE_EXTENSIONS = [
  ...["jpg", "jpeg", "png", "gif", "webp", "heic", "heif", "tif", "tiff", "raw", "cr2", "cr3", "nef", "arw"],
  ...["dng", "psd", "bmp", "svg", "avif", "ico"],
];
const VIDEO_EXTENSIONS = ["mp4", "mov", "avi", "mkv", "webm", "m4v", "mts"];
const DOCUMENT_EXTENSIONS = [
  ...["pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "txt", "csv", "zip", "rar", "7z", "quilmora"],
];

/** The mask keeps the punctuation a path match ends with, so "C:\a\b.png," keeps its comma. */
function pathMask(match: string): string {
  const tail = /[.,;:!?)\]]+$/.exec(match);
  return PATH_TOKEN + (tail ? tail[0] : "");
}

function fileToken(extension: string): string {
  const lower = extension.toLowerCase();
  if (IMAGE_EXTENSIONS.includes(lower)) return "[ảnh]";
  if (VIDEO_EXTENSIONS.includes(lower)) return "[video]";
  return "[tài liệu]";
}

type Step = readonly [RegExp, (match: string, ...groups: string[]) => string];

const SECRET_NAME =
  "[A-Za-z0-9_-]*(?:token|secret|password|passwd|pwd|api[_-]?key|key|auth|session|cookie|credential)[A-Za-z0-9_-]*";
const EXTENSIONS = [...IMAGE_EXTENSIONS, ...VIDEO_EXTENSIONS, ...DOCUMENT_EXTENSIONS].join("|");

const STEPS: readonly Step[] = [
  [new RegExp(`\\b(?:file|blob|data):[^\\s${QUOTES}<>)\\]]+`, "gi"), () => PATH_TOKEN],
  [new RegExp(`\\\\\\\\[^\\s\\\\/${QUOTES}<>|]+(?:(?:\\\\${SEGMENT})*\\\\${LAST_PART})?`, "g"), pathMask],
  [new RegExp(`(?<![A-Za-z0-9])[A-Za-z]:[\\\\/](?:${SEGMENT}[\\\\/])*${LAST_PART}`, "g"), pathMask],
  [new RegExp(`(?<![A-Za-z0-9_:/.])(?:${HOME_ROOTS})(?:${SEGMENT}/)*[^\\s/${QUOTES}<>|]+`, "g"), pathMask],
  [new RegExp(`(https?://[^\\s${QUOTES}<>?#]+)[?#][^\\s${QUOTES}<>]*`, "gi"), (_m, head = "") => `${head}?…`],
  [/[\p{L}\p{N}._%+-]+@[\p{L}\p{N}-]+(?:\.[\p{L}\p{N}-]+)+/gu, () => "[email]"],
  [/\beyJ[\w-]{5,}\.[\w-]{5,}\.[\w-]*/g, () => "[token]"],
  [/\bBearer\s+[A-Za-z0-9._~+/=-]{8,}/gi, () => "Bearer [token]"],
  [/\b(Authorization|Cookie|Set-Cookie|X-Api-Key)\s*:\s*[^\r\n]*/gi, (_m, name = "") => `${name}: [ẩn]`],
  [
    new RegExp(`\\b(${SECRET_NAME})(["']?\\s*[:=]\\s*["']?)[^\\s${QUOTES},;&]+`, "gi"),
    (_m, name = "", separator = "") => `${name}${separator}[ẩn]`,
  ],
  [
    /[A-Za-z0-9+/_=-]{32,}/g,
    (run) => (/[0-9]/.test(run) || (/[a-z]/.test(run) && /[A-Z]/.test(run)) ? "[token]" : run),
  ],
  [
    new RegExp(`[^\\s\\\\/${QUOTES}<>|:*?,;()\\[\\]]+\\.(${EXTENSIONS})(?![A-Za-z0-9_])`, "gi"),
    (_m, extension = "") => fileToken(extension),
  ],
  [/(?<![A-Za-z0-9_.])(?:\+84|0)(?:[ .-]?[0-9]){9,10}(?![0-9])/g, () => "[điện thoại]"],
  [/(?<![A-Za-z0-9_.])\+[0-9]{1,3}(?:[ .-]?[0-9]){8,11}(?![0-9])/g, () => "[điện thoại]"],
];

/** Applying it again to its own output changes nothing; a text that matches no step comes back unchanged. */
export function redactText(text: string): string {
  let out = text;
  for (const [pattern, replace] of STEPS) {
    out = out.replace(pattern, (match: string, ...rest: unknown[]) => {
      const groups = rest.filter((value): value is string => typeof value === "string" || value === undefined);
      return replace(match, ...groups.map((value) => value ?? ""));
    });
  }
  return out;
}
