import { createHash, randomBytes } from "node:crypto";
import { Secret, TOTP } from "otpauth";
import type { Db } from "../db";
import { SecretSealer } from "../varsheen/sealed-secrets";
import type { AdminAccount, AdminRole, AdminStatus } from "@quilmora/domain";

export const ADMIN_SESSION_LIFETIME_MS = 12 * 60 * 60 * 1000;
/** A one-time code this recent lets sensitive actions through without a new one. */
export const TOTP_FRESH_MS = 15 * 60 * 1000;
export const TOTP_MAX_FAILS = 5;
export const TOTP_LOCK_MS = 15 * 60 * 1000;
const TOTP_PERIOD_S = 30;
export const TOTP_ISSUER = "Quilmora Admin";

interface AdminRow {
  email: string;
  role: AdminRole;
  status: AdminStatus;
  totp_sealed: Buffer | null;
  totp_pending: Buffer | null;
  totp_last_step: number;
  totp_fails: number;
  locked_until: number;
  invited_by: string | null;
  created_at: number;
}

export interface AdminSession {
  email: string;
  /** False between the mailed code and the one-time code (or enrolment). */
  signedIn: boolean;
  totpAt: number;
}

/** "locked_now": this wrong code was the one that locked the account. */
export type TotpOutcome = "ok" | "invalid_code" | "locked" | "locked_now" | "no_totp";

function toAccount(row: AdminRow, now: number): AdminAccount {
  return {
    email: row.email,
    role: row.role,
    status: row.status,
    hasTotp: row.totp_sealed !== null,
    invitedBy: row.invited_by,
    createdAt: row.created_at,
    lockedUntil: row.locked_until > now ? row.locked_until : 0,
  };
}

// Session tokens carry 256 random bits: a plain SHA-256 keeps a copy of the database from being replayed.
const hashToken = (token: string) => createHash("sha256").update(token).digest();

function totpOf(secret: string, email: string): TOTP {
  return new TOTP({ issuer: TOTP_ISSUER, label: email, secret: Secret.fromBase32(secret), period: TOTP_PERIOD_S });
}

/**
 * Administrator accounts, their sessions and their authenticator secrets. Secrets are stored sealed under the
 * service key, bound to the account, so the database alone gives no codes away.
 */
export class AdminStore {
  readonly #db: Db;
  readonly #sealer: SecretSealer;
  readonly #byEmail;
  readonly #all;
  readonly #count;
  readonly #activeOwners;
  readonly #insert;
  readonly #insertSession;
  readonly #session;
  readonly #endSession;
  readonly #endSessionsOf;
  readonly #dropExpired;

