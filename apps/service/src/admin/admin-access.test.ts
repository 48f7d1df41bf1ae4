import Database from "better-sqlite3";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DATABASE_FILE } from "../app";
import { RESEND_GAP_MS } from "../auth/sign-in-codes";
import { startTestService, type TestService } from "../test-fixture";
import { adminGet, adminPost, auditRows, bootstrap, enrollAdmin, totpCode, type TestAdmin } from "./admin-fixture";
import { ADMIN_COOKIE } from "./admin-guard";
import { TOTP_FRESH_MS, TOTP_LOCK_MS } from "./admin-store";
import { openDatabase } from "../db";
import { bootstrapOwner } from "./bootstrap";

const OWNER = "chu@quilmora.test";
const SALE = "ban@quilmora.test";
const TECH = "ky@quilmora.test";
const REASON = "kiểm tra";

let service: TestService;
let owner: TestAdmin;

beforeEach(async () => {
  service = await startTestService();
  bootstrap(service, OWNER);
  owner = await enrollAdmin(service, OWNER);
});
afterEach(async () => {
  await service.close();
});

async function invite(email: string, role: string, by: TestAdmin = owner): Promise<TestAdmin> {
  const invited = await adminPost(service, "/admins/invite", { email, role, reason: REASON }, by.cookie);
  expect(invited.json()).toEqual({ ok: true });
  service.advance(RESEND_GAP_MS);
  return enrollAdmin(service, email);
}

describe("signing in", () => {
  it("enrols on the first sign-in, then asks for the authenticator's code", async () => {
    expect((await adminGet(service, "/auth/me", owner.cookie)).json()).toEqual({
      ok: true,
      admin: { email: OWNER, role: "owner", totpFresh: true, perms: expect.arrayContaining(["admins.manage"]) },
    });
    service.advance(TOTP_FRESH_MS);
    expect((await adminGet(service, "/auth/me", owner.cookie)).json().admin.totpFresh).toBe(false);
    await adminPost(service, "/auth/request-code", { email: OWNER });
    const verified = await adminPost(service, "/auth/verify", { email: OWNER, code: service.lastCode(OWNER) });
    expect(verified.json()).toEqual({ ok: true, next: "totp" });
    const cookie = verified.cookies.find((c) => c.name === ADMIN_COOKIE);
    expect(cookie).toMatchObject({ httpOnly: true, sameSite: "Strict", path: "/api/admin" });
    // Half signed in: the mailed code alone opens nothing.
    expect((await adminGet(service, "/auth/me", cookie?.value)).json()).toEqual({ ok: true, admin: null });
    expect((await adminGet(service, "/overview", cookie?.value)).statusCode).toBe(401);
    const done = await adminPost(service, "/auth/totp/verify", { code: totpCode(service, owner) }, cookie?.value);
    expect(done.json()).toEqual({ ok: true });
    expect((await adminGet(service, "/overview", cookie?.value)).statusCode).toBe(200);
    // A code is good once.
    const again = await adminPost(service, "/auth/totp/verify", { code: totpCode(service, owner) }, cookie?.value);
    expect(again.json()).toEqual({ ok: false, reason: "invalid_code" });
  });

  it("mails nothing to an address that is not an administrator, and answers the same", async () => {
    const reply = await adminPost(service, "/auth/request-code", { email: "nobody@example.com" });
    expect(reply.json()).toEqual({ ok: true });
    expect(() => service.lastCode("nobody@example.com")).toThrow();
  });

  it("locks the account for 15 minutes after five wrong codes, and audits the lock once", async () => {
    const wrong = String((Number(totpCode(service, owner)) + 1) % 1_000_000).padStart(6, "0");
    const replies = [];
    for (let i = 0; i < 6; i += 1) {
      replies.push((await adminPost(service, "/auth/totp/verify", { code: wrong }, owner.cookie)).json().reason);
    }
    expect(replies).toEqual(["invalid_code", "invalid_code", "invalid_code", "invalid_code", "locked", "locked"]);
    service.advance(60_000);
    expect(
      (await adminPost(service, "/auth/totp/verify", { code: totpCode(service, owner) }, owner.cookie)).json(),
    ).toEqual({
      ok: false,
      reason: "locked",
    });
    service.advance(TOTP_LOCK_MS);
    expect(
      (await adminPost(service, "/auth/totp/verify", { code: totpCode(service, owner) }, owner.cookie)).json(),
    ).toEqual({
      ok: true,
    });
    expect(auditRows(service).filter((row) => row.action === "admin.totp_locked")).toEqual([
      { actor: `admin:${OWNER}`, action: "admin.totp_locked", target: `admin:${OWNER}`, reason: "" },
    ]);
  });

  it("refuses a second bootstrap", () => {
    const db = openDatabase(join(service.dataDir, DATABASE_FILE));
    try {
      expect(bootstrapOwner(db, "khac@quilmora.test", service.now())).toBe("exists");
    } finally {
      db.close();
    }
    expect(auditRows(service)[0]).toEqual({
      actor: "cli",
      action: "admin.bootstrap",
      target: `admin:${OWNER}`,
      reason: "",
    });
  });
});

