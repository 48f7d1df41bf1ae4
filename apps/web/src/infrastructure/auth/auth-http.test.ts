import type { User } from "@quilmora/application";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DevAuthGateway } from "./auth-dev";
import { AUTH_TIMEOUT_MS, HttpAuthGateway } from "./auth-http";
import { createHttpJson } from "../http";

/**
 * A stand-in for the web service's sign-in routes, with the replies the service gives: refusals are
 * {ok: false, reason} with a status, a second code within a minute is refused with the seconds to wait,
 * signed out is 200 with user null.
 */
function signInService() {
  const users = new Map<string, User>();
  const codes = new Map<string, { code: string; tries: number; sentAt: number }>();
  const mails: unknown[] = [];
  let session: User | null = null;
  let now = 0;
  let meStatus = 200;
  const reply = (status: number, body: unknown) => Response.json(body, { status });

  const fetch = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const route = `${init?.method ?? "GET"} ${String(input)}`;
    const body = typeof init?.body === "string" ? (JSON.parse(init.body) as Record<string, unknown>) : {};
    const email = typeof body["email"] === "string" ? body["email"].trim().toLowerCase() : "";
    switch (route) {
      case "POST /api/auth/request-code": {
        if (!/^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/.test(email)) return reply(400, { ok: false, reason: "invalid_email" });
        const last = codes.get(email);
        if (last && now - last.sentAt < 60_000) {
          const retryAfterSec = Math.ceil((last.sentAt + 60_000 - now) / 1000);
          return reply(429, { ok: false, reason: "too_many", retryAfterSec });
        }
        codes.set(email, { code: "123456", tries: 0, sentAt: now });
        mails.push({
          id: mails.length + 1,
          to: email,
          subject: "Mã đăng nhập Quilmora: 123456",
          body: "…",
          createdAt: now,
        });
        return reply(200, { ok: true });
      }
      case "POST /api/auth/verify": {
        const issued = codes.get(email);
        if (!issued) return reply(410, { ok: false, reason: "expired" });
        if (issued.tries >= 5) return reply(429, { ok: false, reason: "too_many" });
        if (body["code"] !== issued.code) {
          issued.tries += 1;
          return reply(401, { ok: false, reason: "invalid_code", attemptsLeft: 5 - issued.tries });
        }
        codes.delete(email);
        const user = users.get(email) ?? { id: "0123456789abcdef", email, createdAt: now };
        users.set(email, user);
        session = user;
        return reply(200, { ok: true, user });
      }
      case "GET /api/auth/me":
        return meStatus === 200
          ? reply(200, { ok: true, user: session })
          : reply(meStatus, { ok: false, reason: "server_error" });
      case "POST /api/auth/logout":
        session = null;
        return reply(200, { ok: true });
      case "POST /api/auth/lang":
        return session ? reply(200, { ok: true }) : reply(401, { ok: false, reason: "login_required" });
      case "POST /api/dev/login":
        session = { id: "dev0000000000000", email: "dev@quilmora.test", createdAt: now };
        return reply(200, { ok: true, user: session });
      case "GET /api/dev/mails":
        return reply(200, { ok: true, mails: [...mails, { id: "not a mail" }] });
      default:
        return reply(404, { ok: false, reason: "not_found" });
    }
  };
  return {
    gateway: new DevAuthGateway(createHttpJson({ fetch: fetch as typeof globalThis.fetch })),
    advance: (ms: number) => (now += ms),
    failMe: (status: number) => (meStatus = status),
  };
}

