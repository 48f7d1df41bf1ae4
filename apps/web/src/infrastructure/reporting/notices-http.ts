import {
  AppError,
  httpErrorCode,
  noticeListSchema,
  noticePulseSchema,
  publicNoticeListSchema,
  type GuestNoticeReadStore,
  type NoticeGateway,
  type NoticeItem,
  type NoticeList,
  type NoticePulse,
} from "@quilmora/application";
import { NOTICE_GUEST_READ_KEEP } from "@quilmora/domain";
import type { z } from "zod";
import { httpJson as defaultHttpJson, type HttpJson } from "../http";
import { LocalKeyValue, STORAGE_KEYS } from "../storage/key-value";

function refused(status: number): AppError {
  return new AppError(httpErrorCode(status) ?? "QMR-508", `thông báo, HTTP ${status}`);
}

/** "/api/notices" and its companions; every failure rejects with an AppError. */
export class HttpNoticeGateway implements NoticeGateway {
  readonly #http: HttpJson;

  constructor(http: HttpJson = defaultHttpJson) {
    this.#http = http;
  }

  list(): Promise<NoticeList> {
    return this.#get("/api/notices", noticeListSchema);
  }

  pulse(): Promise<NoticePulse> {
    return this.#get("/api/notices/pulse", noticePulseSchema);
  }

  async publicList(): Promise<NoticeItem[]> {
    const { items } = await this.#get("/api/notices/public", publicNoticeListSchema);
    return items.map((item) => ({ ...item, bugId: null, read: false }));
  }

  async markRead(ids: readonly number[]): Promise<void> {
    const { status } = await this.#http("POST", "/api/notices/read", { ids });
    if (status !== 200) throw refused(status);
  }

  async #get<S extends z.ZodType>(path: string, schema: S): Promise<z.infer<S>> {
    const { status, data } = await this.#http("GET", path);
    if (status !== 200) throw refused(status);
    const parsed = schema.safeParse(data);
    if (!parsed.success) throw new AppError("QMR-508", "dữ liệu máy chủ trả về không đúng dạng");
    return parsed.data;
  }
}

/** The ids of the public notices a guest has read, newest last, in this browser's storage. */
export class LocalGuestNoticeRead implements GuestNoticeReadStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  load(): number[] {
    const stored = this.#kv.readJson(STORAGE_KEYS.noticesRead);
    if (!Array.isArray(stored)) return [];
    return stored.filter((id): id is number => Number.isInteger(id)).slice(-NOTICE_GUEST_READ_KEEP);
  }

  save(ids: readonly number[]): void {
    try {
      this.#kv.writeJson(STORAGE_KEYS.noticesRead, ids.slice(-NOTICE_GUEST_READ_KEEP));
    } catch {
      // Blocked or full storage: the notices show as unread again next time.
    }
  }
}
