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

const count = z.number().int().min(0);

export const noticeItemSchema = z.object({
  id: z.number().int(),
  title: z.string(),
  body: z.string(),
  linkUrl: z.string().nullable(),
  linkLabel: z.string().nullable(),
  createdAt: z.number(),
  bugId: z.number().int().nullable(),
  read: z.boolean(),
});
export type NoticeItem = z.infer<typeof noticeItemSchema>;

export const noticeListSchema = z.object({ items: z.array(noticeItemSchema), unread: count });
export type NoticeList = z.infer<typeof noticeListSchema>;

export const noticePulseSchema = z.object({ unread: count, latestId: count });
export type NoticePulse = z.infer<typeof noticePulseSchema>;

export const publicNoticeSchema = noticeItemSchema.omit({ read: true, bugId: true });
export type PublicNotice = z.infer<typeof publicNoticeSchema>;
export const publicNoticeListSchema = z.object({ items: z.array(publicNoticeSchema) });

export const noticeIdsSchema = z.array(z.number().int().positive()).max(NOTICE_MARK_READ_MAX);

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

export interface AdminNoticeAudience extends Omit<NoticeAudience, "emails"> {
  /** Present when the notice went to a list of addresses. */
  readonly emailCount?: number;
}

export interface AdminNoticeRow {
  readonly id: number;
  readonly title: string;
  readonly body: string;
  readonly linkUrl: string | null;
  readonly linkLabel: string | null;
  readonly audience: AdminNoticeAudience;
  readonly recipients: number;
  readonly readCount: number;
  readonly createdBy: string;
  readonly createdAt: number;
  readonly expiresAt: number | null;
  readonly active: boolean;
  readonly forGuests: boolean;
}

export interface BugReplyRow {
  readonly id: number;
  readonly message: string;
  readonly createdAt: number;
  readonly createdBy: string;
  readonly read: boolean;
}

export interface BugReplies {
  readonly canReply: boolean;
  readonly rows: readonly BugReplyRow[];
}

export type AdminNoticeResult<T extends object = object> =
  ({ readonly ok: true } & T) | { readonly ok: false; readonly reason: string };
