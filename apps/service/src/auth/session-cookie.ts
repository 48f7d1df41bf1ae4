import type { CookieSerializeOptions } from "@fastify/cookie";
import type { FastifyReply, FastifyRequest } from "fastify";
import { SESSION_LIFETIME_MS, sessionTokenSchema } from "./session-store";

export const SESSION_COOKIE = "qm_session";

// HttpOnly keeps the token away from page scripts; SameSite=Lax keeps it off cross-site requests that
// change state while links from elsewhere still arrive signed in. No Secure flag: the service speaks
// plain HTTP on loopback.
const COOKIE_OPTIONS: CookieSerializeOptions = { path: "/", httpOnly: true, sameSite: "lax" };

export function setSessionCookie(reply: FastifyReply, token: string): void {
  reply.setCookie(SESSION_COOKIE, token, { ...COOKIE_OPTIONS, maxAge: SESSION_LIFETIME_MS / 1000 });
}

export function clearSessionCookie(reply: FastifyReply): void {
  reply.clearCookie(SESSION_COOKIE, COOKIE_OPTIONS);
}

/** The session cookie as the request sent it: absent, or present with a token of the right form or not. */
export type CookieToken = { kind: "none" } | { kind: "token"; token: string } | { kind: "malformed" };

export function readSessionCookie(request: FastifyRequest): CookieToken {
  const raw = request.cookies[SESSION_COOKIE];
  if (raw === undefined) return { kind: "none" };
  const parsed = sessionTokenSchema.safeParse(raw);
  return parsed.success ? { kind: "token", token: parsed.data } : { kind: "malformed" };
}
