import type {
  AdminNoticeResult,
  AdminNoticeRow,
  BugReplies,
  NoticeAudience,
  NoticeCompose,
  NoticeItem,
  NoticeList,
  NoticePulse,
} from "../notices/notice-schemas";

/** The web service's notices for the current viewer; every failure rejects with an AppError. */
export interface NoticeGateway {
  list(): Promise<NoticeList>;
  pulse(): Promise<NoticePulse>;
  markRead(ids: readonly number[]): Promise<void>;
  /** The public notices, each with `bugId` null and `read` false. */
  publicList(): Promise<NoticeItem[]>;
}

/** What a guest's browser remembers as read. */
export interface GuestNoticeReadStore {
  load(): number[];
  save(ids: readonly number[]): void;
}

export interface AdminNoticeGateway {
  listNotices(): Promise<AdminNoticeResult<{ rows: AdminNoticeRow[] }>>;
  countNoticeAudience(audience: NoticeAudience): Promise<AdminNoticeResult<{ count: number }>>;
  sendNotice(notice: NoticeCompose): Promise<AdminNoticeResult<{ id: number; recipients: number }>>;
  retractNotice(id: number): Promise<AdminNoticeResult>;
  bugReplies(bugId: number): Promise<AdminNoticeResult<BugReplies>>;
  replyBug(bugId: number, message: string): Promise<AdminNoticeResult>;
}
