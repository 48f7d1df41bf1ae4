import Database from "better-sqlite3";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { DATABASE_FILE } from "../app";
import { sessionCookieOf, START_TIME, startTestService, type TestService } from "../test-fixture";
import { MARK_READ_BODY_LIMIT } from "./routes";

const DAY = 24 * 60 * 60 * 1000;

let service: TestService;
afterEach(async () => {
  await service.close();
});

async function login(email: string): Promise<string> {
  const reply = await service.post("/api/dev/login", { email });
  expect(reply.statusCode).toBe(200);
  return sessionCookieOf(reply).value;
}

async function send(extra: Record<string, unknown> = {}): Promise<{ id: number; recipients: number }> {
  const reply = await service.post("/api/dev/notices", {
    title: "Tin mới",
    body: "Có bản cập nhật https://quilmora.vn/tin.",
    audience: { kind: "all" },
    ...extra,
  });
  expect(reply.statusCode, reply.body).toBe(200);
  return reply.json();
}

async function listOf(cookie: string): Promise<{ items: { id: number; read: boolean }[]; unread: number }> {
  const reply = await service.get("/api/notices", cookie);
  expect(reply.statusCode).toBe(200);
  return reply.json();
}

function lock(email: string): void {
  const db = new Database(join(service.dataDir, DATABASE_FILE));
  try {
    db.prepare("UPDATE users SET locked_at = ? WHERE email = ?").run(START_TIME, email);
  } finally {
    db.close();
  }
}

describe("notice audiences", () => {
  // a: made on day 0, signed in again on day 20; b: day 10; c: day 20; d: day 20 but locked.
  async function accounts(): Promise<Record<string, string>> {
    const cookies: Record<string, string> = {};
    cookies.a = await login("a@x.vn");
    service.advance(10 * DAY);
    cookies.b = await login("b@x.vn");
    service.advance(10 * DAY);
    cookies.c = await login("c@x.vn");
    cookies.d = await login("d@x.vn");
    cookies.a = await login("a@x.vn");
    lock("d@x.vn");
    return cookies;
  }

  it.each([
    ["everyone but the locked account", { kind: "all" }, ["a", "b", "c"]],
    ["registered from day 10", { kind: "all", signedFrom: START_TIME + 10 * DAY }, ["b", "c"]],
    ["registered until day 10, inclusive", { kind: "all", signedTo: START_TIME + 10 * DAY }, ["a", "b"]],
    ["signed in within 5 days", { kind: "all", activeDays: 5 }, ["a", "c"]],
    [
      "an address list, which wins over the other filters",
      { kind: "all", signedFrom: START_TIME + 100 * DAY, emails: [" B@x.vn ", "nobody@x.vn", "d@x.vn"] },
      ["b"],
    ],
  ])("%s", async (_case, audience, expected) => {
    service = await startTestService({ dev: true });
    const cookies = await accounts();
    const { id, recipients } = await send({ audience });
    expect(recipients).toBe(expected.length);
    const receiving = [];
    for (const name of ["a", "b", "c"]) {
      if ((await listOf(cookies[name]!)).items.some((item) => item.id === id)) receiving.push(name);
    }
    expect(receiving).toEqual(expected);
  });

  it("fixes the recipients when sending: a later account does not receive an earlier notice", async () => {
    service = await startTestService({ dev: true });
    await login("a@x.vn");
    await send();
    const later = await login("late@x.vn");
    expect(await listOf(later)).toEqual({ items: [], unread: 0 });
  });
});

