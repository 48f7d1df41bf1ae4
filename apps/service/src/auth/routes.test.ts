import Database from "better-sqlite3";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DATABASE_FILE, MAILBOX_FILE } from "../app";
import { Mailbox } from "../mailbox";
import { sessionCookieOf, START_TIME, startTestService, type TestService } from "../test-fixture";
import { SESSION_LIFETIME_MS } from "./session-store";
import { CODE_LIFETIME_MS, RESEND_GAP_MS } from "./sign-in-codes";

const EMAIL = "lan@example.com";
const MINUTE = 60 * 1000;

let service: TestService;
beforeEach(async () => {
  service = await startTestService();
});
afterEach(async () => {
  await service.close();
});

/** A six-digit code that is not the given one. */
function otherCode(code: string): string {
  return String((Number(code) + 1) % 1_000_000).padStart(6, "0");
}

function mailCount(): number {
  return new Mailbox(join(service.dataDir, MAILBOX_FILE), () => 0).list().length;
}

describe("signing in with a mailed code", () => {
  it("mails a code to the normalised address, signs in with it and keeps the session until sign-out", async () => {
    const requested = await service.post("/api/auth/request-code", { email: "  Lan@Example.COM " });
    expect(requested.statusCode).toBe(200);
    expect(requested.json()).toEqual({ ok: true });

    const verified = await service.post("/api/auth/verify", {
      email: "LAN@example.com",
      code: service.lastCode(EMAIL),
    });
    expect(verified.statusCode).toBe(200);
    const user = verified.json().user;
    expect(user).toEqual({ id: expect.stringMatching(/^[0-9a-f]{16}$/), email: EMAIL, createdAt: START_TIME });
    const cookie = sessionCookieOf(verified);
    expect(cookie).toMatchObject({ httpOnly: true, sameSite: "Lax", path: "/" });

    const me = await service.get("/api/auth/me", cookie.value);
    expect(me.json()).toEqual({ ok: true, user });
    expect(me.headers["cache-control"]).toBe("no-store");

    const out = await service.post("/api/auth/logout", {}, cookie.value);
    expect(out.json()).toEqual({ ok: true });
    expect(sessionCookieOf(out).value).toBe("");
    expect((await service.get("/api/auth/me", cookie.value)).json()).toEqual({ ok: true, user: null });
  });

  it("keeps one account per address across sign-ins", async () => {
    const first = await service.signIn(EMAIL);
    const firstId = (await service.get("/api/auth/me", first)).json().user.id;
    service.advance(RESEND_GAP_MS);
    const second = await service.signIn(EMAIL);
    expect(second).not.toBe(first);
    expect((await service.get("/api/auth/me", second)).json().user.id).toBe(firstId);
  });

  it("answers signed out with 200 and user null, and clears a cookie that names no live session", async () => {
    const none = await service.get("/api/auth/me");
    expect([none.statusCode, none.json()]).toEqual([200, { ok: true, user: null }]);
    expect(none.cookies).toEqual([]);

    for (const stale of ["garbage", "A".repeat(43)]) {
      const reply = await service.get("/api/auth/me", stale);
      expect(reply.json()).toEqual({ ok: true, user: null });
      expect(sessionCookieOf(reply).value).toBe("");
    }
  });

  it("ends a session after 30 days", async () => {
    const cookie = await service.signIn(EMAIL);
    service.advance(SESSION_LIFETIME_MS - 1);
    expect((await service.get("/api/auth/me", cookie)).json().user).not.toBeNull();
    service.advance(1);
    expect((await service.get("/api/auth/me", cookie)).json().user).toBeNull();
  });

  it("ends the session a request carried when it signs in again", async () => {
    const old = await service.signIn(EMAIL);
    service.advance(RESEND_GAP_MS);
    await service.post("/api/auth/request-code", { email: "binh@example.com" });
    const verified = await service.post(
      "/api/auth/verify",
      { email: "binh@example.com", code: service.lastCode("binh@example.com") },
      old,
    );
    expect(verified.statusCode).toBe(200);
    expect((await service.get("/api/auth/me", old)).json().user).toBeNull();
  });

  it("survives a restart: sessions and outstanding codes stay valid", async () => {
    const cookie = await service.signIn(EMAIL);
    await service.post("/api/auth/request-code", { email: "binh@example.com" });
    await service.restart();
    expect((await service.get("/api/auth/me", cookie)).json().user.email).toBe(EMAIL);
    const verified = await service.post("/api/auth/verify", {
      email: "binh@example.com",
      code: service.lastCode("binh@example.com"),
    });
    expect(verified.statusCode).toBe(200);
  });

  it("stores neither codes nor session tokens in the clear", async () => {
    const cookie = await service.signIn(EMAIL);
    service.advance(RESEND_GAP_MS);
    await service.post("/api/auth/request-code", { email: EMAIL });
    const code = service.lastCode(EMAIL);
    const db = new Database(join(service.dataDir, DATABASE_FILE), { readonly: true });
    try {
      const stored = JSON.stringify([
        db.prepare("SELECT * FROM sign_in_codes").all(),
        db.prepare("SELECT * FROM sessions").all(),
      ]);
      expect(stored).not.toContain(code);
      expect(stored).not.toContain(cookie);
    } finally {
      db.close();
    }
  });
});

