import {
  AUTO_BUG_ERROR_MAX,
  AUTO_BUG_LOG_MAX,
  AUTO_LEDGER_MAX,
  AUTO_SIGNATURE_MAX,
  BUG_CONTEXT_MAX,
  BUG_EMAIL_MAX,
  BUG_ERROR_CODES_MAX,
  BUG_LOG_MAX,
  BUG_MESSAGE_MAX,
  BUG_MESSAGE_MIN,
  BUG_PLATFORMS,
  BUG_SHOT_TEXT_MAX,
  type BugStatus,
} from "@quilmora/domain";
import { z } from "zod";

const text = (max: number) => z.string().max(max);
const errorCodes = z.array(text(BUG_CONTEXT_MAX.errorCode)).max(BUG_ERROR_CODES_MAX);

export const bugContextSchema = z.object({
  appVersion: text(BUG_CONTEXT_MAX.appVersion),
  platform: z.enum(BUG_PLATFORMS),
  shellVersion: text(BUG_CONTEXT_MAX.shellVersion).optional(),
  browser: text(BUG_CONTEXT_MAX.browser),
  os: text(BUG_CONTEXT_MAX.os),
  lang: text(BUG_CONTEXT_MAX.lang),
  viewport: text(BUG_CONTEXT_MAX.viewport),
  theme: text(BUG_CONTEXT_MAX.theme),
  page: text(BUG_CONTEXT_MAX.page),
  errorCodes,
});
export type BugContext = z.infer<typeof bugContextSchema>;
/** What the page gathers about itself; the codes come from the journal when a report is built. */
export type BugEnvironment = Omit<BugContext, "errorCodes">;

/** The JPEG bytes in base64 without a "data:" prefix; at most two "=" of padding at the end. */
const BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;

export const bugReportRequestSchema = z.object({
  message: z.string().trim().min(BUG_MESSAGE_MIN).max(BUG_MESSAGE_MAX),
  email: z.string().trim().max(BUG_EMAIL_MAX).optional(),
  context: bugContextSchema,
  log: text(BUG_LOG_MAX),
  screenshot: z.string().max(BUG_SHOT_TEXT_MAX).regex(BASE64).optional(),
});
export type BugReportRequest = z.infer<typeof bugReportRequestSchema>;

export interface BugReportReceipt {
  readonly id: number;
}

export interface BugShot {
  readonly base64: string;
  readonly width?: number;
  readonly height?: number;
  readonly bytes: number;
}

/** What the user chose in the report dialog. */
export interface BugReportInput {
  readonly message: string;
  readonly email?: string;
  /** The error code of the note from which the report was opened. */
  readonly code?: string;
  readonly includeLog: boolean;
  readonly shot?: BugShot;
}

/** Automatic reports carry no window size, theme, e-mail, screenshot or anything the user typed. */
export const autoBugRequestSchema = z.strictObject({
  kind: z.enum(["error", "crash"]),
  error: z.string().min(3).max(AUTO_BUG_ERROR_MAX),
  log: text(AUTO_BUG_LOG_MAX),
  context: z.strictObject({
    appVersion: text(BUG_CONTEXT_MAX.appVersion),
    platform: z.enum(BUG_PLATFORMS),
    shellVersion: text(BUG_CONTEXT_MAX.shellVersion).optional(),
    browser: text(BUG_CONTEXT_MAX.browser),
    os: text(BUG_CONTEXT_MAX.os),
    lang: text(BUG_CONTEXT_MAX.lang),
    page: text(BUG_CONTEXT_MAX.page),
    errorCodes,
    safeMode: z.boolean(),
  }),
});
export type AutoBugRequest = z.infer<typeof autoBugRequestSchema>;
export type AutoBugKind = AutoBugRequest["kind"];

export const autoSendLedgerSchema = z
  .array(z.object({ sig: text(AUTO_SIGNATURE_MAX), at: z.number().finite() }))
  .max(AUTO_LEDGER_MAX);

export type AutoSendResult = "off" | "noise" | "duplicate" | "daily_cap" | "sent" | "failed";

// Records of the administration console; the page itself only sends.
export type BugSource = "manual" | "auto";

export interface BugCaseSummary {
  readonly id: number;
  readonly source?: BugSource;
  /** Times the same error was merged into this case; above 1 only for automatic cases. */
  readonly hits?: number;
  readonly createdAt: number;
  readonly status: BugStatus;
  readonly email: string;
  readonly platform: string;
  readonly appVersion: string;
  readonly page: string;
  readonly messageHead: string;
  readonly hasShot: boolean;
}

export interface BugCaseDetail extends BugCaseSummary {
  readonly message: string;
  readonly context: BugContext;
  readonly log: string;
  readonly note: string;
  readonly updatedAt: number;
}

export interface BugList {
  readonly items: readonly BugCaseSummary[];
  readonly total: number;
  readonly counts: Readonly<Record<BugStatus, number>>;
}

export interface BugGroup {
  readonly signature: string;
  readonly hits: number;
  readonly reports: number;
  readonly open: number;
  readonly firstSeen: number;
  readonly lastSeen: number;
  readonly versions: readonly string[];
  readonly platforms: readonly string[];
}

export interface BugListFilter {
  readonly source?: BugSource | "all";
  readonly signature?: string;
}
