import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { RESEND_GAP_MS } from "../auth/sign-in-codes";
import { sessionCookieOf, START_TIME, startTestService, type TestService } from "../test-fixture";
import { DEV_EMAIL } from "./routes";

let service: TestService;
beforeEach(async () => {
  service = await startTestService({ dev: true });
});
afterEach(async () => {
  await service.close();
});

describe("development routes (--dev)", () => {
  it("signs in the development account without a code, or the account a test names", async () => {
    const dev = await service.app.inject({ method: "POST", url: "/api/dev/login" });
    expect(dev.statusCode).toBe(200);
    expect(dev.json()).toMatchObject({ ok: true, user: { email: DEV_EMAIL } });
    const me = await service.get("/api/auth/me", sessionCookieOf(dev).value);
    expect(me.json().user.email).toBe(DEV_EMAIL);

    const named = await service.post("/api/dev/login", { email: " Tester@Example.com" });
    expect(named.json()).toMatchObject({ ok: true, user: { email: "tester@example.com" } });
    const refused = await service.post("/api/dev/login", { email: "tester" });
    expect([refused.statusCode, refused.json()]).toEqual([400, { ok: false, reason: "invalid_email" }]);
  });

  it("lists the sent mails, newest first", async () => {
    expect((await service.get("/api/dev/mails")).json()).toEqual({ ok: true, mails: [] });
    await service.post("/api/auth/request-code", { email: "lan@example.com" });
    service.advance(RESEND_GAP_MS);
    await service.post("/api/auth/request-code", { email: "binh@example.com" });

    const mails = (await service.get("/api/dev/mails")).json().mails;
    expect(mails).toEqual([
      {
        id: 2,
        to: "binh@example.com",
        subject: `Mã đăng nhập Quilmora: ${service.lastCode("binh@example.com")}`,
        body: expect.stringContaining("10 phút"),
        createdAt: START_TIME + RESEND_GAP_MS,
      },
      expect.objectContaining({ id: 1, to: "lan@example.com", createdAt: START_TIME }),
    ]);
  });
});
