import type { FastifyInstance } from "fastify";
import { readCode, readEmail } from "../auth/request-fields";
import { jsonObjectBody } from "../http/body";
import { fail } from "../http/replies";
import type { OutgoingMail } from "../mailbox";
import {
  adminSession,
  checkTotpCode,
  clearAdminCookie,
  isTotpFresh,
  recordLock,
  refuseTotp,
  setAdminCookie,
  signedInAdmin,
  type AdminDeps,
} from "./admin-guard";

/** Administrator codes live beside the users' under their own key, so a user's code never signs in an administrator. */
export function adminCodeKey(email: string): string {
  return `admin:${email}`;
}

function adminCodeMail(to: string, code: string): OutgoingMail {
  return {
    to,
    subject: `Mã đăng nhập quản trị Quilmora: ${code}`,
    body: [
      `Mã đăng nhập khu quản trị của bạn là ${code}.`,
      "Mã có hiệu lực trong 10 phút và chỉ dùng được một lần.",
      "Nếu bạn không yêu cầu mã này, hãy báo cho chủ app.",
    ].join("\n"),
  };
}

/**
 * Two-step sign-in: a mailed code opens a session that can only finish signing in; the authenticator's code (or its
 * enrolment on the first sign-in) completes it.
 */
export function registerAdminSignIn(app: FastifyInstance, deps: AdminDeps): void {
  // Answers ok for any well-formed address, so the reply never tells who is an administrator.
  app.post("/auth/request-code", async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const email = readEmail(body.data.email);
    if (email === undefined) return fail(reply, 400, "invalid_email");
    const account = deps.admins.account(email, deps.clock());
    if (account === undefined || account.status === "disabled") return { ok: true };
    const issued = deps.db.transaction(() => {
      const outcome = deps.codes.issue(adminCodeKey(email), deps.clock());
      if (outcome.ok) deps.mailbox.send(adminCodeMail(email, outcome.code));
      return outcome;
    })();
    if (!issued.ok) return fail(reply, 429, "too_many", { retryAfterSec: issued.retryAfterSec });
    return { ok: true };
  });

  app.post("/auth/verify", async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const email = readEmail(body.data.email);
    if (email === undefined) return fail(reply, 400, "invalid_email");
    const code = readCode(body.data.code);
    if (code === undefined) return fail(reply, 400, "invalid_code");
    const now = deps.clock();
    const account = deps.admins.account(email, now);
    if (account === undefined || account.status === "disabled") return fail(reply, 410, "expired");
    if (account.lockedUntil > now) return fail(reply, 423, "locked");
    const checked = deps.db.transaction(() => {
      const outcome = deps.codes.check(adminCodeKey(email), code, now);
      if (!outcome.ok) return outcome;
      const previous = adminSession(request, deps);
      if (previous !== undefined) deps.admins.endSession(previous.token);
      return { ok: true as const, token: deps.admins.openSession(email, now) };
    })();
    if (!checked.ok) {
      if (checked.reason === "invalid_code") return fail(reply, 401, "invalid_code");
      return fail(reply, checked.reason === "expired" ? 410 : 429, checked.reason);
    }
    setAdminCookie(reply, checked.token);
    return { ok: true, next: account.hasTotp ? "totp" : "enroll" };
  });

  app.post("/auth/totp/enroll-start", async (request, reply) => {
    const found = adminSession(request, deps);
    if (found === undefined) return fail(reply, 401, "no_session");
    const account = deps.admins.account(found.session.email, deps.clock());
    if (account === undefined || account.hasTotp) return fail(reply, 409, "no_session");
    return { ok: true, ...deps.admins.startEnrolment(account.email) };
  });

  app.post("/auth/totp/enroll-finish", async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const found = adminSession(request, deps);
    if (found === undefined) return fail(reply, 401, "no_session");
    const code = readCode(body.data.code);
    if (code === undefined) return fail(reply, 400, "invalid_code");
    const email = found.session.email;
    const now = deps.clock();
    const outcome = deps.db.transaction(() => {
      const checked = deps.admins.finishEnrolment(email, code, now);
      if (checked === "locked_now") recordLock(deps, email, now);
      if (checked !== "ok") return checked;
      deps.admins.markTotp(found.token, now);
      deps.audit.append(
        { actor: `admin:${email}`, action: "admin.totp_enrolled", target: `admin:${email}`, reason: "" },
        now,
      );
      return checked;
    })();
    return refuseTotp(reply, outcome) ?? { ok: true };
  });

  app.post("/auth/totp/verify", async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const found = adminSession(request, deps);
    if (found === undefined) return fail(reply, 401, "no_session");
    const code = readCode(body.data.code);
    if (code === undefined) return fail(reply, 400, "invalid_code");
    const outcome = checkTotpCode(deps, { email: found.session.email, token: found.token }, code);
    return refuseTotp(reply, outcome) ?? { ok: true };
  });

  app.post("/auth/logout", async (request, reply) => {
    const found = adminSession(request, deps);
    if (found !== undefined) deps.admins.endSession(found.token);
    clearAdminCookie(reply);
    return { ok: true };
  });

  // Signed out is an answer: 200 with admin null.
  app.get("/auth/me", async (request) => {
    const admin = signedInAdmin(request, deps);
    if (admin === undefined) return { ok: true, admin: null };
    return {
      ok: true,
      admin: {
        email: admin.email,
        role: admin.role,
        totpFresh: isTotpFresh(admin.totpAt, deps.clock()),
        perms: admin.perms,
      },
    };
  });
}