describe("who may do what", () => {
  it("refuses every route without the console header, even signed in", async () => {
    for (const url of ["/auth/me", "/overview", "/users", "/audit"]) {
      const reply = await adminGet(service, url, owner.cookie, {});
      expect([url, reply.statusCode]).toEqual([url, 403]);
    }
    const post = await adminPost(
      service,
      "/admins/invite",
      { email: SALE, role: "sale", reason: REASON },
      owner.cookie,
      {
        "x-quilmora-admin": "0",
      },
    );
    expect(post.statusCode).toBe(403);
  });

  it("takes no user session for an administrator's", async () => {
    const userCookie = await service.signIn(OWNER);
    const asAdmin = await adminGet(service, "/overview", userCookie);
    expect([asAdmin.statusCode, asAdmin.json()]).toEqual([401, { ok: false, reason: "login_required" }]);
    const withUserCookie = await service.app.inject({
      method: "GET",
      url: "/api/admin/overview",
      headers: { "x-quilmora-admin": "1" },
      cookies: { qm_session: userCookie },
    });
    expect(withUserCookie.statusCode).toBe(401);
  });

  it("keeps a sales administrator to their permissions", async () => {
    const sale = await invite(SALE, "sale");
    expect((await adminGet(service, "/auth/me", sale.cookie)).json().admin.perms).toEqual([
      "overview.view",
      "users.view",
      "printers.manage",
      "community.manage",
      "notices.manage",
    ]);
    const cases = [
      await adminGet(service, "/audit", sale.cookie),
      await adminGet(service, "/admins", sale.cookie),
      await adminPost(
        service,
        "/admins/invite",
        { email: "x@quilmora.test", role: "sale", reason: REASON },
        sale.cookie,
      ),
      await adminGet(service, "/bugs", sale.cookie),
    ];
    expect(cases.map((reply) => [reply.statusCode, reply.json().reason])).toEqual(
      cases.map(() => [403, "no_permission"]),
    );
    expect((await adminGet(service, "/overview", sale.cookie)).statusCode).toBe(200);
  });
});

