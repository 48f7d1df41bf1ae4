import { createHash, randomBytes } from "node:crypto";
import { readFileSync } from "node:fs";
import { z } from "zod";
import { printerSchema, type Printer, type PrinterPhotoKind, type PrinterStatus } from "@quilmora/domain";
import type { Db } from "../db";

export const PRINTER_STATUSES = ["unverified", "pending", "verified", "hidden"] as const satisfies PrinterStatus[];
/** Photographers see these; "pending" and "hidden" labs stay on the service. */
const SHOWN = ["unverified", "verified"] as const;

/** A lab as stored: every shown field but its status and photos, which live in their own columns and rows. */
export type PrinterRecord = Omit<Printer, "status" | "photos">;
const recordSchema = printerSchema.omit({ status: true, photos: true });

const seedSchema = z.object({
  printers: z.array(recordSchema.extend({ status: z.enum(PRINTER_STATUSES) })),
});

export const SEED_FILE = new URL("./seed-printers.json", import.meta.url);

export interface NewApplication {
  id: string;
  record: PrinterRecord;
  application: unknown;
  email: string;
  photos: readonly { kind: PrinterPhotoKind; bytes: Buffer }[];
}

const listedRow = z.object({ id: z.string(), status: z.enum(SHOWN), record: z.string() });
const photoRow = z.object({ printer_id: z.string(), n: z.number(), kind: z.string() });
const countRow = z.object({ n: z.number() });

// The confirmation token has 256 random bits: a plain SHA-256 is enough to keep a copy of the database from
// confirming anything.
const tokenHash = (token: string) => createHash("sha256").update(token).digest();

/** The directory of labs, their photos, and the confirmations of labs that signed up themselves. */
export class PrinterStore {
  constructor(private readonly db: Db) {}

  /** Fills the directory from the file the first time the service starts; later starts leave it as it is. */
  seedOnce(file: URL, now: number): void {
    this.db.transaction(() => {
      const seeded = this.db.prepare("INSERT OR IGNORE INTO seeds (name, at) VALUES ('printers', ?)").run(now);
      if (seeded.changes === 0) return;
      const insert = this.db.prepare(
        "INSERT OR IGNORE INTO printers (id, status, record, email, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
      );
      for (const { status, ...record } of seedSchema.parse(JSON.parse(readFileSync(file, "utf8"))).printers) {
        insert.run(record.id, status, JSON.stringify(record), record.email, now, now);
      }
    })();
  }

  /** The labs photographers may see, with the addresses of their photos. */
  listed(): Printer[] {
    const photos = new Map<string, { kind: PrinterPhotoKind; url: string }[]>();
    const photoRows = this.db
      .prepare(
        `SELECT p.printer_id, p.n, p.kind FROM printer_photos p JOIN printers l ON l.id = p.printer_id
         WHERE l.status IN ('unverified', 'verified') ORDER BY p.printer_id, p.n`,
      )
      .all();
    for (const raw of photoRows) {
      const row = photoRow.parse(raw);
      const kind = row.kind as PrinterPhotoKind;
      const list = photos.get(row.printer_id) ?? [];
      list.push({ kind, url: `/api/printers/${encodeURIComponent(row.printer_id)}/photos/${row.n}` });
      photos.set(row.printer_id, list);
    }
    const printers: Printer[] = [];
    const rows = this.db
      .prepare("SELECT id, status, record FROM printers WHERE status IN ('unverified', 'verified') ORDER BY id")
      .all();
    for (const raw of rows) {
      const row = listedRow.parse(raw);
      // A record that no longer meets the directory's limits is left out rather than sent broken.
      const printer = printerSchema.safeParse({
        ...(JSON.parse(row.record) as object),
        id: row.id,
        status: row.status,
        photos: photos.get(row.id) ?? [],
      });
      if (printer.success) printers.push(printer.data);
    }
    return printers;
  }

  /** A listed lab's photo, or undefined (also for a pending or hidden lab's). */
  photo(printerId: string, n: number): Buffer | undefined {
    const row = this.db
      .prepare(
        `SELECT p.bytes FROM printer_photos p JOIN printers l ON l.id = p.printer_id
         WHERE p.printer_id = ? AND p.n = ? AND l.status IN ('unverified', 'verified')`,
      )
      .get(printerId, n) as { bytes: Buffer } | undefined;
    return row?.bytes;
  }

  /** Applications for the address within the window, whatever became of them. */
  applicationsSince(email: string, since: number): number {
    return countRow.parse(
      this.db
        .prepare("SELECT count(*) AS n FROM printers WHERE email = ? AND created_at > ? AND application IS NOT NULL")
        .get(email, since),
    ).n;
  }

  /** Stores an application as a pending lab and returns the token that confirms its order address. */
  addApplication(entry: NewApplication, now: number, tokenLifetimeMs: number): string {
    this.db
      .prepare(
        `INSERT INTO printers (id, status, record, application, email, created_at, updated_at)
         VALUES (?, 'pending', ?, ?, ?, ?, ?)`,
      )
      .run(entry.id, JSON.stringify(entry.record), JSON.stringify(entry.application), entry.email, now, now);
    const photo = this.db.prepare("INSERT INTO printer_photos (printer_id, n, kind, bytes) VALUES (?, ?, ?, ?)");
    entry.photos.forEach((item, index) => photo.run(entry.id, index + 1, item.kind, item.bytes));
    const token = randomBytes(32).toString("base64url");
    this.db
      .prepare("INSERT INTO printer_confirmations (token_hash, printer_id, expires_at) VALUES (?, ?, ?)")
      .run(tokenHash(token), entry.id, now + tokenLifetimeMs);
    return token;
  }

  /** Spends a confirmation token: true when it was live, and the lab's address counts as confirmed. */
  confirm(token: string, now: number): boolean {
    return this.db.transaction(() => {
      this.db.prepare("DELETE FROM printer_confirmations WHERE expires_at <= ?").run(now);
      const row = this.db
        .prepare("DELETE FROM printer_confirmations WHERE token_hash = ? RETURNING printer_id")
        .get(tokenHash(token)) as { printer_id: string } | undefined;
      if (row === undefined) return false;
      this.db
        .prepare("UPDATE printers SET email_confirmed_at = ?, updated_at = ? WHERE id = ?")
        .run(now, now, row.printer_id);
      return true;
    })();
  }

  /** A moderator's decision. A lab that signed up itself is approved only once its address was confirmed. */
  setStatus(id: string, status: PrinterStatus, now: number): "ok" | "not_found" | "unconfirmed" {
    const row = this.db
      .prepare("SELECT application IS NOT NULL AS applied, email_confirmed_at FROM printers WHERE id = ?")
      .get(id) as { applied: number; email_confirmed_at: number | null } | undefined;
    if (row === undefined) return "not_found";
    if (status === "verified" && row.applied === 1 && row.email_confirmed_at === null) return "unconfirmed";
    this.db.prepare("UPDATE printers SET status = ?, updated_at = ? WHERE id = ?").run(status, now, id);
    return "ok";
  }
}
