import {
  adminNoticeRowsReader,
  AppError,
  audienceCountExtra,
  bugCaseDetailReader,
  bugGroupsReader,
  bugListReader,
  bugRepliesReader,
  enrollStartExtra,
  httpErrorCode,
  noticeSentExtra,
  verifyCodeExtra,
  type AdminGateway,
  type AdminNoticeRow,
  type AdminUserFilter,
  type BugCaseDetail,
  type BugGroup,
  type BugList,
  type BugListFilter,
  type BugReplies,
  type BugSource,
} from "@quilmora/application";
import {
  adminAccountSchema,
  adminAuditRowSchema,
  adminCommunityItemSchema,
  adminMeSchema,
  adminMetricsSchema,
  adminOverviewSchema,
  adminPrinterSchema,
  adminUserDetailSchema,
  adminUserRowSchema,
  pageSchema,
  type AdminAccount,
  type AdminAuditRow,
  type AdminChange,
  type AdminCommunityItem,
  type AdminCommunityStatus,
  type AdminMe,
  type AdminMetrics,
  type AdminOverview,
  type AdminPrinter,
  type AdminPrinterPatch,
  type AdminPrinterTarget,
  type AdminResult,
  type AdminReviewAction,
  type AdminRole,
  type AdminUserDetail,
  type AdminUserRow,
  type BugStatus,
  type Confirm,
  type NoticeAudience,
  type NoticeCompose,
  type Page,
  type PrinterStatus,
} from "@quilmora/domain";
import { z } from "zod";
import { httpJson as defaultHttpJson, qs, type HttpJson } from "../http";
import { isPrinterPhotoPath } from "./printer-photo-path";

const API = "/api/admin";
/** Another site cannot make a browser send this header, so a forged cross-site request is refused. */
const ADMIN_HEADERS: Readonly<Record<string, string>> = Object.freeze({ "X-Quilmora-Admin": "1" });
/** Raster types shown as they are; anything else is kept as opaque bytes so it can only ever be an image. */
const IMAGE_TYPES = new Set(["image/jpeg", "image/png", "image/webp", "image/gif"]);

const meReply = z.object({ admin: adminMeSchema.nullable() });
const adminsReply = z.object({ admins: z.array(adminAccountSchema).max(1000) });
const auditReply = z.object({ rows: z.array(adminAuditRowSchema).max(1000) });
const printersReply = z.object({ printers: z.array(adminPrinterSchema).max(5000) });
const communityReply = z.object({ items: z.array(adminCommunityItemSchema).max(2000) });
const userPageReply = pageSchema(adminUserRowSchema);

const enc = encodeURIComponent;
const withQuery = (path: string, query: string): string => (query === "" ? path : `${path}?${query}`);

function refusalFor(status: number): string {
  if (status === 401) return "login_required";
  if (status === 403) return "no_permission";
  return "network";
}

function bugReadError(status: number): AppError {
  return new AppError(httpErrorCode(status) ?? "QMR-503", `HTTP ${status}`);
}

export interface HttpAdminGatewayOptions {
  readonly http?: HttpJson;
  /** Image downloads; the browser's fetch by default, looked up at each call. */
  readonly fetch?: typeof fetch;
  /** The page's origin, against which lab photo addresses are resolved. */
  readonly origin?: () => string;
  readonly createObjectUrl?: (blob: Blob) => string;
}

/** The web service's administration API under "/api/admin". */
export class HttpAdminGateway implements AdminGateway {
  readonly #http: HttpJson;
  readonly #fetch: () => typeof fetch;
  readonly #origin: () => string;
  readonly #createObjectUrl: (blob: Blob) => string;

  constructor(options: HttpAdminGatewayOptions = {}) {
    this.#http = options.http ?? defaultHttpJson;
    this.#fetch = () => options.fetch ?? globalThis.fetch;
    this.#origin = options.origin ?? (() => globalThis.location.origin);
    this.#createObjectUrl = options.createObjectUrl ?? ((blob) => URL.createObjectURL(blob));
  }

  async me(): Promise<AdminMe | null> {
    const reply = await this.#read("/auth/me", meReply);
    return reply?.admin ?? null;
  }

  requestCode(email: string): Promise<AdminResult> {
    return this.#act("/auth/request-code", { email });
  }

  verifyCode(email: string, code: string): Promise<AdminResult<{ next: "enroll" | "totp" }>> {
    return this.#act("/auth/verify", { email, code }, verifyCodeExtra);
  }

  enrollStart(): Promise<AdminResult<{ secret: string; uri: string }>> {
    return this.#act("/auth/totp/enroll-start", {}, enrollStartExtra);
  }

  enrollFinish(code: string): Promise<AdminResult> {
    return this.#act("/auth/totp/enroll-finish", { code });
  }

