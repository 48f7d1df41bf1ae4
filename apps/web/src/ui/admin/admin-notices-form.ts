import { NOTICE_EMAILS_MAX, safeNoticeUrl, type NoticeAudience, type NoticeCompose } from "@quilmora/domain";

/** The compose form as typed; every field is text except the guests flag. */
export interface NoticeDraft {
  readonly title: string;
  readonly body: string;
  readonly linkUrl: string;
  readonly linkLabel: string;
  readonly kind: "all";
  /** Signup days as "yyyy-mm-dd", read in Vietnam time. */
  readonly from: string;
  readonly to: string;
  readonly activeDays: string;
  readonly emails: string;
  readonly forGuests: boolean;
  /** Days as text; "" means the notice never hides by itself. */
  readonly expiresDays: string;
}

export const EMPTY_DRAFT: NoticeDraft = {
  title: "",
  body: "",
  linkUrl: "",
  linkLabel: "",
  kind: "all",
  from: "",
  to: "",
  activeDays: "",
  emails: "",
  forGuests: false,
  expiresDays: "30",
};

const EMAIL_SEPARATORS = /[\s,;<>]+/;
function isEmailShaped(piece: string): boolean {
  const at = piece.indexOf("@");
  if (at < 1 || piece.includes("@", at + 1)) return false;
  // A dot with characters on both sides somewhere after the "@".
  return /.\../s.test(piece.slice(at + 1));
}

/** The addresses of a pasted list, lower-cased, in their first order, without repeats. */
export function parseEmails(text: string): string[] {
  const seen = new Set<string>();
  for (const piece of text.split(EMAIL_SEPARATORS)) {
    const email = piece.toLowerCase();
    if (email !== "" && isEmailShaped(email)) seen.add(email);
  }
  return [...seen];
}

// Console dates are Vietnam days wherever the browser runs; Vietnam keeps UTC+7 all year.
const VIETNAM_OFFSET_MS = 7 * 3_600_000;
const DAY_MS = 86_400_000;
const DAY_TEXT = /^(\d{4})-(\d{2})-(\d{2})$/;

/** Midnight in Vietnam at the start of a "yyyy-mm-dd" day, or null for anything else. */
export function vietnamDayStart(day: string): number | null {
  const parts = DAY_TEXT.exec(day);
  if (!parts) return null;
  const [year, month, date] = [Number(parts[1]), Number(parts[2]), Number(parts[3])];
  const utc = Date.UTC(year, month - 1, date);
  const back = new Date(utc);
  if (back.getUTCFullYear() !== year || back.getUTCMonth() !== month - 1 || back.getUTCDate() !== date) return null;
  return utc - VIETNAM_OFFSET_MS;
}

const WHOLE = /^\d+$/;

function wholeAbove0(text: string): number | null {
  const value = text.trim();
  if (!WHOLE.test(value)) return null;
  const n = Number(value);
  return n > 0 ? n : null;
}

export function draftAudience(draft: NoticeDraft): NoticeAudience {
  if (draft.emails.trim() !== "") return { kind: "all", emails: parseEmails(draft.emails) };
  const from = vietnamDayStart(draft.from);
  const to = vietnamDayStart(draft.to);
  const activeDays = wholeAbove0(draft.activeDays);
  return {
    kind: draft.kind,
    ...(from !== null ? { signedFrom: from } : {}),
    ...(to !== null ? { signedTo: to + DAY_MS - 1 } : {}),
    ...(activeDays !== null ? { activeDays } : {}),
  };
}

/** The first rule the draft breaks, as the form shows it; null when it can be reviewed. */
export function draftProblem(draft: NoticeDraft): string | null {
  if (draft.title.trim() === "") return "Chưa có tiêu đề.";
  if (draft.body.trim() === "") return "Chưa có nội dung.";
  if (draft.linkUrl.trim() !== "" && safeNoticeUrl(draft.linkUrl) === null) {
    return "Link phải bắt đầu bằng http:// hoặc https://.";
  }
  if (draft.emails.trim() !== "") {
    const count = parseEmails(draft.emails).length;
    if (count === 0) return "Danh sách email không có địa chỉ nào đúng dạng.";
    if (count > NOTICE_EMAILS_MAX) return `Danh sách email tối đa ${NOTICE_EMAILS_MAX} địa chỉ (đang có ${count}).`;
  }
  return null;
}

export function draftPayload(draft: NoticeDraft): NoticeCompose {
  const link = draft.linkUrl.trim();
  const label = draft.linkLabel.trim();
  const expires = Number(draft.expiresDays);
  return {
    title: draft.title.trim(),
    body: draft.body.trim(),
    audience: draftAudience(draft),
    forGuests: draft.forGuests,
    ...(link !== "" ? { linkUrl: link, ...(label !== "" ? { linkLabel: label } : {}) } : {}),
    ...(draft.expiresDays.trim() !== "" && expires > 0 ? { expiresDays: expires } : {}),
  };
}

/** How a sent notice's audience reads in the list; the screen adds the guests. */
export function audienceText(
  audience: { signedFrom?: number; signedTo?: number; activeDays?: number; emailCount?: number },
  fmtDay: (ms: number) => string,
): string {
  if (audience.emailCount !== undefined) return `Danh sách ${audience.emailCount} email`;
  return [
    "Mọi người",
    ...(audience.signedFrom !== undefined ? [`đăng ký từ ${fmtDay(audience.signedFrom)}`] : []),
    ...(audience.signedTo !== undefined ? [`đăng ký đến ${fmtDay(audience.signedTo)}`] : []),
    ...(audience.activeDays !== undefined ? [`đăng nhập trong ${audience.activeDays} ngày`] : []),
  ].join(", ");
}
