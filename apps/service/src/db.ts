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
  `
  ALTER TABLE users ADD COLUMN locked_at INTEGER;
  CREATE TABLE notices (
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL,
    body TEXT NOT NULL,
    link_url TEXT,
    link_label TEXT,
    bug_id INTEGER REFERENCES bug_reports (id) ON DELETE CASCADE,
    audience TEXT NOT NULL,
    for_guests INTEGER NOT NULL DEFAULT 0,
    created_by TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    expires_at INTEGER
  );
  CREATE INDEX notices_for_guests ON notices (for_guests, id);
  CREATE INDEX notices_by_bug ON notices (bug_id);
  CREATE TABLE notice_recipients (
    user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    notice_id INTEGER NOT NULL REFERENCES notices (id) ON DELETE CASCADE,
    read_at INTEGER,
    PRIMARY KEY (user_id, notice_id)
  ) WITHOUT ROWID;
  CREATE INDEX notice_recipients_by_notice ON notice_recipients (notice_id);
  CREATE TABLE metric_counts (
    day TEXT NOT NULL,
    event TEXT NOT NULL,
    prop TEXT NOT NULL,
    value TEXT NOT NULL,
    n INTEGER NOT NULL,
    PRIMARY KEY (day, event, prop, value)
  ) WITHOUT ROWID;
  `,
  `
  CREATE INDEX notices_by_expiry ON notices (expires_at) WHERE expires_at IS NOT NULL;
  `,
  `
  CREATE TABLE varsheen_links (
    user_id TEXT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
    partner_email TEXT NOT NULL,
    access_sealed BLOB NOT NULL,
    refresh_sealed BLOB,
    access_expires_at INTEGER,
    linked_at INTEGER NOT NULL
  );
  CREATE TABLE varsheen_states (
    state_hash BLOB PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    verifier_sealed BLOB NOT NULL,
    return_to TEXT NOT NULL,
    redirect_uri TEXT NOT NULL,
    expires_at INTEGER NOT NULL
  );
  CREATE INDEX varsheen_states_by_expiry ON varsheen_states (expires_at);
  `,
  `
  CREATE TABLE printers (
    id TEXT PRIMARY KEY,
    status TEXT NOT NULL,
    record TEXT NOT NULL,
    application TEXT,
    email TEXT NOT NULL DEFAULT '',
    email_confirmed_at INTEGER,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
  );
  CREATE INDEX printers_by_status ON printers (status);
  CREATE INDEX printers_by_email ON printers (email, created_at);
  CREATE TABLE printer_photos (
    printer_id TEXT NOT NULL REFERENCES printers (id) ON DELETE CASCADE,
    n INTEGER NOT NULL,
    kind TEXT NOT NULL,
    bytes BLOB NOT NULL,
    UNIQUE (printer_id, n)
  );
  CREATE TABLE printer_confirmations (
    token_hash BLOB PRIMARY KEY,
    printer_id TEXT NOT NULL REFERENCES printers (id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
  );
  CREATE INDEX printer_confirmations_by_printer ON printer_confirmations (printer_id);
  CREATE TABLE seeds (
    name TEXT PRIMARY KEY,
    at INTEGER NOT NULL
  );
  CREATE TABLE print_file_tickets (
    user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    at INTEGER NOT NULL
  );
  CREATE INDEX print_file_tickets_by_user ON print_file_tickets (user_id, at);
  CREATE INDEX print_file_tickets_by_age ON print_file_tickets (at);
  CREATE TABLE community_layouts (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    client_ref TEXT NOT NULL,
    name TEXT NOT NULL,
    group_name TEXT NOT NULL,
    kind TEXT NOT NULL,
    photo_count INTEGER NOT NULL,
    aspect REAL NOT NULL,
    author TEXT NOT NULL,
    anonymous INTEGER NOT NULL,
    layout TEXT NOT NULL,
    geometry_key TEXT NOT NULL,
    preview BLOB NOT NULL,
    preview_type TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    reason TEXT NOT NULL DEFAULT '',
    near_dup TEXT,
    own_work_at INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    reviewed_at INTEGER,
    uses INTEGER NOT NULL DEFAULT 0
  );
  CREATE INDEX community_layouts_by_user ON community_layouts (user_id, created_at);
  CREATE INDEX community_layouts_by_status ON community_layouts (status, created_at);
  CREATE INDEX community_layouts_by_key ON community_layouts (geometry_key);
  CREATE TABLE community_uses (
    layout_id TEXT NOT NULL REFERENCES community_layouts (id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    at INTEGER NOT NULL,
    PRIMARY KEY (layout_id, user_id)
  ) WITHOUT ROWID;
  CREATE TABLE community_reports (
    layout_id TEXT NOT NULL REFERENCES community_layouts (id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    category TEXT NOT NULL,
    note TEXT NOT NULL,
    at INTEGER NOT NULL,
    PRIMARY KEY (layout_id, user_id)
  ) WITHOUT ROWID;
  CREATE TABLE community_share_attempts (
    user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    at INTEGER NOT NULL
  );
  CREATE INDEX community_share_attempts_by_user ON community_share_attempts (user_id, at);
  CREATE TABLE author_profiles (
    user_id TEXT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
    display_name TEXT NOT NULL,
    website TEXT NOT NULL,
    facebook TEXT NOT NULL,
    public INTEGER NOT NULL,
    slug TEXT NOT NULL UNIQUE,
    updated_at INTEGER NOT NULL
  );
  `,
  `
  CREATE TABLE admins (
    email TEXT PRIMARY KEY,
    role TEXT NOT NULL,
    status TEXT NOT NULL,
    totp_sealed BLOB,
    totp_pending BLOB,
    totp_last_step INTEGER NOT NULL DEFAULT 0,
    totp_fails INTEGER NOT NULL DEFAULT 0,
    locked_until INTEGER NOT NULL DEFAULT 0,
    invited_by TEXT,
    created_at INTEGER NOT NULL
  );
  CREATE TABLE admin_sessions (
    token_hash BLOB PRIMARY KEY,
    email TEXT NOT NULL REFERENCES admins (email) ON DELETE CASCADE,
    signed_in INTEGER NOT NULL DEFAULT 0,
    totp_at INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
  );
  CREATE INDEX admin_sessions_by_email ON admin_sessions (email);
  CREATE TABLE audit_log (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    actor TEXT NOT NULL,
    action TEXT NOT NULL,
    target TEXT NOT NULL,
    reason TEXT NOT NULL,
    data TEXT NOT NULL
  );
  CREATE INDEX audit_log_by_target ON audit_log (target, id);
  CREATE TRIGGER audit_log_no_update BEFORE UPDATE ON audit_log
    BEGIN SELECT RAISE(ABORT, 'audit_log is append-only'); END;
  CREATE TRIGGER audit_log_no_delete BEFORE DELETE ON audit_log
    BEGIN SELECT RAISE(ABORT, 'audit_log is append-only'); END;
  CREATE TABLE user_notes (
    user_id TEXT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
    note TEXT NOT NULL
  );
  CREATE INDEX users_by_age ON users (created_at, id);
  CREATE INDEX users_locked ON users (created_at, id) WHERE locked_at IS NOT NULL;
  ALTER TABLE printers ADD COLUMN admin_note TEXT NOT NULL DEFAULT '';
  ALTER TABLE community_layouts ADD COLUMN reviewed_by TEXT;
  ALTER TABLE community_layouts ADD COLUMN removal_category TEXT;
  ALTER TABLE notices ADD COLUMN retracted_at INTEGER;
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
