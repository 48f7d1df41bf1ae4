import { NOTICE_MARK_READ_MAX, type NoticeAudience } from "@quilmora/domain";
import { z } from "zod";

export {
  noticeAudienceSchema,
  noticeComposeSchema,
  noticeReplySchema,
  type NoticeAudience,
  type NoticeCompose,
  type NoticeReply,
} from "@quilmora/domain";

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
