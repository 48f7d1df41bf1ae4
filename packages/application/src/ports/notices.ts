import type { NoticeItem, NoticeList, NoticePulse } from "../notices/notice-schemas";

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
