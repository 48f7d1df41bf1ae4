import type { FastifyRequest } from "fastify";
import type { AuthDeps } from "./auth-deps";
import { readSessionCookie } from "./session-cookie";
import type { User } from "./user-store";

export interface CurrentSession {
  user: User;
  token: string;
}

/** The signed-in user of the request, or undefined when its cookie is missing, malformed or not live. */
export function currentSession(request: FastifyRequest, deps: AuthDeps): CurrentSession | undefined {
  const cookie = readSessionCookie(request);
  if (cookie.kind !== "token") return undefined;
  const userId = deps.sessions.userIdOf(cookie.token, deps.clock());
  const user = userId === undefined ? undefined : deps.users.byId(userId);
  return user && { user, token: cookie.token };
}

/**
 * The signed-in account's id alone, for routes that need nothing else of it (the account outlives none of its
 * sessions: they are deleted with it).
 */
export function currentUserId(request: FastifyRequest, deps: AuthDeps): string | undefined {
  const cookie = readSessionCookie(request);
  return cookie.kind === "token" ? deps.sessions.userIdOf(cookie.token, deps.clock()) : undefined;
}

/**
 * Signs the address in (creating its account on first use) with a fresh session, whose token the caller
 * puts into the cookie once the transaction it runs in has committed. A session the request already
 * carried is ended first, so a cookie planted before sign-in never becomes a signed-in one.
 */
export function openSession(request: FastifyRequest, deps: AuthDeps, email: string): CurrentSession {
  const now = deps.clock();
  const previous = readSessionCookie(request);
  if (previous.kind === "token") deps.sessions.end(previous.token);
  const user = deps.users.signIn(email, now);
  return { user, token: deps.sessions.create(user.id, now) };
}
