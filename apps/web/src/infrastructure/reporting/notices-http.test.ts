import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import type { HttpJson } from "../http";
import { LocalKeyValue } from "../storage/key-value";
import { HttpNoticeGateway, LocalGuestNoticeRead } from "./notices-http";

const notice = {
  id: 7,
  title: "Bản mới",
  body: "Xem https://quilmora.vn.",
  linkUrl: null,
  linkLabel: null,
  createdAt: 1,
};

function gateway(status: number, data: unknown, calls: unknown[][] = []) {
  const http: HttpJson = async (...args) => {
    calls.push(args);
    return { status, data };
  };
  return new HttpNoticeGateway(http);
}

describe("HttpNoticeGateway", () => {
  it("gives the public notices as unread ones with no bug report, and posts the ids to mark read", async () => {
    expect(await gateway(200, { items: [notice] }).publicList()).toEqual([{ ...notice, bugId: null, read: false }]);
    const calls: unknown[][] = [];
    await gateway(200, {}, calls).markRead([3, 4]);
    expect(calls).toEqual([["POST", "/api/notices/read", { ids: [3, 4] }]]);
  });

  it.each([
    { status: 0, data: {}, code: "QMR-501" },
    { status: 401, data: {}, code: "QMR-502" },
    { status: 503, data: {}, code: "QMR-503" },
    { status: 404, data: {}, code: "QMR-508" },
    { status: 200, data: { items: [{ ...notice, id: "7", read: false, bugId: null }], unread: 1 }, code: "QMR-508" },
    { status: 200, data: { items: [], unread: -1 }, code: "QMR-508" },
  ])("fails a list answered $status with $code", async ({ status, data, code }) => {
    const failure = await gateway(status, data)
      .list()
      .catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(AppError);
    expect((failure as AppError).code).toBe(code);
  });
});

describe("LocalGuestNoticeRead", () => {
  function memory(initial: string | null) {
    let text = initial;
    let blocked = false;
    const storage = {
      getItem: () => text,
      setItem: (_key: string, value: string) => {
        if (blocked) throw new DOMException("full", "QuotaExceededError");
        text = value;
      },
      removeItem: () => undefined,
    };
    return { store: new LocalGuestNoticeRead(new LocalKeyValue(() => storage)), block: () => (blocked = true) };
  }

  it.each([
    { stored: null, ids: [] },
    { stored: "not json", ids: [] },
    { stored: '{"1":2}', ids: [] },
    { stored: '[1, "2", 3.5, 4]', ids: [1, 4] },
  ])("reads $stored as $ids", ({ stored, ids }) => {
    expect(memory(stored).store.load()).toEqual(ids);
  });

  it("keeps the newest 200 ids, and a full storage is no failure", () => {
    const { store, block } = memory(null);
    store.save(Array.from({ length: 201 }, (_, index) => index + 1));
    const kept = store.load();
    expect([kept.length, kept[0], kept.at(-1)]).toEqual([200, 2, 201]);
    block();
    expect(() => store.save([1])).not.toThrow();
  });
});