  constructor(db: Db, serviceKey: Buffer) {
    this.#db = db;
    this.#sealer = new SecretSealer(serviceKey, "admin totp");
    this.#byEmail = db.prepare("SELECT * FROM admins WHERE email = ?");
    this.#all = db.prepare("SELECT * FROM admins ORDER BY created_at, email");
    this.#count = db.prepare("SELECT COUNT(*) AS n FROM admins");
    this.#activeOwners = db.prepare(
      "SELECT COUNT(*) AS n FROM admins WHERE role = 'owner' AND status <> 'disabled' AND email <> ?",
    );
    this.#insert = db.prepare(
      "INSERT INTO admins (email, role, status, invited_by, created_at) VALUES (?, ?, 'invited', ?, ?)",
    );
    this.#insertSession = db.prepare(
      "INSERT INTO admin_sessions (token_hash, email, created_at, expires_at) VALUES (?, ?, ?, ?)",
    );
    this.#session = db.prepare(
      `SELECT s.email, s.signed_in, s.totp_at FROM admin_sessions s JOIN admins a ON a.email = s.email
       WHERE s.token_hash = ? AND s.expires_at > ? AND a.status <> 'disabled'`,
    );
    this.#endSession = db.prepare("DELETE FROM admin_sessions WHERE token_hash = ?");
    this.#endSessionsOf = db.prepare("DELETE FROM admin_sessions WHERE email = ?");
    this.#dropExpired = db.prepare("DELETE FROM admin_sessions WHERE expires_at <= ?");
  }

  count(): number {
    return (this.#count.get() as { n: number }).n;
  }

  account(email: string, now: number): AdminAccount | undefined {
    const row = this.#row(email);
    return row && toAccount(row, now);
  }

  list(now: number): AdminAccount[] {
    return (this.#all.all() as AdminRow[]).map((row) => toAccount(row, now));
  }

  /** Owners other than `email` that can still sign in. */
  otherActiveOwners(email: string): number {
    return (this.#activeOwners.get(email) as { n: number }).n;
  }

  /** A new account, waiting for its first sign-in and authenticator. */
  invite(email: string, role: AdminRole, invitedBy: string | null, now: number): void {
    this.#insert.run(email, role, invitedBy, now);
  }

  setRole(email: string, role: AdminRole): void {
    this.#db.prepare("UPDATE admins SET role = ? WHERE email = ?").run(role, email);
  }

  /** Disabling ends the account's sessions; reopening an account never enrolled leaves it invited. */
  setStatus(email: string, status: "active" | "disabled"): void {
    const row = this.#row(email);
    if (row === undefined) return;
    const next = status === "active" && row.totp_sealed === null ? "invited" : status;
    this.#db.prepare("UPDATE admins SET status = ? WHERE email = ?").run(next, email);
    if (status === "disabled") this.#endSessionsOf.run(email);
  }

  /** Forgets the authenticator (a lost phone): the next sign-in enrols again. */
  resetTotp(email: string): void {
    this.#db
      .prepare(
        "UPDATE admins SET totp_sealed = NULL, totp_pending = NULL, totp_last_step = 0, totp_fails = 0 WHERE email = ?",
      )
      .run(email);
    this.#endSessionsOf.run(email);
  }

  openSession(email: string, now: number): string {
    this.#dropExpired.run(now);
    const token = randomBytes(32).toString("base64url");
    this.#insertSession.run(hashToken(token), email, now, now + ADMIN_SESSION_LIFETIME_MS);
    return token;
  }

  session(token: string, now: number): AdminSession | undefined {
    const row = this.#session.get(hashToken(token), now) as
      { email: string; signed_in: number; totp_at: number } | undefined;
    return row && { email: row.email, signedIn: row.signed_in === 1, totpAt: row.totp_at };
  }

  /** Marks the session signed in with a one-time code just checked. */
  markTotp(token: string, now: number): void {
    this.#db
      .prepare("UPDATE admin_sessions SET signed_in = 1, totp_at = ? WHERE token_hash = ?")
      .run(now, hashToken(token));
  }

  endSession(token: string): void {
    this.#endSession.run(hashToken(token));
  }

  /** Draws a new secret for enrolment, kept aside until a code from it is entered. */
  startEnrolment(email: string): { secret: string; uri: string } {
    const secret = new Secret({ size: 20 }).base32;
    this.#db.prepare("UPDATE admins SET totp_pending = ? WHERE email = ?").run(this.#sealer.seal(secret, email), email);
    return { secret, uri: totpOf(secret, email).toString() };
  }

  /** Checks a code of the pending secret and makes that secret the account's; counts wrong codes. */
  finishEnrolment(email: string, code: string, now: number): TotpOutcome {
    const row = this.#row(email);
    if (row === undefined || row.totp_pending === null) return "no_totp";
    const outcome = this.#check(row, row.totp_pending, code, now);
    if (outcome === "ok") {
      this.#db
        .prepare("UPDATE admins SET totp_sealed = totp_pending, totp_pending = NULL, status = 'active' WHERE email = ?")
        .run(email);
    }
    return outcome;
  }

  /** Checks a code of the account's authenticator; five wrong codes in a row lock the account for 15 minutes. */
  checkTotp(email: string, code: string, now: number): TotpOutcome {
    const row = this.#row(email);
    if (row === undefined || row.totp_sealed === null) return "no_totp";
    return this.#check(row, row.totp_sealed, code, now);
  }

  #check(row: AdminRow, sealed: Buffer, code: string, now: number): TotpOutcome {
    if (row.locked_until > now) return "locked";
    const secret = this.#sealer.open(sealed, row.email);
    if (secret === undefined) return "no_totp";
    const delta = totpOf(secret, row.email).validate({ token: code, timestamp: now, window: 1 });
    const step = delta === null ? 0 : Math.floor(now / 1000 / TOTP_PERIOD_S) + delta;
    // A code is good once: one seen over the shoulder cannot be used again in its half minute.
    if (delta === null || step <= row.totp_last_step) {
      const fails = row.totp_fails + 1;
      if (fails >= TOTP_MAX_FAILS) {
        this.#db
          .prepare("UPDATE admins SET totp_fails = 0, locked_until = ? WHERE email = ?")
          .run(now + TOTP_LOCK_MS, row.email);
        return "locked_now";
      }
      this.#db.prepare("UPDATE admins SET totp_fails = ? WHERE email = ?").run(fails, row.email);
      return "invalid_code";
    }
    this.#db
      .prepare("UPDATE admins SET totp_fails = 0, totp_last_step = ?, locked_until = 0 WHERE email = ?")
      .run(step, row.email);
    return "ok";
  }

  #row(email: string): AdminRow | undefined {
    return this.#byEmail.get(email) as AdminRow | undefined;
  }
}
