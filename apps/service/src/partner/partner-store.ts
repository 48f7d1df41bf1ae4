import Database from "better-sqlite3";
import { createHash, randomBytes } from "node:crypto";
import { chmodSync } from "node:fs";
import { z } from "zod";

/**
 * The partner photo service's own data, in a database file of its own: it stands for another company's service,
 * so nothing in it is shared with the maker's tables.
 */
const PARTNER_SCHEMA_STEPS: readonly string[] = [
  `
  CREATE TABLE partner_albums (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL,
    name TEXT NOT NULL,
    customer_name TEXT NOT NULL,
    source_type TEXT NOT NULL,
    archived INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
  );
  CREATE INDEX partner_albums_by_email ON partner_albums (email, created_at);
  CREATE TABLE partner_files (
    id INTEGER PRIMARY KEY,
    album_id TEXT NOT NULL REFERENCES partner_albums (id) ON DELETE CASCADE,
    file_name TEXT NOT NULL,
    liked INTEGER NOT NULL,
    recommended INTEGER NOT NULL,
    comment TEXT,
    taken_at INTEGER,
    copy TEXT,
    image_key TEXT UNIQUE,
    bytes BLOB
  );
  CREATE INDEX partner_files_by_album ON partner_files (album_id, id);
  CREATE TABLE partner_grants (
    hash BLOB PRIMARY KEY,
    kind TEXT NOT NULL,
    email TEXT NOT NULL,
    redirect_uri TEXT NOT NULL DEFAULT '',
    challenge TEXT NOT NULL DEFAULT '',
    expires_at INTEGER NOT NULL
  );
  CREATE INDEX partner_grants_by_expiry ON partner_grants (expires_at);
  `,
];

/** The stand-in's database, beside the service's own in the data folder. */
export const PARTNER_DATABASE_FILE = "partner.sqlite";

/** Which address of a file serves its bytes. */
export const PARTNER_COPIES = ["original", "edited", "preview", "edited_preview"] as const;
export type PartnerCopy = (typeof PARTNER_COPIES)[number];

export const PARTNER_SOURCES = ["google_drive", "tunnel", "other"] as const;

export interface PartnerFileInput {
  fileName: string;
  liked: boolean;
  recommended: boolean;
  comment: string | null;
  takenAt: number | null;
  copy: PartnerCopy;
  /** No bytes: the file is listed without any address (its folder is not reachable). */
  bytes: Buffer | null;
}

export interface PartnerAlbumInput {
  id: string;
  email: string;
  name: string;
  customerName: string;
  source: (typeof PARTNER_SOURCES)[number];
  archived: boolean;
  files: readonly PartnerFileInput[];
}

export type GrantKind = "code" | "access" | "refresh";

export interface Grant {
  email: string;
  redirectUri: string;
  challenge: string;
}

export const ACCESS_LIFETIME_MS = 60 * 60 * 1000;
export const REFRESH_LIFETIME_MS = 90 * 24 * 60 * 60 * 1000;
export const CODE_LIFETIME_MS = 60 * 1000;

const albumRow = z.object({
  id: z.string(),
  name: z.string(),
  customer_name: z.string(),
  source_type: z.string(),
  archived: z.number(),
  created_at: z.number(),
  updated_at: z.number(),
  files_count: z.number(),
  likes_count: z.number(),
  has_edited: z.number(),
});
export type PartnerAlbumRow = z.infer<typeof albumRow>;

const fileRow = z.object({
  id: z.number(),
  file_name: z.string(),
  liked: z.number(),
  recommended: z.number(),
  comment: z.string().nullable(),
  taken_at: z.number().nullable(),
  copy: z.string().nullable(),
  image_key: z.string().nullable(),
});
export type PartnerFileRow = z.infer<typeof fileRow>;

const keptRow = z.object({ id: z.number(), file_name: z.string(), image_key: z.string().nullable() });
const grantRow = z.object({ email: z.string(), redirect_uri: z.string(), challenge: z.string() });
const imageRow = z.object({ bytes: z.instanceof(Buffer) });

// Grants are bearer secrets of 256 random bits: a plain SHA-256 keeps a copy of the file from replaying them.
function hashSecret(secret: string): Buffer {
  return createHash("sha256").update(secret).digest();
}

const ALBUM_COLUMNS = `a.id, a.name, a.customer_name, a.source_type, a.archived, a.created_at, a.updated_at,
  (SELECT COUNT(*) FROM partner_files f WHERE f.album_id = a.id) AS files_count,
  (SELECT COUNT(*) FROM partner_files f WHERE f.album_id = a.id AND f.liked = 1) AS likes_count,
  (SELECT COUNT(*) FROM partner_files f WHERE f.album_id = a.id AND f.copy IN ('edited', 'edited_preview')
    AND f.bytes IS NOT NULL) AS has_edited`;

export class PartnerStore {
  readonly db: Database.Database;