describe("administrators", () => {
  it("asks for a fresh code once the last one is 15 minutes old, and takes it with the action", async () => {
    service.advance(TOTP_FRESH_MS);
    const body = { email: SALE, role: "sale", reason: REASON };
    const stale = await adminPost(service, "/admins/invite", body, owner.cookie);
    expect([stale.statusCode, stale.json()]).toEqual([403, { ok: false, reason: "totp_required" }]);
    const fresh = await adminPost(service, "/admins/invite", { ...body, totp: totpCode(service, owner) }, owner.cookie);
    expect(fresh.json()).toEqual({ ok: true });
    expect((await adminGet(service, "/auth/me", owner.cookie)).json().admin.totpFresh).toBe(true);
  });

  it.each([
    [{ email: SALE, role: "sale", reason: "ab  " }, "reason_required"],
    [{ email: SALE, role: "sale", reason: "x".repeat(501) }, "reason_required"],
    [{ email: SALE, role: "boss", reason: REASON }, "invalid_role"],
    [{ email: "sale@", role: "sale", reason: REASON }, "invalid_email"],
    [{ email: OWNER.toUpperCase(), role: "sale", reason: REASON }, "exists"],
  ])("refuses the invitation %j: %s", async (body, reason) => {
    expect((await adminPost(service, "/admins/invite", body, owner.cookie)).json()).toEqual({ ok: false, reason });
    expect(auditRows(service).map((row) => row.action)).not.toContain("admin.invite");
  });

  it("keeps the last owner and refuses changes to oneself", async () => {
    const demote = await adminPost(
      service,
      "/admins/update",
      { email: OWNER, role: "sale", reason: REASON },
      owner.cookie,
    );
    expect(demote.json()).toEqual({ ok: false, reason: "last_owner" });
    const second = await invite("chu2@quilmora.test", "owner");
    const self = await adminPost(
      service,
      "/admins/update",
      { email: OWNER, status: "disabled", reason: REASON },
      owner.cookie,
    );
    expect(self.json()).toEqual({ ok: false, reason: "cannot_change_self" });
    const disabled = await adminPost(
      service,
      "/admins/update",
      { email: second.email, status: "disabled", reason: REASON },
      owner.cookie,
    );
    expect(disabled.json()).toEqual({ ok: true });
    // Disabling ends the account's sessions.
    expect((await adminGet(service, "/auth/me", second.cookie)).json().admin).toBeNull();
  });

  it("makes an administrator enrol again after an authenticator reset", async () => {
    const tech = await invite(TECH, "tech");
    const reset = await adminPost(
      service,
      "/admins/update",
      { email: TECH, resetTotp: true, reason: REASON },
      owner.cookie,
    );
    expect(reset.json()).toEqual({ ok: true });
    const list = (await adminGet(service, "/admins", owner.cookie)).json().admins;
    expect(list.find((a: { email: string }) => a.email === TECH)).toMatchObject({ hasTotp: false, role: "tech" });
    service.advance(RESEND_GAP_MS);
    expect((await enrollAdmin(service, TECH)).secret).not.toBe(tech.secret);
  });
});

describe("the audit log", () => {
  it("refuses UPDATE and DELETE", () => {
    const db = new Database(join(service.dataDir, DATABASE_FILE));
    try {
      expect(() => db.prepare("UPDATE audit_log SET reason = 'x'").run()).toThrow(/append-only/);
      expect(() => db.prepare("DELETE FROM audit_log").run()).toThrow(/append-only/);
      expect(db.prepare("SELECT COUNT(*) AS n FROM audit_log").get()).toEqual({ n: 2 });
    } finally {
      db.close();
    }
  });

  it("pages back from the newest by id, and searches actor, action and target", async () => {
    const db = new Database(join(service.dataDir, DATABASE_FILE));
    try {
      const insert = db.prepare(
        "INSERT INTO audit_log (at, actor, action, target, reason, data) VALUES (?, 'admin:a@b.vn', ?, ?, 'r', '{}')",
      );
      for (let i = 0; i < 60; i += 1)
        insert.run(i, i % 2 === 0 ? "user.lock" : "user.note", i === 7 ? "user:7%" : `user:${i}`);
    } finally {
      db.close();
    }
    const first = (await adminGet(service, "/audit", owner.cookie)).json().rows;
    expect(first).toHaveLength(50);
    const more = (await adminGet(service, `/audit?before=${first[49].id}`, owner.cookie)).json().rows;
    expect(more.map((row: { id: number }) => row.id)).toEqual(
      Array.from({ length: 12 }, (_, i) => first[49].id - 1 - i),
    );
    const locks = (await adminGet(service, "/audit?search=user.lock", owner.cookie)).json().rows;
    expect(locks).toHaveLength(30);
    // "%" is taken as written, not as a pattern.
    const percent = (await adminGet(service, "/audit?search=%25", owner.cookie)).json().rows;
    expect(percent.map((row: { target: string }) => row.target)).toEqual(["user:7%"]);
  });
});
