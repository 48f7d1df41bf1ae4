import {
  NOTICE_BODY_MAX,
  NOTICE_EMAILS_MAX,
  NOTICE_LINK_LABEL_MAX,
  NOTICE_MARK_READ_MAX,
  NOTICE_TITLE_MAX,
  NOTICE_URL_MAX,
  safeNoticeUrl,
} from "@quilmora/domain";
import { z } from "zod";

// The console checks a notice with the same rules before sending; the service checks again, as it must.

export const noticeAudienceSchema = z.object({
  kind: z.literal("all"),
  signedFrom: z.number().optional(),
  signedTo: z.number().optional(),
  activeDays: z.number().int().min(1).max(3650).optional(),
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
    .refine((url) => safeNoticeUrl(url) !== null)
    .optional(),
  linkLabel: z.string().trim().max(NOTICE_LINK_LABEL_MAX).optional(),
  audience: noticeAudienceSchema,
  forGuests: z.boolean().default(false),
  expiresDays: z.number().int().min(1).max(365).optional(),
});

export const noticeReplySchema = z.object({ message: z.string().trim().min(1).max(NOTICE_BODY_MAX) });

export const noticeIdsBodySchema = z.object({
  ids: z.array(z.number().int().positive()).max(NOTICE_MARK_READ_MAX),
});
