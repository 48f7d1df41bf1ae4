import type { BugReportRequest, ErrorJournal } from "@quilmora/application";
import { BUG_EMAIL_MAX, BUG_MESSAGE_MAX, BUG_MESSAGE_MIN } from "@quilmora/domain";

export interface MessageState {
  /** Characters after trimming, as the service counts them. */
  readonly length: number;
  readonly ok: boolean;
  readonly tooShort: boolean;
  readonly tooLong: boolean;
}

export function messageState(text: string): MessageState {
  const length = text.trim().length;
  return {
    length,
    ok: length >= BUG_MESSAGE_MIN && length <= BUG_MESSAGE_MAX,
    tooShort: length < BUG_MESSAGE_MIN,
    tooLong: length > BUG_MESSAGE_MAX,
  };
}

export type EmailState = "empty" | "ok" | "bad";

const EMAIL_FORM = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function emailState(text: string): EmailState {
  const email = text.trim();
  if (email === "") return "empty";
  return EMAIL_FORM.test(email) && email.length <= BUG_EMAIL_MAX ? "ok" : "bad";
}

export interface SendGate {
  readonly message: string;
  readonly email: string;
  readonly sending: boolean;
  readonly capturing: boolean;
}

export function canSend({ message, email, sending, capturing }: SendGate): boolean {
  return messageState(message).ok && !sending && !capturing && emailState(email) !== "bad";
}

export interface PreviewRow {
  /** Untranslated; translated when drawn. */
  readonly label: string;
  /** The screenshot row's "có" or "không" is translated when drawn. */
  readonly value: string;
}

/** The device table of the preview; an empty value shows as a dash. */
export function previewRows(request: BugReportRequest, hasShot: boolean): PreviewRow[] {
  const { context } = request;
  const platform =
    context.shellVersion === undefined ? context.platform : `${context.platform} (vỏ ${context.shellVersion})`;
  const rows: PreviewRow[] = [
    { label: "Phiên bản app", value: context.appVersion },
    { label: "Nền tảng", value: platform },
    { label: "Trình duyệt", value: context.browser },
    { label: "Hệ điều hành", value: context.os },
    { label: "Ngôn ngữ", value: context.lang },
    { label: "Kích cỡ cửa sổ", value: context.viewport },
    { label: "Giao diện", value: context.theme },
    { label: "Trang", value: context.page },
    { label: "Mã lỗi đã gặp", value: context.errorCodes.join(", ") },
    { label: "Email", value: request.email ?? "" },
    { label: "Ảnh chụp màn hình", value: hasShot ? "có" : "không" },
  ];
  return rows.map((row) => (row.value === "" ? { ...row, value: "—" } : row));
}

/** The journal with the reported error's detail as one more line of this run. */
export function journalWithDetail(journal: ErrorJournal, code: string | undefined, detail: string | undefined) {
  const text = detail?.trim() ?? "";
  if (text === "") return journal;
  const line = `[${code ?? "lỗi"}] chi tiết: ${text}`;
  return {
    lines: () => [...journal.lines(), line],
    previousSession: () => journal.previousSession(),
    codes: () => journal.codes(),
  } satisfies ErrorJournal;
}