describe("wrong, expired and used codes", () => {
  beforeEach(async () => {
    await service.post("/api/auth/request-code", { email: EMAIL });
  });

  it("counts down five wrong tries, then refuses even the right code until a new one is sent", async () => {
    const code = service.lastCode(EMAIL);
    const replies = [];
    for (let i = 0; i < 5; i += 1) {
      const reply = await service.post("/api/auth/verify", { email: EMAIL, code: otherCode(code) });
      replies.push([reply.statusCode, reply.json()]);
    }
    expect(replies).toEqual(
      [4, 3, 2, 1, 0].map((left) => [401, { ok: false, reason: "invalid_code", attemptsLeft: left }]),
    );
    const sixth = await service.post("/api/auth/verify", { email: EMAIL, code });
    expect([sixth.statusCode, sixth.json()]).toEqual([429, { ok: false, reason: "too_many" }]);

    service.advance(RESEND_GAP_MS);
    await service.post("/api/auth/request-code", { email: EMAIL });
    const fresh = await service.post("/api/auth/verify", { email: EMAIL, code: service.lastCode(EMAIL) });
    expect(fresh.statusCode).toBe(200);
  });

  it("accepts a code until ten minutes have passed, then calls it expired", async () => {
    const code = service.lastCode(EMAIL);
    service.advance(CODE_LIFETIME_MS);
    const late = await service.post("/api/auth/verify", { email: EMAIL, code });
    expect([late.statusCode, late.json()]).toEqual([410, { ok: false, reason: "expired" }]);

    await service.post("/api/auth/request-code", { email: EMAIL });
    service.advance(CODE_LIFETIME_MS - 1);
    const justInTime = await service.post("/api/auth/verify", { email: EMAIL, code: service.lastCode(EMAIL) });
    expect(justInTime.statusCode).toBe(200);
  });

  it("spends a code on its first use", async () => {
    const code = service.lastCode(EMAIL);
    expect((await service.post("/api/auth/verify", { email: EMAIL, code })).statusCode).toBe(200);
    const again = await service.post("/api/auth/verify", { email: EMAIL, code });
    expect(again.json()).toEqual({ ok: false, reason: "expired" });
  });

  it("counts only the newest code of an address, and only for that address", async () => {
    const first = service.lastCode(EMAIL);
    service.advance(RESEND_GAP_MS);
    await service.post("/api/auth/request-code", { email: EMAIL });
    const second = service.lastCode(EMAIL);
    if (first !== second) {
      const old = await service.post("/api/auth/verify", { email: EMAIL, code: first });
      expect(old.json()).toEqual({ ok: false, reason: "invalid_code", attemptsLeft: 4 });
    }
    const elsewhere = await service.post("/api/auth/verify", { email: "binh@example.com", code: second });
    expect(elsewhere.json()).toEqual({ ok: false, reason: "expired" });
    expect((await service.post("/api/auth/verify", { email: EMAIL, code: second })).statusCode).toBe(200);
  });
});

