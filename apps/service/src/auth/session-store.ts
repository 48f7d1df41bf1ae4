import { createHash, randomBytes } from "node:crypto";
import { z } from "zod";
import type { Db } from "../db";

export const SESSION_LIFETIME_MS = 30 * 24 * 60 * 60 * 1000;

/** 32 random bytes in base64url: what the session cookie carries. */
export const sessionTokenSchema = z.string().regex(/^[A-Za-z0-9_-]{43}$/);

const sessionRow = z.object({ user_id: z.string() });

// Only the hash is stored, so a copy of the database cannot be replayed as someone's cookie. The token
// has 256 random bits, so a plain SHA-256 is enough (no salt or slow hash needed).
function hashToken(token: string): Buffer {
  return createHash("sha256").update(token).digest();
}

export class SessionStore {
  private readonly insert;
  private readonly lookup;
  private readonly remove;
  private readonly removeExpired;

  constructor(db: Db) {
    this.insert = db.prepare("INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)");
    this.lookup = db.prepare("SELECT user_id FROM sessions WHERE token_hash = ? AND expires_at > ?");
    this.remove = db.prepare("DELETE FROM sessions WHERE token_hash = ?");
    this.removeExpired = db.prepare("DELETE FROM sessions WHERE expires_at <= ?");
  }

  /** Starts a session for the user and returns its token (known only to the caller from here on). */
  create(userId: string, now: number): string {
    this.removeExpired.run(now);
    const token = randomBytes(32).toString("base64url");
    this.insert.run(hashToken(token), userId, now, now + SESSION_LIFETIME_MS);
    return token;
  }

  /** The user id of a live session, or undefined for an unknown, ended or expired token. */
  userIdOf(token: string, now: number): string | undefined {
    const raw = this.lookup.get(hashToken(token), now);
    return raw === undefined ? undefined : sessionRow.parse(raw).user_id;
  }

  end(token: string): void {
    this.remove.run(hashToken(token));
  }
}
