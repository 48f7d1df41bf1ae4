/** Limits of a bug report; the page checks them before sending and the web service again before storing. */
export const BUG_MESSAGE_MIN = 5;
export const BUG_MESSAGE_MAX = 5000;
export const BUG_LOG_MAX = 20_000;
export const BUG_LOG_LINES_MAX = 60;
export const BUG_LOG_LINE_MAX = 400;
/** Decoded JPEG bytes of a screenshot. */
export const BUG_SHOT_MAX_BYTES = 1_500_000;
/** Base64 characters of a screenshot: 4/3 of the byte limit plus padding. */
export const BUG_SHOT_TEXT_MAX = 2_000_004;
export const BUG_EMAIL_MAX = 200;
export const BUG_ERROR_CODES_MAX = 20;

/** Characters allowed per field of a report's context. */
export const BUG_CONTEXT_MAX = {
  appVersion: 40,
  shellVersion: 40,
  browser: 120,
  os: 120,
  lang: 20,
  viewport: 24,
  theme: 16,
  page: 200,
  errorCode: 16,
} as const;

export const BUG_STATUSES = ["new", "doing", "done"] as const;
export type BugStatus = (typeof BUG_STATUSES)[number];

export const BUG_PLATFORMS = ["web", "windows", "macos", "linux"] as const;
export type BugPlatform = (typeof BUG_PLATFORMS)[number];

/** An error code as the catalogue writes it. */
export const BUG_ERROR_CODE = /^QMR-[0-9]{3}$/;

/** Keeps the first `max` - 1 characters and appends "…" when the text is longer than `max`. */
export function cutWithEllipsis(text: string, max: number): string {
  return text.length > max ? `${text.slice(0, max - 1)}…` : text;
}