describe("sending limits", () => {
  it("sends one code a minute per address and says how long to wait", async () => {
    await service.post("/api/auth/request-code", { email: EMAIL });
    const soon = await service.post("/api/auth/request-code", { email: EMAIL });
    expect([soon.statusCode, soon.json()]).toEqual([429, { ok: false, reason: "too_many", retryAfterSec: 60 }]);
    expect(soon.headers["retry-after"]).toBe("60");

    service.advance(RESEND_GAP_MS - 500);
    expect((await service.post("/api/auth/request-code", { email: EMAIL })).json().retryAfterSec).toBe(1);
    expect((await service.post("/api/auth/request-code", { email: "binh@example.com" })).statusCode).toBe(200);
    service.advance(500);
    expect((await service.post("/api/auth/request-code", { email: EMAIL })).statusCode).toBe(200);
    expect(mailCount()).toBe(3);
  });

  it("sends at most five codes an hour per address", async () => {
    for (let i = 0; i < 5; i += 1) {
      expect((await service.post("/api/auth/request-code", { email: EMAIL })).statusCode).toBe(200);
      service.advance(MINUTE);
    }
    // Codes went out at minutes 0 to 4; it is minute 5, and the first leaves the hour at minute 60.
    const sixth = await service.post("/api/auth/request-code", { email: EMAIL });
    expect(sixth.json()).toEqual({ ok: false, reason: "too_many", retryAfterSec: 55 * 60 });
    service.advance(55 * MINUTE);
    expect((await service.post("/api/auth/request-code", { email: EMAIL })).statusCode).toBe(200);
  });

  it("holds back only the address that reached its limit, each with its own wait", async () => {
    for (let i = 0; i < 5; i += 1) {
      await service.post("/api/auth/request-code", { email: EMAIL });
      service.advance(MINUTE);
    }
    service.advance(24 * MINUTE);
    const held = await service.post("/api/auth/request-code", { email: " LAN@example.com" });
    expect(held.json()).toEqual({ ok: false, reason: "too_many", retryAfterSec: 31 * 60 });

    const other = "binh@example.com";
    expect((await service.post("/api/auth/request-code", { email: other })).json()).toEqual({ ok: true });
    service.advance(20 * 1000);
    expect((await service.post("/api/auth/request-code", { email: other })).json().retryAfterSec).toBe(40);
    expect((await service.post("/api/auth/request-code", { email: EMAIL })).json().retryAfterSec).toBe(31 * 60 - 20);
    expect(service.lastCode(other)).toMatch(/^\d{6}$/);
  });
});