  constructor(file: string) {
    this.db = new Database(file);
    try {
      if (file !== ":memory:") chmodSync(file, 0o600);
      this.db.pragma("journal_mode = WAL");
      this.db.pragma("foreign_keys = ON");
      this.db.pragma("busy_timeout = 5000");
      const current = this.db.pragma("user_version", { simple: true });
      if (typeof current !== "number" || current > PARTNER_SCHEMA_STEPS.length) {
        throw new Error(`partner database version ${String(current)} is newer than this service knows`);
      }
      for (let step = current; step < PARTNER_SCHEMA_STEPS.length; step += 1) {
        this.db.transaction(() => {
          this.db.exec(PARTNER_SCHEMA_STEPS[step] ?? "");
          this.db.pragma(`user_version = ${step + 1}`);
        })();
      }
    } catch (error) {
      this.db.close();
      throw error;
    }
  }

  close(): void {
    this.db.close();
  }

  /**
   * Creates the album, or replaces the one of that id with its files. A file keeps its id and address across a
   * replacement when its name stays, as a photo does on the partner's service when the client changes a pick.
   */
  putAlbum(album: PartnerAlbumInput, now: number): void {
    this.db.transaction(() => {
      const existing = this.db.prepare("SELECT created_at FROM partner_albums WHERE id = ?").get(album.id) as
        { created_at: number } | undefined;
      const kept = new Map<string, { id: number; key: string | null }>();
      for (const raw of this.db
        .prepare("SELECT id, file_name, image_key FROM partner_files WHERE album_id = ? ORDER BY id")
        .all(album.id)) {
        const row = keptRow.parse(raw);
        if (!kept.has(row.file_name)) kept.set(row.file_name, { id: row.id, key: row.image_key });
      }
      this.db.prepare("DELETE FROM partner_albums WHERE id = ?").run(album.id);
      this.db
        .prepare(
          `INSERT INTO partner_albums (id, email, name, customer_name, source_type, archived, created_at, updated_at)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
        )
        .run(
          album.id,
          album.email,
          album.name,
          album.customerName,
          album.source,
          album.archived ? 1 : 0,
          existing?.created_at ?? now,
          now,
        );
      const insert = this.db.prepare(
        `INSERT INTO partner_files (id, album_id, file_name, liked, recommended, comment, taken_at, copy, image_key, bytes)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      );
      for (const file of album.files) {
        const hasBytes = file.bytes !== null;
        const before = kept.get(file.fileName);
        kept.delete(file.fileName);
        insert.run(
          before?.id ?? null,
          album.id,
          file.fileName,
          file.liked ? 1 : 0,
          file.recommended ? 1 : 0,
          file.comment,
          file.takenAt,
          hasBytes ? file.copy : null,
          hasBytes ? (before?.key ?? randomBytes(24).toString("base64url")) : null,
          file.bytes,
        );
      }
    })();
  }

  /** The account's albums that are not archived, newest first. */
  albumsOf(email: string): PartnerAlbumRow[] {
    const rows = this.db
      .prepare(
        `SELECT ${ALBUM_COLUMNS} FROM partner_albums a WHERE a.email = ? AND a.archived = 0
         ORDER BY a.created_at DESC, a.id`,
      )
      .all(email);
    return rows.map((row) => albumRow.parse(row));
  }

  /** One album of the account (archived or not); undefined for another account's album. */
  albumOf(email: string, id: string): PartnerAlbumRow | undefined {
    const row = this.db
      .prepare(`SELECT ${ALBUM_COLUMNS} FROM partner_albums a WHERE a.id = ? AND a.email = ?`)
      .get(id, email);
    return row === undefined ? undefined : albumRow.parse(row);
  }

  filesOf(albumId: string): PartnerFileRow[] {
    return this.db
      .prepare(
        `SELECT id, file_name, liked, recommended, comment, taken_at, copy, image_key
         FROM partner_files WHERE album_id = ? ORDER BY id`,
      )
      .all(albumId)
      .map((row) => fileRow.parse(row));
  }

  imageBytes(key: string): Buffer | undefined {
    const row = this.db.prepare("SELECT bytes FROM partner_files WHERE image_key = ?").get(key);
    return row === undefined ? undefined : imageRow.parse(row).bytes;
  }

  /** Issues a grant of the kind and returns its secret, known to the caller alone from here on. */
  issue(kind: GrantKind, grant: Grant, expiresAt: number, now: number): string {
    this.db.prepare("DELETE FROM partner_grants WHERE expires_at <= ?").run(now);
    const secret = randomBytes(32).toString("base64url");
    this.db
      .prepare(
        "INSERT INTO partner_grants (hash, kind, email, redirect_uri, challenge, expires_at) VALUES (?, ?, ?, ?, ?, ?)",
      )
      .run(hashSecret(secret), kind, grant.email, grant.redirectUri, grant.challenge, expiresAt);
    return secret;
  }

  /** A live grant of the kind; `spend` removes it in the same step, so a code or refresh token works once. */
  lookup(kind: GrantKind, secret: string, now: number, spend: boolean): Grant | undefined {
    return this.db.transaction(() => {
      const hash = hashSecret(secret);
      const row = this.db
        .prepare(
          "SELECT email, redirect_uri, challenge FROM partner_grants WHERE hash = ? AND kind = ? AND expires_at > ?",
        )
        .get(hash, kind, now);
      if (row === undefined) return undefined;
      if (spend) this.db.prepare("DELETE FROM partner_grants WHERE hash = ?").run(hash);
      const parsed = grantRow.parse(row);
      return { email: parsed.email, redirectUri: parsed.redirect_uri, challenge: parsed.challenge };
    })();
  }
}
