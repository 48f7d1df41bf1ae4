import {
  BUG_CONTEXT_MAX,
  BUG_ERROR_CODES_MAX,
  BUG_LOG_MAX,
  BUG_MESSAGE_MAX,
  BUG_PLATFORMS,
  BUG_STATUSES,
  NOTICE_BODY_MAX,
  NOTICE_LINK_LABEL_MAX,
  NOTICE_TITLE_MAX,
  NOTICE_URL_MAX,
} from "@quilmora/domain";
import { z } from "zod";
import type { BugCaseDetail, BugContext, BugGroup, BugList } from "../bug-reports/bug-report-schema";
import type { AdminNoticeRow, BugReplies } from "../notices/notice-schemas";

// The bug-report and notice records as the console reads them from the administration API.

const count = z.number().int().min(0);
const millis = z.number().finite().min(0);
const caseId = z.number().int().min(1);
/** Automatic reports carry no window size or theme: a missing context field reads as empty. */
const contextText = (max: number) => z.string().max(max).catch("");

const bugContextReader = z.object({
  appVersion: contextText(BUG_CONTEXT_MAX.appVersion),
  platform: z.enum(BUG_PLATFORMS).catch("web"),
  shellVersion: z.string().max(BUG_CONTEXT_MAX.shellVersion).optional().catch(undefined),
  browser: contextText(BUG_CONTEXT_MAX.browser),
  os: contextText(BUG_CONTEXT_MAX.os),
  lang: contextText(BUG_CONTEXT_MAX.lang),
  viewport: contextText(BUG_CONTEXT_MAX.viewport),
  theme: contextText(BUG_CONTEXT_MAX.theme),
  page: contextText(BUG_CONTEXT_MAX.page),
  errorCodes: z.array(z.string().max(BUG_CONTEXT_MAX.errorCode)).max(BUG_ERROR_CODES_MAX).catch([]),
}) satisfies z.ZodType<BugContext, unknown>;

const bugSummaryShape = {
  id: caseId,
  source: z.enum(["manual", "auto"]).optional(),
  hits: count.optional(),
  createdAt: millis,
  status: z.enum(BUG_STATUSES),
  email: z.string().max(254),
  platform: z.string().max(40),
  appVersion: z.string().max(BUG_CONTEXT_MAX.appVersion),
  page: z.string().max(BUG_CONTEXT_MAX.page),
  messageHead: z.string().max(BUG_MESSAGE_MAX),
  hasShot: z.boolean(),
};

export const bugListReader = z.object({
  items: z.array(z.object(bugSummaryShape)).max(500),
  total: count,
  counts: z.object({ new: count, doing: count, done: count }),
}) satisfies z.ZodType<BugList, unknown>;

export const bugCaseDetailReader = z.object({
  ...bugSummaryShape,
  message: z.string().max(BUG_MESSAGE_MAX),
  context: bugContextReader,
  log: z.string().max(BUG_LOG_MAX),
  note: z.string().max(2000),
  updatedAt: millis,
}) satisfies z.ZodType<BugCaseDetail, unknown>;

export const bugGroupsReader = z.object({
  items: z
    .array(
      z.object({
        signature: z.string().max(1000),
        hits: count,
        reports: count,
        open: count,
        firstSeen: millis,
        lastSeen: millis,
        versions: z.array(z.string().max(BUG_CONTEXT_MAX.appVersion)).max(500),
        platforms: z.array(z.string().max(40)).max(20),
      }),
    )
    .max(1000),
}) satisfies z.ZodType<{ items: BugGroup[] }, unknown>;

export const bugRepliesReader = z.object({
  canReply: z.boolean(),
  rows: z
    .array(
      z.object({
        id: z.number().int(),
        message: z.string().max(NOTICE_BODY_MAX),
        createdAt: millis,
        createdBy: z.string().max(300),
        read: z.boolean(),
      }),
    )
    .max(1000),
}) satisfies z.ZodType<BugReplies, unknown>;

export const adminNoticeRowsReader = z.object({
  rows: z
    .array(
      z.object({
        id: z.number().int(),
        title: z.string().max(NOTICE_TITLE_MAX),
        body: z.string().max(NOTICE_BODY_MAX),
        linkUrl: z.string().max(NOTICE_URL_MAX).nullable(),
        linkLabel: z.string().max(NOTICE_LINK_LABEL_MAX).nullable(),
        audience: z.object({
          kind: z.literal("all"),
          signedFrom: z.number().optional(),
          signedTo: z.number().optional(),
          activeDays: z.number().int().optional(),
          emailCount: count.optional(),
        }),
        recipients: count,
        readCount: count,
        createdBy: z.string().max(300),
        createdAt: millis,
        expiresAt: millis.nullable(),
        active: z.boolean(),
        forGuests: z.boolean(),
      }),
    )
    .max(1000),
}) satisfies z.ZodType<{ rows: AdminNoticeRow[] }, unknown>;

/** The extra fields of the actions that answer more than success. */
export const verifyCodeExtra = z.object({ next: z.enum(["enroll", "totp"]) });
export const enrollStartExtra = z.object({ secret: z.string().min(1).max(200), uri: z.string().min(1).max(2000) });
export const audienceCountExtra = z.object({ count });
export const noticeSentExtra = z.object({ id: z.number().int(), recipients: count });