  verifyTotp(code: string): Promise<AdminResult> {
    return this.#act("/auth/totp/verify", { code });
  }

  async logout(): Promise<void> {
    await this.#http("POST", `${API}/auth/logout`, {}, ADMIN_HEADERS);
  }

  overview(): Promise<AdminOverview | null> {
    return this.#read("/overview", adminOverviewSchema);
  }

  metrics(days: number): Promise<AdminMetrics | null> {
    return this.#read(withQuery("/metrics", qs({ days })), adminMetricsSchema);
  }

  users(search: string, filter: AdminUserFilter, page: number): Promise<Page<AdminUserRow> | null> {
    return this.#read(withQuery("/users", qs({ search, filter, page })), userPageReply);
  }

  user(id: string): Promise<AdminUserDetail | null> {
    return this.#read(`/users/${enc(id)}`, adminUserDetailSchema);
  }

  lockUser(id: string, locked: boolean, confirm: Confirm): Promise<AdminResult> {
    return this.#act(`/users/${enc(id)}/lock`, { locked, reason: confirm.reason, totp: confirm.totp });
  }

  logoutUser(id: string, confirm: Confirm): Promise<AdminResult> {
    return this.#act(`/users/${enc(id)}/logout`, { reason: confirm.reason, totp: confirm.totp });
  }

  setNote(id: string, note: string): Promise<AdminResult> {
    return this.#act(`/users/${enc(id)}/note`, { note });
  }