describe("refused requests", () => {
  const validEmail = { email: EMAIL };
  it.each([
    ["request-code", { email: "lan@example" }, 400, { ok: false, reason: "invalid_email" }],
    ["request-code", { email: 42 }, 400, { ok: false, reason: "invalid_email" }],
    ["request-code", {}, 400, { ok: false, reason: "invalid_email" }],
    ["request-code", { email: `${"a".repeat(250)}@example.com` }, 400, { ok: false, reason: "invalid_email" }],
    ["request-code", [validEmail], 400, { ok: false, reason: "bad_request" }],
    ["verify", { email: "lan@", code: "123456" }, 400, { ok: false, reason: "invalid_email" }],
    ["verify", { ...validEmail, code: "12345" }, 400, { ok: false, reason: "invalid_code" }],
    ["verify", { ...validEmail, code: 123456 }, 400, { ok: false, reason: "invalid_code" }],
    ["lang", { lang: "en" }, 401, { ok: false, reason: "login_required" }],
    ["logout", [], 400, { ok: false, reason: "bad_request" }],
  ])("%s with %j: %i %j", async (route, body, status, reply) => {
    const response = await service.post(`/api/auth/${route}`, body);
    expect([response.statusCode, response.json()]).toEqual([status, reply]);
    expect(mailCount()).toBe(0);
  });

  it.each([
    ["unreadable JSON", "application/json", '{"email":', 400, "bad_request"],
    ["an empty JSON body", "application/json", "", 400, "bad_request"],
    ["a JSON text instead of an object", "application/json", '"lan@example.com"', 400, "bad_request"],
    [
      "a text body, which a cross-site form could send",
      "text/plain",
      '{"email":"lan@example.com"}',
      415,
      "bad_request",
    ],
    ["a form body", "application/x-www-form-urlencoded", "email=lan%40example.com", 415, "bad_request"],
    [
      "an oversized body",
      "application/json",
      JSON.stringify({ email: EMAIL, pad: "x".repeat(5000) }),
      413,
      "too_large",
    ],
    [
      "a prototype-polluting body",
      "application/json",
      '{"email":"lan@example.com","__proto__":{"x":1}}',
      400,
      "bad_request",
    ],
  ])("refuses %s", async (_case, contentType, payload, status, reason) => {
    const response = await service.app.inject({
      method: "POST",
      url: "/api/auth/request-code",
      headers: { "content-type": contentType },
      payload,
    });
    expect([response.statusCode, response.json()]).toEqual([status, { ok: false, reason }]);
    expect(mailCount()).toBe(0);
  });

  it("checks the session and the value of a language report", async () => {
    const cookie = await service.signIn(EMAIL);
    const bad = await service.post("/api/auth/lang", { lang: "fr" }, cookie);
    expect([bad.statusCode, bad.json()]).toEqual([400, { ok: false, reason: "bad_request" }]);
    expect((await service.post("/api/auth/lang", { lang: "en" }, cookie)).json()).toEqual({ ok: true });
    // The reported language is the one the next mail is written in.
    service.advance(RESEND_GAP_MS);
    await service.post("/api/auth/request-code", { email: EMAIL });
    const mail = new Mailbox(join(service.dataDir, MAILBOX_FILE), () => 0).list()[0];
    expect(mail?.subject).toMatch(/^Your Quilmora sign-in code: [0-9]{6}$/);
  });

  it("answers unknown routes and methods with not_found, and has no development routes without --dev", async () => {
    for (const [method, url] of [
      ["GET", "/api/nothing"],
      ["GET", "/api/auth/verify"],
      ["POST", "/api/dev/login"],
      ["GET", "/api/dev/mails"],
    ] as const) {
      const response = await service.app.inject({ method, url, payload: method === "POST" ? {} : undefined });
      expect([response.statusCode, response.json()]).toEqual([404, { ok: false, reason: "not_found" }]);
    }
  });

  it("refuses requests for another host name or from another origin", async () => {
    const foreignHost = await service.app.inject({
      method: "GET",
      url: "/api/auth/me",
      headers: { host: "rebound.example:47870" },
    });
    expect([foreignHost.statusCode, foreignHost.json()]).toEqual([403, { ok: false, reason: "forbidden" }]);
    const crossOrigin = await service.app.inject({
      method: "POST",
      url: "/api/auth/request-code",
      headers: { host: "127.0.0.1:47870", origin: "https://elsewhere.example" },
      payload: { email: EMAIL },
    });
    expect([crossOrigin.statusCode, crossOrigin.json()]).toEqual([403, { ok: false, reason: "forbidden" }]);
    expect(mailCount()).toBe(0);
  });
});