describe("HttpAuthGateway", () => {
  let service: ReturnType<typeof signInService>;
  beforeEach(() => {
    service = signInService();
  });

  it("signs in with a mailed code and out again", async () => {
    const { gateway } = service;
    expect(await gateway.me()).toBeNull();
    expect(await gateway.requestCode(" Lan@Example.com ")).toEqual({ ok: true });
    const verified = await gateway.verifyCode("lan@example.com", "123456");
    expect(verified).toEqual({ ok: true, user: { id: "0123456789abcdef", email: "lan@example.com", createdAt: 0 } });
    expect((await gateway.me())?.email).toBe("lan@example.com");
    await gateway.setLang("en");
    await gateway.logout();
    expect(await gateway.me()).toBeNull();
  });

  it("passes on too_many with the seconds to wait", async () => {
    const { gateway, advance } = service;
    await gateway.requestCode("lan@example.com");
    advance(15_000);
    expect(await gateway.requestCode("lan@example.com")).toEqual({ ok: false, reason: "too_many", retryAfterSec: 45 });
    expect(await gateway.requestCode("not-an-address")).toEqual({ ok: false, reason: "invalid_email" });
  });

  it("passes on wrong codes with the tries left, leaving out a count of 0", async () => {
    const { gateway } = service;
    await gateway.requestCode("lan@example.com");
    const results = [];
    for (let i = 0; i < 6; i += 1) results.push(await gateway.verifyCode("lan@example.com", "000000"));
    expect(results).toEqual([
      ...[4, 3, 2, 1].map((attemptsLeft) => ({ ok: false, reason: "invalid_code", attemptsLeft })),
      { ok: false, reason: "invalid_code" },
      { ok: false, reason: "too_many" },
    ]);
    expect(await gateway.verifyCode("binh@example.com", "123456")).toEqual({ ok: false, reason: "expired" });
  });

  it("tells a failed question from signed out only in recheck", async () => {
    const { gateway, failMe } = service;
    await gateway.devLogin();
    expect((await gateway.recheck())?.id).toBe("dev0000000000000");
    failMe(500);
    expect(await gateway.recheck()).toBeUndefined();
    expect(await gateway.me()).toBeNull();
  });

  it("reads the development mails, dropping entries that are not mails", async () => {
    const { gateway } = service;
    await gateway.requestCode("lan@example.com");
    expect(await gateway.devMails()).toEqual([
      { id: 1, to: "lan@example.com", subject: "Mã đăng nhập Quilmora: 123456", body: "…", createdAt: 0 },
    ]);
  });
});

describe("HttpAuthGateway without an answer", () => {
  const replies = (data: unknown, status = 200) => new HttpAuthGateway(async () => ({ status, data }));

  it.each([
    ["a refusal without a reason", { ok: false }, { ok: false, reason: "network" }],
    ["a reply that is not JSON", {}, { ok: false, reason: "network" }],
    [
      "a wait given as text",
      { ok: false, reason: "too_many", retryAfterSec: "30" },
      { ok: false, reason: "too_many", retryAfterSec: 30 },
    ],
    [
      "a wait that is not a number",
      { ok: false, reason: "too_many", retryAfterSec: "soon" },
      { ok: false, reason: "too_many" },
    ],
  ])("requestCode reads %s", async (_case, data, expected) => {
    expect(await replies(data, 400).requestCode("lan@example.com")).toEqual(expected);
  });

  it("reads a success without a usable account as a failed request", async () => {
    expect(await replies({ ok: true, user: { email: "x@y.com" } }).verifyCode("x@y.com", "123456")).toEqual({
      ok: false,
      reason: "network",
    });
  });

  describe("over a refused connection", () => {
    // Nothing listens on port 1 of the loopback address: the connection is refused outright.
    const refused = new DevAuthGateway(createHttpJson({ base: "http://127.0.0.1:1" }));
    it("gives status 0 and the reason network, and never rejects", async () => {
      expect(await createHttpJson({ base: "http://127.0.0.1:1" })("GET", "/api/auth/me")).toEqual({
        status: 0,
        data: { ok: false, reason: "network" },
      });
      expect(await refused.requestCode("lan@example.com")).toEqual({ ok: false, reason: "network" });
      expect(await refused.verifyCode("lan@example.com", "123456")).toEqual({ ok: false, reason: "network" });
      expect(await refused.me()).toBeNull();
      expect(await refused.recheck()).toBeUndefined();
      expect(await refused.devMails()).toEqual([]);
      await expect(refused.logout()).resolves.toBeUndefined();
    });
  });
});

describe("HttpAuthGateway over a service that never answers", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  // A hung service: the request is accepted and nothing ever comes back.
  const hung = () => new DevAuthGateway(createHttpJson({ fetch: () => new Promise<Response>(() => undefined) }));

  it.each([
    ["me, undecided rather than signed out", (g: DevAuthGateway) => g.me(), undefined],
    ["recheck, undecided", (g: DevAuthGateway) => g.recheck(), undefined],
    ["requestCode", (g: DevAuthGateway) => g.requestCode("lan@example.com"), { ok: false, reason: "network" }],
    ["verifyCode", (g: DevAuthGateway) => g.verifyCode("lan@example.com", "123456"), { ok: false, reason: "network" }],
    ["logout", (g: DevAuthGateway) => g.logout(), undefined],
    ["devLogin", (g: DevAuthGateway) => g.devLogin(), null],
  ] as const)("gives up on %s after the time limit", async (_name, call, expected) => {
    vi.useFakeTimers();
    let result: unknown = "pending";
    void call(hung()).then((value) => (result = value));
    await vi.advanceTimersByTimeAsync(AUTH_TIMEOUT_MS - 1);
    expect(result).toBe("pending");
    await vi.advanceTimersByTimeAsync(1);
    expect(result).toEqual(expected);
  });
});
