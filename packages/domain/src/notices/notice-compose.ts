import { z } from "zod";
import {
  NOTICE_BODY_MAX,
  NOTICE_EMAILS_MAX,
  NOTICE_LINK_LABEL_MAX,
  NOTICE_TITLE_MAX,
  NOTICE_URL_MAX,
  safeNoticeUrl,
} from "./notice-rules";

// A composed notice and a reply to a report, checked by the console before sending and by the service again.

export const noticeAudienceSchema = z.object({
  kind: z.literal("all"),
  /** Accounts registered from then on (milliseconds). */
  signedFrom: z.number().optional(),
  /** Accounts registered until then, inclusive. */
  signedTo: z.number().optional(),
  /** Accounts signed in within that many recent days. */
  activeDays: z.number().int().min(1).max(3650).optional(),
  /** When given, only these addresses receive the notice and the other filters are ignored. */
  emails: z.array(z.string().trim().toLowerCase().min(3).max(200)).min(1).max(NOTICE_EMAILS_MAX).optional(),
});
export type NoticeAudience = z.infer<typeof noticeAudienceSchema>;

export const noticeComposeSchema = z.object({
  title: z.string().trim().min(1).max(NOTICE_TITLE_MAX),
  body: z.string().trim().min(1).max(NOTICE_BODY_MAX),
  linkUrl: z
    .string()
    .trim()
    .max(NOTICE_URL_MAX)
    .refine((url) => safeNoticeUrl(url) !== null, "unsafe_url")
    .optional(),
  linkLabel: z.string().trim().max(NOTICE_LINK_LABEL_MAX).optional(),
  audience: noticeAudienceSchema,
  forGuests: z.boolean().default(false),
  expiresDays: z.number().int().min(1).max(365).optional(),
});
export type NoticeCompose = z.infer<typeof noticeComposeSchema>;

export const noticeReplySchema = z.object({ message: z.string().trim().min(1).max(NOTICE_BODY_MAX) });
export type NoticeReply = z.infer<typeof noticeReplySchema>;
