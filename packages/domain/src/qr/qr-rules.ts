// Video QR codes on printed pages: the packed module matrix, which links may become a code, and the sizes and
// contrast at which a printed code still scans.

/** A QR code's modules: `size` per side, row by row, four modules per lower-case hex digit, high bit first. */
export interface QrMatrix {
  readonly size: number;
  readonly modules: string;
}

/** Quiet zone around the code, in modules (ISO/IEC 18004). */
export const QR_QUIET = 4;
/** The smallest module a photo printer renders so that a phone 20–30 cm away reads it. */
export const QR_MIN_MODULE_MM = 0.5;
/** The smallest printed code, quiet zone included. */
export const QR_MIN_SIZE_MM = 20;
/** The longest link a code is made for. */
export const QR_LINK_MAX = 500;

/** Dark modules (true) in groups of four per hex digit, the first the highest bit; a short last group reads 0. */
export function qrBitsToHex(bits: readonly boolean[]): string {
  let hex = "";
  for (let i = 0; i < bits.length; i += 4) {
    let digit = 0;
    for (let bit = 0; bit < 4; bit++) digit = (digit << 1) | (bits[i + bit] === true ? 1 : 0);
    hex += digit.toString(16);
  }
  return hex;
}

/** Whether module (x, y) is dark; a module past the stored digits reads light. */
export function qrDark(matrix: QrMatrix, x: number, y: number): boolean {
  const i = y * matrix.size + x;
  const digit = Number.parseInt(matrix.modules.charAt(Math.floor(i / 4)), 16);
  return Number.isFinite(digit) && (digit & (1 << (3 - (i % 4)))) !== 0;
}

// The scheme, then a first host character that cannot start a path or query, then a host with a dot and at least
// two more characters after it (a domain).
const QR_LINK = /^https?:\/\/[^\s/$.?#]\S*\.\S{2,}$/i;

/** A link that a printed code may open: HTTP or HTTPS with a domain, at most 500 characters. */
export function isQrLink(url: string): boolean {
  return url.length <= QR_LINK_MAX && QR_LINK.test(url.trim());
}

export type VideoSource = "youtube" | "drive" | "facebook" | "vimeo" | "tiktok" | "other";

const VIDEO_HOSTS: readonly (readonly [VideoSource, readonly string[]])[] = [
  ["youtube", ["youtube.com", "youtu.be", "youtube-nocookie.com"]],
  ["drive", ["drive.google.com", "docs.google.com"]],
  ["facebook", ["facebook.com", "fb.watch", "fb.com"]],
  ["vimeo", ["vimeo.com"]],
  ["tiktok", ["tiktok.com"]],
];

/** The host of a link, lower-cased, or empty text when there is none. */
function hostOf(url: string): string {
  const match = /^[a-z][a-z0-9+.-]*:\/\/([^/?#\s]*)/.exec(url.trim().toLowerCase());
  const authority = match?.[1] ?? "";
  return authority.slice(authority.lastIndexOf("@") + 1).replace(/:\d*$/, "");
}

/** The video service a link belongs to, by its domain or a sub-domain of it. */
export function videoSource(url: string): VideoSource {
  const host = hostOf(url);
  for (const [source, domains] of VIDEO_HOSTS) {
    if (domains.some((domain) => host === domain || host.endsWith(`.${domain}`))) return source;
  }
  return "other";
}

/** The name shown beside the link field. */
export const VIDEO_SOURCE_NAMES: Readonly<Record<VideoSource, string>> = Object.freeze({
  youtube: "YouTube",
  drive: "Google Drive",
  facebook: "Facebook",
  vimeo: "Vimeo",
  tiktok: "TikTok",
  other: "Link",
});

/** The smallest printed side of a code of `size` modules, its quiet zone included. */
export function qrMinSizeMm(size: number): number {
  return Math.max(QR_MIN_SIZE_MM, (size + 2 * QR_QUIET) * QR_MIN_MODULE_MM);
}

/** Whether a code printed at this size scans; the tolerance absorbs the rounding of percent sizes. */
export function qrScannable(qr: { readonly size: number }, widthMm: number, heightMm: number): boolean {
  return Math.min(widthMm, heightMm) + 1e-6 >= qrMinSizeMm(qr.size);
}

const HEX_COLOR = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;

/** Perceived brightness 0 to 1 of "#RRGGBB"; an unreadable colour counts as white. */
function brightness(color: string): number {
  const match = HEX_COLOR.exec(color);
  if (!match) return 1;
  const [r, g, b] = [match[1]!, match[2]!, match[3]!].map((part) => Number.parseInt(part, 16));
  return (0.299 * r! + 0.587 * g! + 0.114 * b!) / 255;
}

/** The minimum brightness step from modules up to their background that phones read reliably. */
const QR_CONTRAST_MIN = 0.4;

/** Whether dark modules stand out enough from what lies behind them (the paper when the code has no background). */
export function qrContrastOk(moduleColor: string, background: string | null, paper: string): boolean {
  return brightness(background ?? paper) - brightness(moduleColor) >= QR_CONTRAST_MIN;
}
