import type { CookieSerializeOptions } from "@fastify/cookie";
import type { FastifyReply, FastifyRequest } from "fastify";
import { z } from "zod";
import type { AuthDeps } from "../auth/auth-deps";
import { readCode } from "../auth/request-fields";
import { fail } from "../http/replies";
import type { AdminSession, AdminStore, TotpOutcome } from "./admin-store";
import { ADMIN_SESSION_LIFETIME_MS, TOTP_FRESH_MS } from "./admin-store";
import type { AuditLog } from "./audit-log";
import { ADMIN_REASON_MAX, ADMIN_REASON_MIN, type AdminPerm, type AdminRole } from "@quilmora/domain";
import { ROLE_PERMS } from "./roles";

export interface AdminDeps extends AuthDeps {
  admins: AdminStore;
  audit: AuditLog;
}

export const ADMIN_HEADER = "x-quilmora-admin";
export const ADMIN_COOKIE = "qm_admin";

// Only the console's own API ever sees this cookie; Strict keeps it off every request another site starts.
// No Secure flag: the stand-in speaks plain HTTP on loopback.
const COOKIE_OPTIONS: CookieSerializeOptions = { path: "/api/admin", httpOnly: true, sameSite: "strict" };
const tokenSchema = z.string().regex(/^[A-Za-z0-9_-]{43}$/);

export function setAdminCookie(reply: FastifyReply, token: string): void {
  reply.setCookie(ADMIN_COOKIE, token, { ...COOKIE_OPTIONS, maxAge: ADMIN_SESSION_LIFETIME_MS / 1000 });
}

export function clearAdminCookie(reply: FastifyReply): void {
  reply.clearCookie(ADMIN_COOKIE, COOKIE_OPTIONS);
}

export function adminToken(request: FastifyRequest): string | undefined {
  const parsed = tokenSchema.safeParse(request.cookies[ADMIN_COOKIE]);
  return parsed.success ? parsed.data : undefined;
}

/** The request's administrator session at any step of signing in. */
export function adminSession(
  request: FastifyRequest,
  deps: AdminDeps,
): { token: string; session: AdminSession } | undefined {
  const token = adminToken(request);
  const session = token === undefined ? undefined : deps.admins.session(token, deps.clock());
  return session && token !== undefined ? { token, session } : undefined;
}

export interface SignedInAdmin {
  email: string;
  role: AdminRole;
  perms: readonly AdminPerm[];
  token: string;
  totpAt: number;
  /** How the audit log names this administrator. */
  actor: string;
}

/** The fully signed-in administrator, or undefined. */
export function signedInAdmin(request: FastifyRequest, deps: AdminDeps): SignedInAdmin | undefined {
  const found = adminSession(request, deps);
  if (found === undefined || !found.session.signedIn) return undefined;
  const account = deps.admins.account(found.session.email, deps.clock());
  if (account === undefined) return undefined;
  return {
    email: account.email,
    role: account.role,
    perms: ROLE_PERMS[account.role],
    token: found.token,
    totpAt: found.session.totpAt,
    actor: `admin:${account.email}`,
  };
}

/** The administrator allowed `perm`; otherwise replies 401 or 403 and gives undefined. */
export function requireAdmin(
  request: FastifyRequest,
  reply: FastifyReply,
  deps: AdminDeps,
  perm: AdminPerm,
): SignedInAdmin | undefined {
  const admin = signedInAdmin(request, deps);
  if (admin === undefined) {
    void fail(reply, 401, "login_required");
    return undefined;
  }
  if (!admin.perms.includes(perm)) {
    void fail(reply, 403, "no_permission");
    return undefined;
  }
  return admin;
}

export function isTotpFresh(totpAt: number, now: number): boolean {
  return totpAt > 0 && now - totpAt < TOTP_FRESH_MS;
}

/** Checks an administrator's one-time code, recording in the same transaction the lock a wrong one causes. */
export function checkTotpCode(deps: AdminDeps, admin: { email: string; token: string }, code: string): TotpOutcome {
  const now = deps.clock();
  return deps.db.transaction(() => {
    const outcome = deps.admins.checkTotp(admin.email, code, now);
    if (outcome === "ok") deps.admins.markTotp(admin.token, now);
    if (outcome === "locked_now") recordLock(deps, admin.email, now);
    return outcome;
  })();
}

export function recordLock(deps: AdminDeps, email: string, now: number): void {
  deps.audit.append(
    { actor: `admin:${email}`, action: "admin.totp_locked", target: `admin:${email}`, reason: "" },
    now,
  );
}

/** The reply to a refused one-time code; undefined for a good one. */
export function refuseTotp(reply: FastifyReply, outcome: TotpOutcome): FastifyReply | undefined {
  switch (outcome) {
    case "ok":
      return undefined;
    case "locked_now":
    case "locked":
      return fail(reply, 423, "locked");
    case "invalid_code":
      return fail(reply, 401, "invalid_code");
    case "no_totp":
      return fail(reply, 409, "no_session");
    default: {
      const unhandled: never = outcome;
      throw new Error(`unhandled outcome ${String(unhandled)}`);
    }
  }
}

/**
 * The confirmation every changing action carries: a written reason and, when given or needed, a one-time code. A
 * sensitive action needs a code younger than 15 minutes, this one or the session's last. Replies and gives
 * undefined when the confirmation falls short.
 */
export function readConfirm(
  body: Record<string, unknown>,
  reply: FastifyReply,
  deps: AdminDeps,
  admin: SignedInAdmin,
  options: { sensitive: boolean },
): { reason: string } | undefined {
  const reason = typeof body.reason === "string" ? body.reason.trim() : "";
  if ([...reason].length < ADMIN_REASON_MIN || [...reason].length > ADMIN_REASON_MAX) {
    void fail(reply, 400, "reason_required");
    return undefined;
  }
  const now = deps.clock();
  let fresh = isTotpFresh(admin.totpAt, now);
  if (body.totp !== undefined && body.totp !== "") {
    const code = readCode(body.totp);
    if (code === undefined) {
      void fail(reply, 400, "invalid_code");
      return undefined;
    }
    if (refuseTotp(reply, checkTotpCode(deps, admin, code)) !== undefined) return undefined;
    fresh = true;
  }
  if (options.sensitive && !fresh) {
    void fail(reply, 403, "totp_required");
    return undefined;
  }
  return { reason };
}
