import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { jsonObjectBody } from "../http/body";
import { fail } from "../http/replies";
import type { AuthDeps } from "./auth-deps";
import { codeMail } from "./code-mail";
import { readCode, readEmail } from "./request-fields";
import { currentSession, openSession } from "./session";
import { clearSessionCookie, readSessionCookie, setSessionCookie } from "./session-cookie";
import { LANGUAGES } from "./user-store";

/** Sign-in bodies hold an address and a code at most; anything much larger is not one of ours. */
export const AUTH_BODY_LIMIT = 4 * 1024;

const languageField = z.enum(LANGUAGES);

export function registerAuthRoutes(app: FastifyInstance, deps: AuthDeps): void {
  const limits = { bodyLimit: AUTH_BODY_LIMIT };

  // Answers ok for any well-formed address, known or not, so the reply never tells whether an account exists.
  app.post("/api/auth/request-code", limits, async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const email = readEmail(body.data.email);
    if (email === undefined) return fail(reply, 400, "invalid_email");
    const issued = deps.db.transaction(() => {
      const outcome = deps.codes.issue(email, deps.clock());
      // Inside the transaction: when the mail cannot be written, no code is left that nobody received.
      if (outcome.ok) deps.mailbox.send(codeMail(email, outcome.code, deps.users.languageOf(email)));
      return outcome;
    })();
    if (!issued.ok) {
      reply.header("retry-after", String(issued.retryAfterSec));
      return fail(reply, 429, issued.reason, { retryAfterSec: issued.retryAfterSec });
    }
    return { ok: true };
  });

  app.post("/api/auth/verify", limits, async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const email = readEmail(body.data.email);
    if (email === undefined) return fail(reply, 400, "invalid_email");
    const code = readCode(body.data.code);
    // Malformed codes cannot match, so they cost no try.
    if (code === undefined) return fail(reply, 400, "invalid_code");
    const result = deps.db.transaction(() => {
      const checked = deps.codes.check(email, code, deps.clock());
      if (!checked.ok) return checked;
      // Checked after the code, so that only the address's owner learns that the account is locked.
      if (deps.users.isLocked(email)) return { ok: false as const, reason: "locked" as const };
      return { ok: true as const, session: openSession(request, deps, email) };
    })();
    if (result.ok) {
      setSessionCookie(reply, result.session.token);
      return { ok: true, user: result.session.user };
    }
    switch (result.reason) {
      case "invalid_code":
        return fail(reply, 401, result.reason, { attemptsLeft: result.attemptsLeft });
      case "expired":
        return fail(reply, 410, result.reason);
      case "too_many":
        return fail(reply, 429, result.reason);
      case "locked":
        return fail(reply, 403, result.reason);
      default: {
        const unhandled: never = result;
        throw new Error(`unhandled outcome ${JSON.stringify(unhandled)}`);
      }
    }
  });

  // Signed out is an answer, not a failure: 200 with user null (a failure status means "could not tell").
  app.get("/api/auth/me", async (request, reply) => {
    const session = currentSession(request, deps);
    if (session === undefined && readSessionCookie(request).kind !== "none") clearSessionCookie(reply);
    return { ok: true, user: session?.user ?? null };
  });

  app.post("/api/auth/lang", limits, async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const session = currentSession(request, deps);
    if (session === undefined) return fail(reply, 401, "login_required");
    const lang = languageField.safeParse(body.data.lang);
    if (!lang.success) return fail(reply, 400, "bad_request");
    deps.users.setLanguage(session.user.id, lang.data);
    return { ok: true };
  });

  app.post("/api/auth/logout", limits, async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const cookie = readSessionCookie(request);
    if (cookie.kind === "token") deps.sessions.end(cookie.token);
    clearSessionCookie(reply);
    return { ok: true };
  });
}
