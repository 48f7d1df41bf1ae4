import { createHash, randomBytes } from "node:crypto";
import { parseVarsheenMe, parseVarsheenToken, type VarsheenAccount } from "@quilmora/application";
import type { PartnerTokens } from "./varsheen-store";

/** The partner's OAuth client registration of the maker's web service (a public client using PKCE). */
export const VARSHEEN_CLIENT_ID = "quilmora";
const SCOPE = "albums.read";
const CALL_TIMEOUT_MS = 15_000;

/** A PKCE pair: the verifier stays on the server, the S256 challenge goes to the consent page. */
export function pkcePair(): { verifier: string; challenge: string } {
  const verifier = randomBytes(32).toString("base64url");
  return { verifier, challenge: createHash("sha256").update(verifier).digest("base64url") };
}

/** A call's outcome: the JSON body, or the status (0 when the partner could not be reached). */
export type PartnerReply = { ok: true; body: unknown } | { ok: false; status: number };

/** A token request's outcome: the partner refused the grant, or could not be asked. */
export type TokenResult = { ok: true; tokens: PartnerTokens } | { ok: false; reason: "rejected" | "unavailable" };

async function call(url: string, init: RequestInit): Promise<PartnerReply> {
  let response: Response;
  try {
    response = await fetch(url, { ...init, redirect: "manual", signal: AbortSignal.timeout(CALL_TIMEOUT_MS) });
  } catch {
    return { ok: false, status: 0 };
  }
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    body = undefined;
  }
  if (response.status < 200 || response.status > 299) return { ok: false, status: response.status };
  return body === undefined ? { ok: false, status: 502 } : { ok: true, body };
}

/** Talks to the partner photo service at `base` (its consent page, token endpoint and API). */
export class PartnerClient {
  constructor(
    readonly base: string,
    private readonly clock: () => number,
  ) {}

  /** The address of the album-creation page. */
  get createUrl(): string {
    return `${this.base}/tao-album`;
  }

  consentUrl(redirectUri: string, state: string, challenge: string): string {
    const url = new URL("/oauth/authorize", this.base);
    url.search = new URLSearchParams({
      response_type: "code",
      client_id: VARSHEEN_CLIENT_ID,
      redirect_uri: redirectUri,
      scope: SCOPE,
      state,
      code_challenge: challenge,
      code_challenge_method: "S256",
    }).toString();
    return url.href;
  }

  exchangeCode(code: string, redirectUri: string, verifier: string): Promise<TokenResult> {
    return this.token({
      grant_type: "authorization_code",
      code,
      redirect_uri: redirectUri,
      client_id: VARSHEEN_CLIENT_ID,
      code_verifier: verifier,
    });
  }

  refresh(refreshToken: string): Promise<TokenResult> {
    return this.token({ grant_type: "refresh_token", refresh_token: refreshToken, client_id: VARSHEEN_CLIENT_ID });
  }

  async me(accessToken: string): Promise<VarsheenAccount | undefined> {
    const reply = await this.get("/api/v1/me", accessToken);
    return reply.ok ? (parseVarsheenMe(reply.body) ?? undefined) : undefined;
  }

  get(path: string, accessToken: string): Promise<PartnerReply> {
    return call(new URL(path, this.base).href, {
      headers: { authorization: `Bearer ${accessToken}`, accept: "application/json" },
    });
  }

  private async token(fields: Record<string, string>): Promise<TokenResult> {
    const reply = await call(new URL("/oauth/token", this.base).href, {
      method: "POST",
      headers: { "content-type": "application/x-www-form-urlencoded", accept: "application/json" },
      body: new URLSearchParams(fields).toString(),
    });
    // RFC 6749: a refused grant is 400 (or 401 for the client); anything else says nothing about the grant.
    if (!reply.ok)
      return { ok: false, reason: reply.status === 400 || reply.status === 401 ? "rejected" : "unavailable" };
    const token = parseVarsheenToken(reply.body);
    if (token === null) return { ok: false, reason: "unavailable" };
    return {
      ok: true,
      tokens: {
        accessToken: token.accessToken,
        refreshToken: token.refreshToken,
        accessExpiresAt: token.expiresIn === null ? null : this.clock() + token.expiresIn * 1000,
      },
    };
  }
}
