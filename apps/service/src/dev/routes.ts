import type { FastifyInstance } from "fastify";
import type { AuthDeps } from "../auth/auth-deps";
import { AUTH_BODY_LIMIT } from "../auth/routes";
import { readEmail } from "../auth/request-fields";
import { openSession } from "../auth/session";
import { setSessionCookie } from "../auth/session-cookie";
import { jsonObjectBody } from "../http/body";
import { fail } from "../http/replies";

/** The account the development sign-in uses when the request names none. */
export const DEV_EMAIL = "dev@quilmora.test";

/**
 * Development routes: a sign-in without a code and the mail box. They let anyone on this machine become
 * any user, so the app registers them only when the service was started with --dev.
 */
export function registerDevRoutes(app: FastifyInstance, deps: AuthDeps): void {
  app.post("/api/dev/login", { bodyLimit: AUTH_BODY_LIMIT }, async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body ?? {});
    if (!body.success) return fail(reply, 400, "bad_request");
    const email = body.data.email === undefined ? DEV_EMAIL : readEmail(body.data.email);
    if (email === undefined) return fail(reply, 400, "invalid_email");
    const session = deps.db.transaction(() => openSession(request, deps, email))();
    setSessionCookie(reply, session.token);
    return { ok: true, user: session.user };
  });

  app.get("/api/dev/mails", async () => ({ ok: true, mails: deps.mailbox.list() }));
}
