import type {
  AdminAccount,
  AdminAuditRow,
  AdminChange,
  AdminCommunityItem,
  AdminCommunityStatus,
  AdminMe,
  AdminMetrics,
  AdminOverview,
  AdminPrinter,
  AdminPrinterPatch,
  AdminPrinterTarget,
  AdminResult,
  AdminReviewAction,
  AdminRole,
  AdminUserDetail,
  AdminUserRow,
  BugStatus,
  Confirm,
  NoticeAudience,
  NoticeCompose,
  Page,
  PrinterStatus,
} from "@quilmora/domain";
import type { BugCaseDetail, BugGroup, BugList, BugListFilter, BugSource } from "../bug-reports/bug-report-schema";
import type { AdminNoticeRow, BugReplies } from "../notices/notice-schemas";

export type AdminUserFilter = "all" | "locked";

/**
 * The administration API of the web service. Reads give null when the data could not be loaded and actions give
 * a refusal reason; neither throws. The bug and notice reads instead reject with an AppError ("QMR-501" no
 * connection, "QMR-502" signed out, "QMR-503" otherwise, detail "HTTP " and the status). Image addresses are
 * temporary object addresses: whoever shows one releases it with `URL.revokeObjectURL` when it goes away.
 */
export interface AdminGateway {
  me(): Promise<AdminMe | null>;
  requestCode(email: string): Promise<AdminResult>;
  verifyCode(email: string, code: string): Promise<AdminResult<{ next: "enroll" | "totp" }>>;
  enrollStart(): Promise<AdminResult<{ secret: string; uri: string }>>;
  enrollFinish(code: string): Promise<AdminResult>;
  verifyTotp(code: string): Promise<AdminResult>;
  logout(): Promise<void>;

  overview(): Promise<AdminOverview | null>;
  /** Not every gateway counts usage; the card is left out without it. */
  metrics?(days: number): Promise<AdminMetrics | null>;

  /** `page` from 0; an empty search lists everyone. */
  users(search: string, filter: AdminUserFilter, page: number): Promise<Page<AdminUserRow> | null>;
  user(id: string): Promise<AdminUserDetail | null>;
  lockUser(id: string, locked: boolean, confirm: Confirm): Promise<AdminResult>;
  logoutUser(id: string, confirm: Confirm): Promise<AdminResult>;
  setNote(id: string, note: string): Promise<AdminResult>;

  admins(): Promise<AdminAccount[] | null>;
  inviteAdmin(email: string, role: AdminRole, confirm: Confirm): Promise<AdminResult>;
  updateAdmin(email: string, change: AdminChange, confirm: Confirm): Promise<AdminResult>;
  /** The newest rows, or those older than the audit id `before`. */
  audit(search: string, before?: number): Promise<AdminAuditRow[] | null>;

  /** An empty status lists every lab. */
  printers(status: PrinterStatus | ""): Promise<AdminPrinter[] | null>;
  /** Only the console API's own lab photos are fetched; any other address gives null without a request. */
  printerPhoto(url: string): Promise<string | null>;
  setPrinterStatus(id: string, status: AdminPrinterTarget, confirm: Confirm): Promise<AdminResult>;
  updatePrinter(id: string, patch: AdminPrinterPatch, confirm: Confirm): Promise<AdminResult>;
  setPrinterNote(id: string, note: string): Promise<AdminResult>;

  community(status: AdminCommunityStatus): Promise<AdminCommunityItem[] | null>;
  communityPreview(id: string): Promise<string | null>;
  reviewCommunity(id: string, action: AdminReviewAction, confirm: Confirm, category?: string): Promise<AdminResult>;

  /** `page` from 1, as the address bar counts it. */
  listBugs(status: BugStatus | "all", page: number, filter?: BugListFilter): Promise<BugList>;
  listBugGroups(source: BugSource | "all"): Promise<BugGroup[]>;
  /** Null when the service knows no such case. */
  getBug(id: number): Promise<BugCaseDetail | null>;
  bugShotUrl(id: number): Promise<string>;
  setBugStatus(id: number, status: BugStatus): Promise<AdminResult>;
  setBugNote(id: number, note: string): Promise<AdminResult>;
  bugReplies(id: number): Promise<BugReplies>;
  replyBug(id: number, message: string): Promise<AdminResult>;

  listNotices(): Promise<AdminNoticeRow[]>;
  countNoticeAudience(audience: NoticeAudience): Promise<AdminResult<{ count: number }>>;
  sendNotice(notice: NoticeCompose): Promise<AdminResult<{ id: number; recipients: number }>>;
  retractNotice(id: number): Promise<AdminResult>;
}
