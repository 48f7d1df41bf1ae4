import { randomBytes } from "node:crypto";
import { z } from "zod";
import type { Db } from "../db";

export const LANGUAGES = ["vi", "en"] as const;
export type Language = (typeof LANGUAGES)[number];

/** The account as the page receives it. */
export interface User {
  id: string;
  email: string;
  createdAt: number;
}

const userRow = z.object({
  id: z.string(),
  email: z.string(),
  lang: z.enum(LANGUAGES).nullable(),
  created_at: z.number(),
});
type UserRow = z.infer<typeof userRow>;

function toUser(row: UserRow): User {
  return { id: row.id, email: row.email, createdAt: row.created_at };
}

/** Accounts, keyed by their normalised e-mail address. */
export class UserStore {
  private readonly byEmailQuery;
  private readonly byIdQuery;
  private readonly insert;
  private readonly touch;
  private readonly updateLang;
  private readonly lockedQuery;

  constructor(db: Db) {
    this.byEmailQuery = db.prepare("SELECT id, email, lang, created_at FROM users WHERE email = ?");
    this.byIdQuery = db.prepare("SELECT id, email, lang, created_at FROM users WHERE id = ?");
    this.insert = db.prepare("INSERT INTO users (id, email, created_at, last_login_at) VALUES (?, ?, ?, ?)");
    this.touch = db.prepare("UPDATE users SET last_login_at = ? WHERE id = ?");
    this.updateLang = db.prepare("UPDATE users SET lang = ? WHERE id = ?");
    this.lockedQuery = db.prepare("SELECT 1 FROM users WHERE email = ? AND locked_at IS NOT NULL");
  }

  byId(id: string): User | undefined {
    const row = this.row(this.byIdQuery.get(id));
    return row && toUser(row);
  }

  /** The language the account last reported, or null before its first report (or for an unknown address). */
  languageOf(email: string): Language | null {
    return this.row(this.byEmailQuery.get(email))?.lang ?? null;
  }

  /** The account of the address, created on its first sign-in; records the time of this sign-in. */
  signIn(email: string, now: number): User {
    const existing = this.row(this.byEmailQuery.get(email));
    if (existing) {
      this.touch.run(now, existing.id);
      return toUser(existing);
    }
    // 16 hexadecimal digits like the page's own ids; a clash with an existing id fails the insert loudly.
    const id = randomBytes(8).toString("hex");
    this.insert.run(id, email, now, now);
    return { id, email, createdAt: now };
  }

  /** A locked account is refused at sign-in; locking also ended its sessions. */
  isLocked(email: string): boolean {
    return this.lockedQuery.get(email) !== undefined;
  }

  setLanguage(id: string, lang: Language): void {
    this.updateLang.run(lang, id);
  }

  private row(raw: unknown): UserRow | undefined {
    return raw === undefined ? undefined : userRow.parse(raw);
  }
}