  async admins(): Promise<AdminAccount[] | null> {
    return (await this.#read("/admins", adminsReply))?.admins ?? null;
  }

  inviteAdmin(email: string, role: AdminRole, confirm: Confirm): Promise<AdminResult> {
    return this.#act("/admins/invite", { email, role, reason: confirm.reason, totp: confirm.totp });
  }

  updateAdmin(email: string, change: AdminChange, confirm: Confirm): Promise<AdminResult> {
    return this.#act("/admins/update", { email, ...change, reason: confirm.reason, totp: confirm.totp });
  }

  async audit(search: string, before?: number): Promise<AdminAuditRow[] | null> {
    return (await this.#read(withQuery("/audit", qs({ search, before })), auditReply))?.rows ?? null;
  }

  async printers(status: PrinterStatus | ""): Promise<AdminPrinter[] | null> {
    return (await this.#read(withQuery("/printers", qs({ status })), printersReply))?.printers ?? null;
  }

  async printerPhoto(url: string): Promise<string | null> {
    let target: URL;
    try {
      target = new URL(url, this.#origin());
    } catch {
      return null;
    }
    if (target.origin !== new URL(this.#origin()).origin || !isPrinterPhotoPath(url, target.pathname)) return null;
    const image = await this.#image(target.pathname + target.search);
    return typeof image === "string" ? image : null;
  }

  setPrinterStatus(id: string, status: AdminPrinterTarget, confirm: Confirm): Promise<AdminResult> {
    return this.#act(`/printers/${enc(id)}/status`, { status, reason: confirm.reason, totp: confirm.totp });
  }

  updatePrinter(id: string, patch: AdminPrinterPatch, confirm: Confirm): Promise<AdminResult> {
    return this.#act(`/printers/${enc(id)}/profile`, { patch, reason: confirm.reason, totp: confirm.totp });
  }

  setPrinterNote(id: string, note: string): Promise<AdminResult> {
    return this.#act(`/printers/${enc(id)}/note`, { note });
  }

  async community(status: AdminCommunityStatus): Promise<AdminCommunityItem[] | null> {
    return (await this.#read(withQuery("/community", qs({ status })), communityReply))?.items ?? null;
  }

  async communityPreview(id: string): Promise<string | null> {
    const image = await this.#image(`${API}/community/${enc(id)}/preview`);
    return typeof image === "string" ? image : null;
  }

  reviewCommunity(id: string, action: AdminReviewAction, confirm: Confirm, category?: string): Promise<AdminResult> {
    const body = { reason: confirm.reason, totp: confirm.totp, ...(category === undefined ? {} : { category }) };
    return this.#act(`/community/${enc(id)}/${action}`, body);
  }

  listBugs(status: BugStatus | "all", page: number, filter: BugListFilter = {}): Promise<BugList> {
    const source = filter.source === "all" ? undefined : filter.source;
    const query = qs({ status, page, source, signature: filter.signature });
    return this.#bugRead(withQuery("/bugs", query), bugListReader);
  }

  async listBugGroups(source: BugSource | "all"): Promise<BugGroup[]> {
    return (await this.#bugRead(withQuery("/bugs/groups", qs({ source })), bugGroupsReader)).items;
  }

  async getBug(id: number): Promise<BugCaseDetail | null> {
    const { status, data } = await this.#http("GET", `${API}/bugs/${enc(id)}`, undefined, ADMIN_HEADERS);
    if (status === 404) return null;
    return this.#bugReply(status, data, bugCaseDetailReader);
  }

  async bugShotUrl(id: number): Promise<string> {
    const image = await this.#image(`${API}/bugs/${enc(id)}/screenshot`);
    if (typeof image !== "string") throw bugReadError(image.status);
    return image;
  }

  setBugStatus(id: number, status: BugStatus): Promise<AdminResult> {
    return this.#act(`/bugs/${enc(id)}/status`, { status });
  }

  setBugNote(id: number, note: string): Promise<AdminResult> {
    return this.#act(`/bugs/${enc(id)}/note`, { note });
  }

  bugReplies(id: number): Promise<BugReplies> {
    return this.#bugRead(`/bugs/${enc(id)}/replies`, bugRepliesReader);
  }

  replyBug(id: number, message: string): Promise<AdminResult> {
    // Declared type: the shown-texts check would otherwise match the loose key with error messages by name.
    const body: { readonly message: string } = { message };
    return this.#act(`/bugs/${enc(id)}/replies`, body);
  }

  async listNotices(): Promise<AdminNoticeRow[]> {
    return (await this.#bugRead("/notices", adminNoticeRowsReader)).rows;
  }

  countNoticeAudience(audience: NoticeAudience): Promise<AdminResult<{ count: number }>> {
    return this.#act("/notices/audience", { audience }, audienceCountExtra);
  }

  sendNotice(notice: NoticeCompose): Promise<AdminResult<{ id: number; recipients: number }>> {
    return this.#act("/notices", notice, noticeSentExtra);
  }

  retractNotice(id: number): Promise<AdminResult> {
    return this.#act(`/notices/${enc(id)}/retract`, {});
  }

  /** Null for any status but 200 and for a reply not of the expected form. */
  async #read<S extends z.ZodType>(path: string, schema: S): Promise<z.infer<S> | null> {
    const { status, data } = await this.#http("GET", `${API}${path}`, undefined, ADMIN_HEADERS);
    if (status !== 200) return null;
    const parsed = schema.safeParse(data);
    return parsed.success ? parsed.data : null;
  }

  async #bugRead<S extends z.ZodType>(path: string, schema: S): Promise<z.infer<S>> {
    const { status, data } = await this.#http("GET", `${API}${path}`, undefined, ADMIN_HEADERS);
    return this.#bugReply(status, data, schema);
  }

  #bugReply<S extends z.ZodType>(status: number, data: unknown, schema: S): z.infer<S> {
    if (status !== 200) throw bugReadError(status);
    const parsed = schema.safeParse(data);
    if (!parsed.success) throw new AppError("QMR-503", "dữ liệu máy chủ trả về không đúng dạng");
    return parsed.data;
  }

  async #act(path: string, body: unknown): Promise<AdminResult>;
  async #act<T extends object>(path: string, body: unknown, extra: z.ZodType<T>): Promise<AdminResult<T>>;
  async #act<T extends object>(path: string, body: unknown, extra?: z.ZodType<T>): Promise<AdminResult<T>> {
    const { status, data } = await this.#http("POST", `${API}${path}`, body, ADMIN_HEADERS);
    if (typeof data !== "object" || data === null || !("ok" in data)) return { ok: false, reason: refusalFor(status) };
    const reply = data as { ok: unknown; reason?: unknown };
    if (reply.ok === false) {
      const { reason } = reply;
      const known = typeof reason === "string" && reason !== "" && reason.length <= 64;
      return { ok: false, reason: known ? reason : refusalFor(status) };
    }
    if (reply.ok !== true) return { ok: false, reason: refusalFor(status) };
    if (!extra) return { ...(data as object), ok: true } as AdminResult<T>;
    const fields = extra.safeParse(data);
    // A success without the fields the caller needs cannot be acted on: it is treated as no answer.
    return fields.success ? { ...fields.data, ok: true } : { ok: false, reason: "network" };
  }

  /** The image as a temporary object address, or the status that kept it away (0: no connection). */
  async #image(path: string): Promise<string | { status: number }> {
    let response: Response;
    try {
      response = await this.#fetch()(path, { credentials: "same-origin", headers: { ...ADMIN_HEADERS } });
    } catch {
      return { status: 0 };
    }
    if (response.status !== 200) return { status: response.status };
    try {
      const blob = await response.blob();
      const type = blob.type.split(";")[0]?.trim().toLowerCase() ?? "";
      const safe = IMAGE_TYPES.has(type) ? blob : new Blob([blob], { type: "application/octet-stream" });
      return this.#createObjectUrl(safe);
    } catch {
      return { status: 0 };
    }
  }
}