describe("a signed-in viewer's notices", () => {
  it("lists the newest 30 unexpired with their read mark, and the pulse agrees with the list", async () => {
    service = await startTestService({ dev: true });
    const cookie = await login("a@x.vn");
    const expiring = await send({ title: "Hết hạn sau 1 ngày", expiresDays: 1 });
    for (let i = 0; i < 31; i += 1) await send({ title: `Tin ${i}` });
    const other = await login("b@x.vn");
    const foreign = await send({ audience: { kind: "all", emails: ["b@x.vn"] } });

    let list = await listOf(cookie);
    expect(list.items).toHaveLength(30);
    expect(list.items[0]).toEqual({
      id: foreign.id - 1,
      title: "Tin 30",
      body: "Có bản cập nhật https://quilmora.vn/tin.",
      linkUrl: null,
      linkLabel: null,
      createdAt: START_TIME,
      bugId: null,
      read: false,
    });
    expect(list.items.map((item) => item.id)).toEqual([...list.items.map((item) => item.id)].sort((x, y) => y - x));
    expect(list.unread).toBe(30);

    const newest = list.items.slice(0, 2).map((item) => item.id);
    const read = await service.post("/api/notices/read", { ids: [...newest, foreign.id, 99_999] }, cookie);
    expect(read.statusCode).toBe(200);
    list = await listOf(cookie);
    expect(list.unread).toBe(28);
    expect(list.items.filter((item) => item.read).map((item) => item.id)).toEqual(newest);
    expect((await service.get("/api/notices/pulse", cookie)).json()).toEqual({ unread: 28, latestId: newest[0] });
    // The other account's notice stayed unread for its owner.
    expect((await listOf(other)).items).toEqual([expect.objectContaining({ id: foreign.id, read: false })]);

    // An expired notice drops out, even when it was among the newest.
    service.advance(DAY);
    const ids = (await listOf(cookie)).items.map((item) => item.id);
    expect(ids).not.toContain(expiring.id);
  });

  it("drops a notice at its expiry", async () => {
    service = await startTestService({ dev: true });
    const cookie = await login("a@x.vn");
    await send({ expiresDays: 2 });
    service.advance(2 * DAY - 1);
    expect((await service.get("/api/notices/pulse", cookie)).json()).toMatchObject({ unread: 1 });
    service.advance(1);
    expect((await service.get("/api/notices/pulse", cookie)).json()).toEqual({ unread: 0, latestId: 0 });
  });

  // The pulse is kept between polls: every change that moves it must show in the very next one.
  it.each<[string, { before?: () => void; change: (cookie: string) => Promise<unknown> | void; after: unknown }]>([
    ["a notice sent", { change: () => send(), after: { unread: 3, latestId: 3 } }],
    [
      "a notice read",
      {
        change: (cookie) => service.post("/api/notices/read", { ids: [2] }, cookie),
        after: { unread: 1, latestId: 2 },
      },
    ],
    ["the expiry of the newest notice", { change: () => service.advance(DAY), after: { unread: 1, latestId: 1 } }],
    [
      "the clock set back before an expiry",
      { before: () => service.advance(DAY), change: () => service.advance(-1), after: { unread: 2, latestId: 2 } },
    ],
    [
      "a change written by another connection",
      {
        change: () => {
          const db = new Database(join(service.dataDir, DATABASE_FILE));
          try {
            db.prepare("UPDATE notice_recipients SET read_at = ?").run(START_TIME);
          } finally {
            db.close();
          }
        },
        after: { unread: 0, latestId: 2 },
      },
    ],
    [
      "signing out",
      {
        change: (cookie) => service.post("/api/auth/logout", {}, cookie),
        after: { ok: false, reason: "login_required" },
      },
    ],
  ])("shows %s in the next pulse", async (_case, { before, change, after }) => {
    service = await startTestService({ dev: true });
    const cookie = await login("a@x.vn");
    await send();
    await send({ expiresDays: 1 });
    before?.();
    const pulse = async () => (await service.get("/api/notices/pulse", cookie)).json() as unknown;
    const first = await pulse();
    expect(await pulse()).toEqual(first);
    await change(cookie);
    expect(await pulse()).toEqual(after);
  });

  it.each([
    ["GET", "/api/notices"],
    ["GET", "/api/notices/pulse"],
    ["POST", "/api/notices/read"],
  ] as const)("%s %s needs a session", async (method, url) => {
    service = await startTestService({ dev: true });
    const reply = await service.app.inject({ method, url, ...(method === "POST" ? { payload: { ids: [1] } } : {}) });
    expect([reply.statusCode, reply.json()]).toEqual([401, { ok: false, reason: "login_required" }]);
  });

  it.each([
    ["101 ids", { ids: Array.from({ length: 101 }, (_, i) => i + 1) }, 400],
    ["a zero id", { ids: [0] }, 400],
    ["a negative id", { ids: [-3] }, 400],
    ["a fraction", { ids: [1.5] }, 400],
    ["an id as text", { ids: ["1"] }, 400],
    ["no ids", {}, 400],
    ["a body over 4 KiB", { ids: [1], pad: "x".repeat(MARK_READ_BODY_LIMIT) }, 413],
  ])("refuses marking read with %s", async (_case, body, status) => {
    service = await startTestService({ dev: true });
    const cookie = await login("a@x.vn");
    expect((await service.post("/api/notices/read", body, cookie)).statusCode).toBe(status);
  });
});

describe("public notices", () => {
  it("gives guests the newest 20 unexpired notices meant for them, without read marks or report numbers", async () => {
    service = await startTestService({ dev: true });
    await send({ title: "Chỉ cho tài khoản" });
    const gone = await send({ forGuests: true, expiresDays: 1 });
    for (let i = 0; i < 21; i += 1) await send({ title: `Công khai ${i}`, forGuests: true });
    service.advance(DAY);
    const reply = await service.get("/api/notices/public");
    expect(reply.statusCode).toBe(200);
    const { items } = reply.json() as { items: Record<string, unknown>[] };
    expect(items).toHaveLength(20);
    expect(items[0]).toEqual({
      id: gone.id + 21,
      title: "Công khai 20",
      body: "Có bản cập nhật https://quilmora.vn/tin.",
      linkUrl: null,
      linkLabel: null,
      createdAt: START_TIME,
    });
    expect(items.at(-1)).toMatchObject({ title: "Công khai 1" });
  });
});

