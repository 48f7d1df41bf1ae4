/** Limits shared by the page, the web service and the administration console. */
export const NOTICE_TITLE_MAX = 120;
export const NOTICE_BODY_MAX = 2000;
export const NOTICE_LINK_LABEL_MAX = 40;
export const NOTICE_URL_MAX = 500;
export const NOTICE_EMAILS_MAX = 2000;
export const NOTICE_LIST_MAX = 30;
export const NOTICE_GUEST_MAX = 20;
export const NOTICE_MARK_READ_MAX = 100;
export const NOTICE_GUEST_READ_KEEP = 200;
export const NOTICE_BADGE_MAX = 9;

export interface NoticeTextPart {
  readonly kind: "text" | "link";
  readonly value: string;
}

export function noticeBadge(unread: number): string {
  if (!(unread > 0)) return "";
  return unread > NOTICE_BADGE_MAX ? `${NOTICE_BADGE_MAX}+` : String(unread);
}

// The host may hold no "/", "?", "#" or "@", so a user name and at sign cannot pass off another host as the real one.
const SAFE_NOTICE_URL =
  // Control characters are named here to refuse them.
  // eslint-disable-next-line no-control-regex
  /^https?:\/\/[^\s\u0000-\u001f\u007f<>"'`\\/?#@]+(?:[/?#][^\s\u0000-\u001f\u007f<>"'`\\]*)?$/i;

/** The trimmed address when it is an http(s) address safe to make a link of, else null. */
export function safeNoticeUrl(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const url = value.trim();
  if (url.length > NOTICE_URL_MAX || !SAFE_NOTICE_URL.test(url)) return null;
  return url;
}

const URL_CANDIDATE = /https?:\/\/[^\s<>"'`\\]+/gi;
const URL_TRAILING = /[.,;:!?)\]}…]+$/;

/** The text split into plain parts and the web addresses that are safe to link. */
export function linkifyParts(text: string): NoticeTextPart[] {
  const parts: NoticeTextPart[] = [];
  const pushText = (value: string): void => {
    if (value === "") return;
    const last = parts.at(-1);
    if (last?.kind === "text") parts[parts.length - 1] = { kind: "text", value: last.value + value };
    else parts.push({ kind: "text", value });
  };
  let textStart = 0;
  for (const match of text.matchAll(URL_CANDIDATE)) {
    const address = match[0].replace(URL_TRAILING, "");
    if (safeNoticeUrl(address) === null) continue;
    pushText(text.slice(textStart, match.index));
    parts.push({ kind: "link", value: address });
    textStart = match.index + address.length;
  }
  pushText(text.slice(textStart));
  return parts;
}
