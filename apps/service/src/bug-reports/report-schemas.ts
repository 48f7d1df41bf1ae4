import {
  AUTO_BUG_ERROR_MAX,
  AUTO_BUG_LOG_MAX,
  BUG_CONTEXT_MAX,
  BUG_EMAIL_MAX,
  BUG_ERROR_CODES_MAX,
  BUG_LOG_MAX,
  BUG_MESSAGE_MAX,
  BUG_MESSAGE_MIN,
  BUG_PLATFORMS,
  BUG_SHOT_TEXT_MAX,
} from "@quilmora/domain";
import { z } from "zod";

// The same contract as the page's request schemas, checked again here: the page is not trusted.
const text = (max: number) => z.string().max(max);
const errorCodes = z.array(text(BUG_CONTEXT_MAX.errorCode)).max(BUG_ERROR_CODES_MAX);
const sharedContext = {
  appVersion: text(BUG_CONTEXT_MAX.appVersion),
  platform: z.enum(BUG_PLATFORMS),
  shellVersion: text(BUG_CONTEXT_MAX.shellVersion).optional(),
  browser: text(BUG_CONTEXT_MAX.browser),
  os: text(BUG_CONTEXT_MAX.os),
  lang: text(BUG_CONTEXT_MAX.lang),
  page: text(BUG_CONTEXT_MAX.page),
  errorCodes,
};

export const manualReportSchema = z.object({
  message: z.string().trim().min(BUG_MESSAGE_MIN).max(BUG_MESSAGE_MAX),
  email: z.string().trim().max(BUG_EMAIL_MAX).optional(),
  context: z.object({
    ...sharedContext,
    viewport: text(BUG_CONTEXT_MAX.viewport),
    theme: text(BUG_CONTEXT_MAX.theme),
  }),
  log: text(BUG_LOG_MAX),
  screenshot: z
    .string()
    .max(BUG_SHOT_TEXT_MAX)
    .regex(/^[A-Za-z0-9+/]*={0,2}$/)
    .optional(),
});
export type ManualReport = z.infer<typeof manualReportSchema>;

export const autoReportSchema = z.strictObject({
  kind: z.enum(["error", "crash"]),
  error: z.string().min(3).max(AUTO_BUG_ERROR_MAX),
  log: text(AUTO_BUG_LOG_MAX),
  context: z.strictObject({ ...sharedContext, safeMode: z.boolean() }),
});
export type AutoReport = z.infer<typeof autoReportSchema>;