describe("sending notices (--dev)", () => {
  it("keeps the link and label, trimmed", async () => {
    service = await startTestService({ dev: true });
    const cookie = await login("a@x.vn");
    await send({ linkUrl: " https://quilmora.vn/tin?a=1 ", linkLabel: " Xem " });
    expect((await listOf(cookie)).items[0]).toMatchObject({ linkUrl: "https://quilmora.vn/tin?a=1", linkLabel: "Xem" });
  });

  it.each([
    ["a javascript: link", { linkUrl: "javascript:alert(1)" }],
    ["a link with a user name before the host", { linkUrl: "https://quilmora.vn@evil.test/" }],
    ["a link of 501 characters", { linkUrl: `https://q.vn/${"a".repeat(488)}` }],
    ["a title of 121 characters", { title: "a".repeat(121) }],
    ["an empty body", { body: "  " }],
    ["a label of 41 characters", { linkLabel: "a".repeat(41) }],
    ["0 days to expiry", { expiresDays: 0 }],
    ["active within 3651 days", { audience: { kind: "all", activeDays: 3651 } }],
    ["an empty address list", { audience: { kind: "all", emails: [] } }],
    ["another audience kind", { audience: { kind: "some" } }],
  ])("refuses %s", async (_case, change) => {
    service = await startTestService({ dev: true });
    const reply = await service.post("/api/dev/notices", {
      title: "Tin",
      body: "Nội dung",
      audience: { kind: "all" },
      ...change,
    });
    expect([reply.statusCode, reply.json()]).toEqual([400, { ok: false, reason: "bad_request" }]);
  });

  it("has no development routes without --dev", async () => {
    service = await startTestService();
    for (const [method, url] of [
      ["POST", "/api/dev/notices"],
      ["POST", "/api/dev/bug-reports/1/reply"],
      ["GET", "/api/dev/metrics"],
    ] as const) {
      const reply = await service.app.inject({ method, url, ...(method === "POST" ? { payload: {} } : {}) });
      expect(reply.statusCode, url).toBe(404);
    }
  });
});

describe("replies to bug reports (--dev)", () => {
  const report = {
    message: "Không xuất được file in",
    context: {
      appVersion: "1.3.0",
      platform: "linux",
      browser: "Chrome 156",
      os: "Linux (x86_64)",
      lang: "vi",
      viewport: "1920x1080",
      theme: "light",
      page: "/album/:id",
      errorCodes: [],
    },
    log: "",
  };

  it("goes to the reporter's account only", async () => {
    service = await startTestService({ dev: true });
    const reporter = await login("a@x.vn");
    const bystander = await login("b@x.vn");
    const filed = await service.post("/api/bug-reports", report, reporter);
    expect(filed.statusCode).toBe(201);
    const bugId = filed.json().id as number;

    const replied = await service.post(`/api/dev/bug-reports/${bugId}/reply`, { message: "  Đã sửa ở bản 1.3.1  " });
    expect(replied.json()).toMatchObject({ ok: true, recipients: 1 });
    expect((await listOf(reporter)).items).toEqual([
      expect.objectContaining({ bugId, body: "Đã sửa ở bản 1.3.1", read: false }),
    ]);
    expect((await listOf(bystander)).items).toEqual([]);
    expect((await service.get("/api/notices/public")).json().items).toEqual([]);
  });

  it.each([
    ["a report sent without an account", "anonymous", { message: "Cảm ơn" }, 409, "no_account"],
    ["an unknown report", "999", { message: "Cảm ơn" }, 404, "not_found"],
    ["a report number that is no number", "abc", { message: "Cảm ơn" }, 404, "not_found"],
    ["an empty message", "anonymous", { message: "   " }, 400, "bad_request"],
    ["a message of 2001 characters", "anonymous", { message: "a".repeat(2001) }, 400, "bad_request"],
  ])("refuses %s", async (_case, target, body, status, reason) => {
    service = await startTestService({ dev: true });
    const anonymous = (await service.post("/api/bug-reports", report)).json().id as number;
    const id = target === "anonymous" ? String(anonymous) : target;
    const reply = await service.post(`/api/dev/bug-reports/${id}/reply`, body);
    expect([reply.statusCode, reply.json()]).toEqual([status, { ok: false, reason }]);
  });
});
