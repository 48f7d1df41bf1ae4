import { createHash, randomBytes } from "node:crypto";
import { z } from "zod";
import type { Db } from "../db";
import type { SecretSealer } from "./sealed-secrets";

/** A consent must come back within this time, once. */
export const STATE_LIFETIME_MS = 10 * 60 * 1000;
/** Unused consents an account may have open at once; older ones lapse. */
const OPEN_STATES_PER_USER = 5;

export interface PartnerTokens {
  accessToken: string;
  refreshToken: string | null;
  /** Milliseconds; null when the partner gave no lifetime. */
  accessExpiresAt: number | null;
}

export interface VarsheenLink {
  partnerEmail: string;
  tokens: PartnerTokens;
}

export interface PendingConsent {
  userId: string;
  verifier: string;
  returnTo: string;
  redirectUri: string;
}

const linkRow = z.object({
  partner_email: z.string(),
  access_sealed: z.instanceof(Buffer),
  refresh_sealed: z.instanceof(Buffer).nullable(),
  access_expires_at: z.number().nullable(),
});

const stateRow = z.object({
  user_id: z.string(),
  verifier_sealed: z.instanceof(Buffer),
  return_to: z.string(),
  redirect_uri: z.string(),
});

function hashState(state: string): Buffer {
  return createHash("sha256").update(state).digest();
}

/** The accounts' partner grants and their consents in flight; every secret in here is sealed or hashed. */
export class VarsheenStore {
  constructor(
    private readonly db: Db,
    private readonly sealer: SecretSealer,
  ) {}

  link(userId: string): VarsheenLink | undefined {
    const raw = this.db
      .prepare(
        "SELECT partner_email, access_sealed, refresh_sealed, access_expires_at FROM varsheen_links WHERE user_id = ?",
      )
      .get(userId);
    if (raw === undefined) return undefined;
    const row = linkRow.parse(raw);
    const accessToken = this.sealer.open(row.access_sealed, userId);
    const refreshToken = row.refresh_sealed === null ? null : this.sealer.open(row.refresh_sealed, userId);
    // Sealed under another key (a restored database without its key file): the grant is as good as gone.
    if (accessToken === undefined || refreshToken === undefined) return undefined;
    return {
      partnerEmail: row.partner_email,
      tokens: { accessToken, refreshToken, accessExpiresAt: row.access_expires_at },
    };
  }

  saveLink(userId: string, partnerEmail: string, tokens: PartnerTokens, now: number): void {
    this.db
      .prepare(
        `INSERT INTO varsheen_links (user_id, partner_email, access_sealed, refresh_sealed, access_expires_at, linked_at)
         VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT (user_id) DO UPDATE SET partner_email = excluded.partner_email,
           access_sealed = excluded.access_sealed, refresh_sealed = excluded.refresh_sealed,
           access_expires_at = excluded.access_expires_at, linked_at = excluded.linked_at`,
      )
      .run(
        userId,
        partnerEmail,
        this.sealer.seal(tokens.accessToken, userId),
        tokens.refreshToken === null ? null : this.sealer.seal(tokens.refreshToken, userId),
        tokens.accessExpiresAt,
        now,
      );
  }

  /** Keeps the account's partner e-mail and link time; only the grant changes. */
  updateTokens(userId: string, tokens: PartnerTokens): void {
    this.db
      .prepare(
        "UPDATE varsheen_links SET access_sealed = ?, refresh_sealed = ?, access_expires_at = ? WHERE user_id = ?",
      )
      .run(
        this.sealer.seal(tokens.accessToken, userId),
        tokens.refreshToken === null ? null : this.sealer.seal(tokens.refreshToken, userId),
        tokens.accessExpiresAt,
        userId,
      );
  }

  removeLink(userId: string): void {
    this.db.prepare("DELETE FROM varsheen_links WHERE user_id = ?").run(userId);
  }

  /** Opens a consent for the account and returns its state, the only handle on it. */
  openConsent(consent: PendingConsent, now: number): string {
    return this.db.transaction(() => {
      this.db.prepare("DELETE FROM varsheen_states WHERE expires_at <= ?").run(now);
      this.db
        .prepare(
          `DELETE FROM varsheen_states WHERE user_id = ? AND state_hash NOT IN
           (SELECT state_hash FROM varsheen_states WHERE user_id = ? ORDER BY expires_at DESC LIMIT ?)`,
        )
        .run(consent.userId, consent.userId, OPEN_STATES_PER_USER - 1);
      const state = randomBytes(32).toString("base64url");
      this.db
        .prepare(
          `INSERT INTO varsheen_states (state_hash, user_id, verifier_sealed, return_to, redirect_uri, expires_at)
           VALUES (?, ?, ?, ?, ?, ?)`,
        )
        .run(
          hashState(state),
          consent.userId,
          this.sealer.seal(consent.verifier, consent.userId),
          consent.returnTo,
          consent.redirectUri,
          now + STATE_LIFETIME_MS,
        );
      return state;
    })();
  }

  /** The live consent of a state, removed in the same step: a state works once. */
  takeConsent(state: string, now: number): PendingConsent | undefined {
    return this.db.transaction(() => {
      const hash = hashState(state);
      const raw = this.db
        .prepare(
          "SELECT user_id, verifier_sealed, return_to, redirect_uri FROM varsheen_states WHERE state_hash = ? AND expires_at > ?",
        )
        .get(hash, now);
      this.db.prepare("DELETE FROM varsheen_states WHERE state_hash = ?").run(hash);
      if (raw === undefined) return undefined;
      const row = stateRow.parse(raw);
      const verifier = this.sealer.open(row.verifier_sealed, row.user_id);
      if (verifier === undefined) return undefined;
      return { userId: row.user_id, verifier, returnTo: row.return_to, redirectUri: row.redirect_uri };
    })();
  }
}
