import type { Clock } from "../clock";
import type { PartnerClient } from "./partner-client";
import type { PartnerTokens, VarsheenStore } from "./varsheen-store";

/** An access token this close to its end is renewed first rather than sent to fail. */
const RENEW_MARGIN_MS = 60_000;

export type AccessFailure = { ok: false; status: number; reason: string };
export type AccessResult = { ok: true; body: unknown } | AccessFailure;

const NOT_CONNECTED: AccessFailure = { ok: false, status: 403, reason: "not_connected" };
const UNAVAILABLE: AccessFailure = { ok: false, status: 502, reason: "unavailable" };

/** The service's reply to a refusal of the partner's API. */
function partnerFailure(status: number): AccessFailure {
  switch (status) {
    case 401:
    case 403:
      return NOT_CONNECTED;
    case 404:
      return { ok: false, status: 404, reason: "not_found" };
    case 409:
      return { ok: false, status: 409, reason: "archived" };
    case 429:
      return { ok: false, status: 429, reason: "too_many" };
    default:
      return UNAVAILABLE;
  }
}

/**
 * Reads the partner's API with an account's grant, renewing the access token when it ran out. Renewals of one
 * account run one at a time: the partner takes each refresh token once, so two at once would end the grant.
 */
export class PartnerAccess {
  private readonly renewals = new Map<string, Promise<PartnerTokens | AccessFailure>>();

  constructor(
    private readonly store: VarsheenStore,
    private readonly client: PartnerClient,
    private readonly clock: Clock,
  ) {}

  async get(userId: string, path: string): Promise<AccessResult> {
    const link = this.store.link(userId);
    if (link === undefined) return NOT_CONNECTED;
    let tokens = link.tokens;
    let renewed = false;
    if (tokens.accessExpiresAt !== null && this.clock() >= tokens.accessExpiresAt - RENEW_MARGIN_MS) {
      const fresh = await this.renew(userId, tokens);
      if ("ok" in fresh) return fresh;
      tokens = fresh;
      renewed = true;
    }
    let reply = await this.client.get(path, tokens.accessToken);
    if (!reply.ok && reply.status === 401 && !renewed) {
      const fresh = await this.renew(userId, tokens);
      if ("ok" in fresh) return fresh;
      reply = await this.client.get(path, fresh.accessToken);
    }
    return reply.ok ? reply : partnerFailure(reply.status);
  }

  private renew(userId: string, stale: PartnerTokens): Promise<PartnerTokens | AccessFailure> {
    const running = this.renewals.get(userId);
    if (running !== undefined) return running;
    const renewal = this.renewOnce(userId, stale).finally(() => this.renewals.delete(userId));
    this.renewals.set(userId, renewal);
    return renewal;
  }

  private async renewOnce(userId: string, stale: PartnerTokens): Promise<PartnerTokens | AccessFailure> {
    // Another request may have renewed the grant since this one read it.
    const current = this.store.link(userId)?.tokens;
    if (current === undefined) return NOT_CONNECTED;
    if (current.accessToken !== stale.accessToken) return current;
    if (current.refreshToken === null) {
      this.store.removeLink(userId);
      return NOT_CONNECTED;
    }
    const result = await this.client.refresh(current.refreshToken);
    if (!result.ok) {
      // A refused refresh means the grant was revoked; a partner that cannot be reached says nothing about it.
      if (result.reason === "rejected") this.store.removeLink(userId);
      return result.reason === "rejected" ? NOT_CONNECTED : UNAVAILABLE;
    }
    const tokens = { ...result.tokens, refreshToken: result.tokens.refreshToken ?? current.refreshToken };
    this.store.updateTokens(userId, tokens);
    return tokens;
  }
}
