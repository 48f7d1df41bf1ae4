import Database from "better-sqlite3";
import { chmodSync } from "node:fs";

export type Db = Database.Database;

/**
 * Schema steps in order; the database's user_version counts the steps applied. A step is never edited
 * once released: later changes are new steps.
 */
const MIGRATIONS: readonly string[] = [
  `
  CREATE TABLE users (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    lang TEXT,
    created_at INTEGER NOT NULL,
    last_login_at INTEGER NOT NULL DEFAULT 0
  );
  CREATE TABLE sign_in_codes (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL,
    code_hash BLOB NOT NULL,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    tries INTEGER NOT NULL DEFAULT 0,
    spent INTEGER NOT NULL DEFAULT 0
  );
  CREATE INDEX sign_in_codes_by_email ON sign_in_codes (email, id);
  CREATE INDEX sign_in_codes_by_age ON sign_in_codes (created_at);
  CREATE TABLE sessions (
    token_hash BLOB PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
  );
  CREATE INDEX sessions_by_user ON sessions (user_id);
  CREATE INDEX sessions_by_expiry ON sessions (expires_at);
  `,
  `
  CREATE TABLE bug_reports (
    id INTEGER PRIMARY KEY,
    source TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    status TEXT NOT NULL DEFAULT 'new',
    user_id TEXT,
    email TEXT NOT NULL DEFAULT '',
    message TEXT NOT NULL,
    context TEXT NOT NULL,
    log TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    signature TEXT,
    hits INTEGER NOT NULL DEFAULT 1,
    versions TEXT NOT NULL DEFAULT '[]',
    platforms TEXT NOT NULL DEFAULT '[]',
    shot BLOB
  );
  CREATE INDEX bug_reports_by_signature ON bug_reports (source, signature);
  CREATE INDEX bug_reports_by_age ON bug_reports (created_at);
  CREATE TABLE bug_report_sends (
    kind TEXT NOT NULL,
    sender TEXT NOT NULL,
    at INTEGER NOT NULL
  );
  CREATE INDEX bug_report_sends_by_sender ON bug_report_sends (kind, sender, at);
  `,
];

/** Opens (creating when needed) the database file and brings its schema up to date. */
export function openDatabase(file: string): Db {
  const db = new Database(file);
  try {
    if (file !== ":memory:") chmodSync(file, 0o600);
    db.pragma("journal_mode = WAL");
    db.pragma("foreign_keys = ON");
    db.pragma("busy_timeout = 5000");
    migrate(db);
    return db;
  } catch (error) {
    db.close();
    throw error;
  }
}

export function migrate(db: Db): void {
  const current = db.pragma("user_version", { simple: true });
  if (typeof current !== "number" || current > MIGRATIONS.length) {
    throw new Error(`database schema version ${String(current)} is newer than this service knows`);
  }
  for (let step = current; step < MIGRATIONS.length; step += 1) {
    db.transaction(() => {
      db.exec(MIGRATIONS[step] ?? "");
      // PRAGMA takes no bound parameters; the value is our own loop counter, never outside input.
      db.pragma(`user_version = ${step + 1}`);
    })();
  }
}
