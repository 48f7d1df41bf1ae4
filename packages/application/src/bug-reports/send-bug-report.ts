import {
  BUG_CONTEXT_MAX,
  BUG_EMAIL_MAX,
  BUG_ERROR_CODE,
  BUG_ERROR_CODES_MAX,
  BUG_MESSAGE_MAX,
  BUG_SHOT_MAX_BYTES,
  BUG_SHOT_TEXT_MAX,
  buildLogText,
  cutWithEllipsis,
  redactPagePath,
  redactText,
} from "@quilmora/domain";
import { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import type { BugReportGateway } from "../ports/bug-reports";
import type { ErrorJournal } from "../ports/error-journal";
import {
  bugReportRequestSchema,
  type BugEnvironment,
  type BugReportInput,
  type BugReportReceipt,
  type BugReportRequest,
} from "./bug-report-schema";

export interface BugReportSources {
  readonly journal: ErrorJournal;
  environment(): BugEnvironment;
}

/** One or more characters other than spaces and at signs, "@", the same, ".", the same. */
const EMAIL_FORM = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The reported code first, then the journal's; only catalogue codes, each once. */
export function reportErrorCodes(first: string | undefined, journalCodes: readonly string[]): string[] {
  const codes = [...(first === undefined ? [] : [first]), ...journalCodes].filter((code) => BUG_ERROR_CODE.test(code));
  return [...new Set(codes)].slice(0, BUG_ERROR_CODES_MAX);
}

/** The request as it will be sent; a screenshot over the limits throws QMR-903. */
export function buildBugReport(sources: BugReportSources, input: BugReportInput): BugReportRequest {
  const environment = sources.environment();
  const { journal } = sources;
  const lines = input.includeLog ? [...journal.previousSession(), ...journal.lines()] : [];
  const shellVersion = environment.shellVersion ?? "";
  const request: BugReportRequest = {
    message: cutWithEllipsis(redactText(input.message.trim()), BUG_MESSAGE_MAX),
    context: {
      appVersion: cutWithEllipsis(environment.appVersion, BUG_CONTEXT_MAX.appVersion),
      platform: environment.platform,
      ...(shellVersion === "" ? {} : { shellVersion: cutWithEllipsis(shellVersion, BUG_CONTEXT_MAX.shellVersion) }),
      browser: cutWithEllipsis(redactText(environment.browser), BUG_CONTEXT_MAX.browser),
      os: cutWithEllipsis(redactText(environment.os), BUG_CONTEXT_MAX.os),
      lang: cutWithEllipsis(environment.lang, BUG_CONTEXT_MAX.lang),
      viewport: cutWithEllipsis(environment.viewport, BUG_CONTEXT_MAX.viewport),
      theme: cutWithEllipsis(environment.theme, BUG_CONTEXT_MAX.theme),
      page: redactPagePath(environment.page),
      errorCodes: reportErrorCodes(input.code, journal.codes()),
    },
    log: buildLogText(lines),
  };
  const email = input.email?.trim() ?? "";
  // A malformed address is left out rather than refused: the dialog warns before sending.
  if (EMAIL_FORM.test(email) && email.length <= BUG_EMAIL_MAX) request.email = email;
  if (input.shot !== undefined) {
    if (input.shot.bytes > BUG_SHOT_MAX_BYTES || input.shot.base64.length > BUG_SHOT_TEXT_MAX) {
      throw new AppError("QMR-903", "ảnh chụp quá lớn");
    }
    request.screenshot = input.shot.base64;
  }
  return request;
}

export interface BugReportSending extends BugReportSources {
  readonly gateway: BugReportGateway;
}

/** Sends a report the user wrote; every failure is an AppError the dialog can show. */
export async function sendBugReport(deps: BugReportSending, input: BugReportInput): Promise<BugReportReceipt> {
  const checked = bugReportRequestSchema.safeParse(buildBugReport(deps, input));
  if (!checked.success) throw new AppError("QMR-507", "nội dung chưa hợp lệ: mô tả cần ít nhất 5 ký tự");
  try {
    return await deps.gateway.send(checked.data);
  } catch (error) {
    throw toAppError(error, "QMR-507");
  }
}
