import type { FastifyInstance } from "fastify";
import type { AuthDeps } from "../auth/auth-deps";
import { currentUserId } from "../auth/session";
import { readSessionCookie } from "../auth/session-cookie";
import { fail } from "../http/replies";
import { noticeComposeSchema, noticeIdsBodySchema, noticeReplySchema } from "./notice-schemas";
import { NoticeStore } from "./notice-store";

export const MARK_READ_BODY_LIMIT = 4 * 1024;
/** Room for a notice with 2,000 addresses of 200 characters. */
export const DEV_NOTICE_BODY_LIMIT = 1024 * 1024;
const DAY_MS = 24 * 60 * 60 * 1000;
/** Who the development routes send as. */
const DEV_SENDER = "dev";

const PULSE_REPLY = {
  type: "object",
  properties: { unread: { type: "integer" }, latestId: { type: "integer" } },
  required: ["unread", "latestId"],
} as const;

export function registerNoticeRoutes(app: FastifyInstance, deps: AuthDeps, options: { dev: boolean }): void {
  const store = new NoticeStore(deps.db);
  // The session and the counts are read in one transaction: taking and dropping a read lock costs system calls,
  // more than the session query itself.
  const pulseOf = deps.db.transaction((token: string, now: number) => {
    const userId = deps.sessions.userIdOf(token, now);
    return userId === undefined ? undefined : store.pulse(userId, now);
  });

  app.get("/api/notices", async (request, reply) => {
    const userId = currentUserId(request, deps);
    if (userId === undefined) return fail(reply, 401, "login_required");
    return store.list(userId, deps.clock());
  });

  // Polled by every signed-in page: a compiled reply shape keeps it cheap.
  app.get("/api/notices/pulse", { schema: { response: { 200: PULSE_REPLY } } }, async (request, reply) => {
    const cookie = readSessionCookie(request);
    const pulse = cookie.kind === "token" ? pulseOf(cookie.token, deps.clock()) : undefined;
    return pulse ?? fail(reply, 401, "login_required");
  });

  app.get("/api/notices/public", async () => ({ items: store.publicList(deps.clock()) }));

  app.post("/api/notices/read", { bodyLimit: MARK_READ_BODY_LIMIT }, async (request, reply) => {
    const userId = currentUserId(request, deps);
    if (userId === undefined) return fail(reply, 401, "login_required");
    const parsed = noticeIdsBodySchema.safeParse(request.body);
    if (!parsed.success) return fail(reply, 400, "bad_request");
    store.markRead(userId, parsed.data.ids, deps.clock());
    return { ok: true };
  });

  if (!options.dev) return;

  app.post("/api/dev/notices", { bodyLimit: DEV_NOTICE_BODY_LIMIT }, async (request, reply) => {
    const parsed = noticeComposeSchema.safeParse(request.body);
    if (!parsed.success) return fail(reply, 400, "bad_request");
    const notice = parsed.data;
    const now = deps.clock();
    const sent = store.send(
      {
        title: notice.title,
        body: notice.body,
        linkUrl: notice.linkUrl ?? null,
        linkLabel: notice.linkLabel || null,
        forGuests: notice.forGuests,
        expiresAt: notice.expiresDays === undefined ? null : now + notice.expiresDays * DAY_MS,
        createdBy: DEV_SENDER,
      },
      notice.audience,
      now,
    );
    return { ok: true, ...sent };
  });

  app.post<{ Params: { id: string } }>("/api/dev/bug-reports/:id/reply", async (request, reply) => {
    const bugId = Number(request.params.id);
    const parsed = noticeReplySchema.safeParse(request.body);
    if (!parsed.success) return fail(reply, 400, "bad_request");
    const reporter = Number.isSafeInteger(bugId) ? store.reporterOf(bugId) : { found: false, userId: null };
    if (!reporter.found) return fail(reply, 404, "not_found");
    // A report sent without an account has nobody to answer.
    if (reporter.userId === null) return fail(reply, 409, "no_account");
    const sent = store.reply(
      bugId,
      reporter.userId,
      {
        title: `Trả lời báo lỗi #${bugId}`,
        body: parsed.data.message,
        linkUrl: null,
        linkLabel: null,
        forGuests: false,
        expiresAt: null,
        createdBy: DEV_SENDER,
      },
      deps.clock(),
    );
    return { ok: true, ...sent };
  });
}
