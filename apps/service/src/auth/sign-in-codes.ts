import { createHmac, randomInt, timingSafeEqual } from "node:crypto";
import { z } from "zod";
import type { Db } from "../db";

export const CODE_LIFETIME_MS = 10 * 60 * 1000;
export const MAX_TRIES = 5;
/** The page also waits this long before it offers to send again. */
export const RESEND_GAP_MS = 60 * 1000;
export const CODES_PER_HOUR = 5;
const HOUR_MS = 60 * 60 * 1000;
/** Old rows are kept a day for the hourly limit, then deleted. */
const KEEP_MS = 24 * HOUR_MS;

export type IssueOutcome = { ok: true; code: string } | { ok: false; reason: "too_many"; retryAfterSec: number };

export type CheckOutcome =
  | { ok: true }
  | { ok: false; reason: "expired" }
  | { ok: false; reason: "too_many" }
  | { ok: false; reason: "invalid_code"; attemptsLeft: number };

const sentRow = z.object({ created_at: z.number() });
const codeRow = z.object({
  id: z.number(),
  code_hash: z.instanceof(Buffer),
  expires_at: z.number(),
  tries: z.number(),
  spent: z.number(),
});

/**
 * One-time sign-in codes: six digits from the system's secure random source, stored only as an HMAC,
 * valid for ten minutes, spent by their first right use, worthless after five wrong tries. Only the newest
 * code of an address counts; asking for a new one spends the older ones.
 */
export class SignInCodes {
  private readonly purge;
  private readonly recentSends;
  private readonly spendAll;
  private readonly insert;
  private readonly newest;
  private readonly countTry;

  constructor(
    db: Db,
    private readonly key: Buffer,
  ) {
    this.purge = db.prepare("DELETE FROM sign_in_codes WHERE created_at < ?");
    this.recentSends = db.prepare(
      "SELECT created_at FROM sign_in_codes WHERE email = ? AND created_at > ? ORDER BY created_at ASC",
    );
    this.spendAll = db.prepare("UPDATE sign_in_codes SET spent = 1 WHERE email = ? AND spent = 0");
    this.insert = db.prepare(
      "INSERT INTO sign_in_codes (email, code_hash, created_at, expires_at) VALUES (?, ?, ?, ?)",
    );
    this.newest = db.prepare(
      "SELECT id, code_hash, expires_at, tries, spent FROM sign_in_codes WHERE email = ? ORDER BY id DESC LIMIT 1",
    );
    this.countTry = db.prepare("UPDATE sign_in_codes SET tries = tries + 1 WHERE id = ?");
  }

  /**
   * Makes a new code for the address unless its sending limit is reached (one code a minute, five an
   * hour). Call inside a transaction together with sending the mail, so a mail that cannot be sent
   * leaves no code behind.
   */
  issue(email: string, now: number): IssueOutcome {
    this.purge.run(now - KEEP_MS);
    const sent = this.recentSends.all(email, now - HOUR_MS).map((raw) => sentRow.parse(raw).created_at);
    const wait = Math.max(waitForGap(sent, now), waitForHourlyLimit(sent, now));
    if (wait > 0) return { ok: false, reason: "too_many", retryAfterSec: Math.ceil(wait / 1000) };
    this.spendAll.run(email);
    const code = String(randomInt(0, 1_000_000)).padStart(6, "0");
    this.insert.run(email, this.hash(email, code), now, now + CODE_LIFETIME_MS);
    return { ok: true, code };
  }

  /** Checks a six-digit code against the address's newest one; a right code is spent at once. */
  check(email: string, code: string, now: number): CheckOutcome {
    const raw = this.newest.get(email);
    if (raw === undefined) return { ok: false, reason: "expired" };
    const row = codeRow.parse(raw);
    if (row.spent !== 0 || row.expires_at <= now) return { ok: false, reason: "expired" };
    if (row.tries >= MAX_TRIES) return { ok: false, reason: "too_many" };
    const given = this.hash(email, code);
    if (given.length !== row.code_hash.length || !timingSafeEqual(given, row.code_hash)) {
      this.countTry.run(row.id);
      return { ok: false, reason: "invalid_code", attemptsLeft: MAX_TRIES - (row.tries + 1) };
    }
    this.spendAll.run(email);
    return { ok: true };
  }

  // Bound to the address, so a code sent to one address means nothing for another.
  private hash(email: string, code: string): Buffer {
    return createHmac("sha256", this.key).update(`${email}\n${code}`).digest();
  }
}

/** Milliseconds until the last code is a minute old. */
function waitForGap(sent: readonly number[], now: number): number {
  const last = sent.at(-1);
  return last === undefined ? 0 : last + RESEND_GAP_MS - now;
}

/** Milliseconds until the oldest of the last five codes of the past hour leaves the hour. */
function waitForHourlyLimit(sent: readonly number[], now: number): number {
  if (sent.length < CODES_PER_HOUR) return 0;
  const oldestCounted = sent[sent.length - CODES_PER_HOUR] ?? now;
  return oldestCounted + HOUR_MS - now;
}
