import type { FastifyRequest } from "fastify";
import { z } from "zod";
import type { AuthDeps } from "../auth/auth-deps";
import { pkcePair, type PartnerClient } from "./partner-client";
import type { PendingConsent, VarsheenStore } from "./varsheen-store";

export const CALLBACK_PATH = "/api/varsheen/callback";

/** How a consent came back, as the page's query key "noi-varsheen" says it. */
export const CONNECT_NOTES = {
  connected: "da-noi",
  email_mismatch: "sai-email",
  denied: "tu-choi",
  failed: "loi",
} as const;
export type ConnectOutcome = keyof typeof CONNECT_NOTES;

/**
 * One path of this site, with its query: a single leading "/" and nothing that a browser would read as another
 * host ("//host", "/\host", a scheme) or that could split a header.
 */
export const returnToSchema = z
  .string()
  .max(2000)
  // eslint-disable-next-line no-control-regex -- control characters are what the rule refuses
  .regex(/^\/(?![/\\])[^\\\s\u0000-\u001f\u007f]*$/)
  .refine((path) => new URL(path, "http://return.invalid").host === "return.invalid");

/** The return path with the outcome note added to its query (a fragment stays last). */
export function withConnectNote(returnTo: string, outcome: ConnectOutcome): string {
  const url = new URL(returnTo, "http://return.invalid");
  url.searchParams.set("noi-varsheen", CONNECT_NOTES[outcome]);
  return `${url.pathname}${url.search}${url.hash}`;
}

/** The callback address on the origin the request reached (the request guard let only loopback hosts in). */
export function callbackUri(request: FastifyRequest): string {
  return `http://${request.host}${CALLBACK_PATH}`;
}

export interface ConsentDeps {
  auth: AuthDeps;
  store: VarsheenStore;
  client: PartnerClient;
}

/** Opens a consent for the account and gives the partner's consent page address. */
export function startConsent(deps: ConsentDeps, userId: string, returnTo: string, redirectUri: string): string {
  const { verifier, challenge } = pkcePair();
  const state = deps.store.openConsent({ userId, verifier, returnTo, redirectUri }, deps.auth.clock());
  return deps.client.consentUrl(redirectUri, state, challenge);
}

/**
 * Trades the code for the account's grant and keeps it only when the partner account has the account's own
 * e-mail address; a grant for another address is dropped unused.
 */
export async function finishConsent(deps: ConsentDeps, consent: PendingConsent, code: string): Promise<ConnectOutcome> {
  const user = deps.auth.users.byId(consent.userId);
  if (user === undefined) return "failed";
  const traded = await deps.client.exchangeCode(code, consent.redirectUri, consent.verifier);
  if (!traded.ok) return "failed";
  const account = await deps.client.me(traded.tokens.accessToken);
  if (account === undefined) return "failed";
  if (account.email !== user.email.toLowerCase()) return "email_mismatch";
  deps.store.saveLink(user.id, account.email, traded.tokens, deps.auth.clock());
  return "connected";
}
