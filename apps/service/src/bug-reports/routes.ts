import { bugSignature, BUG_SHOT_MAX_BYTES, redactText, signatureFromLog } from "@quilmora/domain";
import type { FastifyInstance, FastifyRequest } from "fastify";
import type { AuthDeps } from "../auth/auth-deps";
import { currentSession } from "../auth/session";
import { fail } from "../http/replies";
import { BugReportStore, type NewReport, type SendKind } from "./bug-report-store";
import { autoReportSchema, manualReportSchema, type AutoReport, type ManualReport } from "./report-schemas";

/** A report with the largest screenshot and a full journal, with room for JSON. */
export const BUG_REPORT_BODY_LIMIT = Math.floor(2.1 * 1024 * 1024);
export const AUTO_REPORT_BODY_LIMIT = 16 * 1024;
export const MANUAL_PER_HOUR = 10;
export const AUTO_PER_HOUR = 60;
/** Manual reports taken per UTC day from everyone together. */
export const DEFAULT_DAILY_CAP = 500;
const DAY_MS = 24 * 60 * 60 * 1000;

export interface BugReportOptions {
  readonly dev: boolean;
  readonly dailyCap?: number;
}

/** The account when signed in, else the address: what the hourly limits count by. */
function senderOf(request: FastifyRequest, deps: AuthDeps): { sender: string; userId: string | null } {
  const session = currentSession(request, deps);
  return session
    ? { sender: `user:${session.user.id}`, userId: session.user.id }
    : { sender: `ip:${request.ip}`, userId: null };
}

/** JPEG bytes of a screenshot, or null when the text is not one within the limit. */
function screenshotBytes(base64: string): Buffer | null {
  const bytes = Buffer.from(base64, "base64");
  if (bytes.length === 0 || bytes.length > BUG_SHOT_MAX_BYTES) return null;
  return bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff ? bytes : null;
}

/** The page cleans before sending; the service cleans again, as an old or foreign client may not. */
function cleanContext<T extends Record<string, unknown>>(context: T): T {
  const cleaned: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(context)) {
    if (typeof value === "string") cleaned[key] = redactText(value);
    else if (Array.isArray(value))
      cleaned[key] = value.map((item) => (typeof item === "string" ? redactText(item) : item));
    else cleaned[key] = value;
  }
  return cleaned as T;
}

function cleanLog(log: string): string {
  return log
    .split("\n")
    .map((line) => redactText(line))
    .join("\n");
}

function manualRecord(report: ManualReport, userId: string | null, shot: Buffer | null): NewReport {
  const log = cleanLog(report.log);
  return {
    source: "manual",
    userId,
    // The address the user gave to be answered at; it is the one text not masked.
    email: report.email ?? "",
    message: redactText(report.message),
    context: cleanContext(report.context),
    log,
    signature: signatureFromLog(log),
    shot,
  };
}

function autoRecord(report: AutoReport, userId: string | null): NewReport {
  const error = redactText(report.error);
  return {
    source: "auto",
    userId,
    email: "",
    message: error,
    context: { ...cleanContext(report.context), kind: report.kind },
    log: cleanLog(report.log),
    signature: bugSignature(error),
    shot: null,
  };
}

export function registerBugReportRoutes(app: FastifyInstance, deps: AuthDeps, options: BugReportOptions): void {
  const store = new BugReportStore(deps.db);
  const dailyCap = options.dailyCap ?? DEFAULT_DAILY_CAP;
  store.dropOldShots(deps.clock());

  const overLimit = (kind: SendKind, sender: string, now: number) =>
    store.recentSends(kind, sender, now) >= (kind === "manual" ? MANUAL_PER_HOUR : AUTO_PER_HOUR);

  app.post("/api/bug-reports", { bodyLimit: BUG_REPORT_BODY_LIMIT }, async (request, reply) => {
    const parsed = manualReportSchema.safeParse(request.body);
    if (!parsed.success) return fail(reply, 400, "bad_request");
    const report = parsed.data;
    const shot = report.screenshot === undefined ? null : screenshotBytes(report.screenshot);
    if (report.screenshot !== undefined && shot === null) return fail(reply, 400, "bad_screenshot");
    const now = deps.clock();
    const { sender, userId } = senderOf(request, deps);
    const outcome = deps.db.transaction(() => {
      store.dropOldShots(now);
      if (overLimit("manual", sender, now)) return { ok: false as const, status: 429, reason: "too_many" };
      if (store.manualSince(now - (now % DAY_MS)) >= dailyCap) {
        return { ok: false as const, status: 503, reason: "daily_cap" };
      }
      store.noteSend("manual", sender, now);
      return { ok: true as const, id: store.add(manualRecord(report, userId, shot), now) };
    })();
    if (!outcome.ok) return fail(reply, outcome.status, outcome.reason);
    return reply.code(201).send({ ok: true, id: outcome.id });
  });

  app.post("/api/bug-reports/auto", { bodyLimit: AUTO_REPORT_BODY_LIMIT }, async (request, reply) => {
    const parsed = autoReportSchema.safeParse(request.body);
    if (!parsed.success) return fail(reply, 400, "bad_request");
    const now = deps.clock();
    const { sender, userId } = senderOf(request, deps);
    const taken = deps.db.transaction(() => {
      if (overLimit("auto", sender, now)) return false;
      store.noteSend("auto", sender, now);
      store.mergeAuto(autoRecord(parsed.data, userId), now);
      return true;
    })();
    if (!taken) return fail(reply, 429, "too_many");
    return reply.code(202).send({ ok: true });
  });

  if (!options.dev) return;

  app.get("/api/dev/bug-reports", async () => {
    store.dropOldShots(deps.clock());
    return { ok: true, items: store.list() };
  });

  app.get<{ Params: { id: string } }>("/api/dev/bug-reports/:id/screenshot", async (request, reply) => {
    const id = Number(request.params.id);
    store.dropOldShots(deps.clock());
    const shot = Number.isSafeInteger(id) ? store.shot(id) : null;
    if (shot === null) return fail(reply, 404, "not_found");
    return reply.type("image/jpeg").send(shot);
  });
}
