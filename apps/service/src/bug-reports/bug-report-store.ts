import { BUG_SHOT_MAX_BYTES } from "@quilmora/domain";
import type { Db } from "../db";

export const SHOT_KEEP_MS = 90 * 24 * 60 * 60 * 1000;
const HOUR_MS = 60 * 60 * 1000;
const MESSAGE_HEAD = 60;

export type ReportSource = "manual" | "auto";
export type SendKind = "manual" | "auto";

export interface NewReport {
  readonly source: ReportSource;
  readonly userId: string | null;
  readonly email: string;
  readonly message: string;
  readonly context: { readonly appVersion: string; readonly platform: string } & Record<string, unknown>;
  readonly log: string;
  readonly signature: string | null;
  readonly shot: Buffer | null;
}

interface ReportRow {
  id: number;
  source: ReportSource;
  created_at: number;
  updated_at: number;
  status: string;
  user_id: string | null;
  email: string;
  message: string;
  context: string;
  log: string;
  note: string;
  signature: string | null;
  hits: number;
  versions: string;
  platforms: string;
  has_shot: number;
}

/** A case as the development listing shows it. */
export interface ReportDetail {
  id: number;
  source: ReportSource;
  hits: number;
  createdAt: number;
  updatedAt: number;
  status: string;
  email: string;
  platform: string;
  appVersion: string;
  page: string;
  messageHead: string;
  hasShot: boolean;
  message: string;
  context: Record<string, unknown>;
  log: string;
  note: string;
  signature: string | null;
  userId: string | null;
  versions: string[];
  platforms: string[];
}

function stringOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function detailOf(row: ReportRow): ReportDetail {
  const context = JSON.parse(row.context) as Record<string, unknown>;
  return {
    id: row.id,
    source: row.source,
    hits: row.hits,
    createdAt: row.created_at,
    updatedAt: row.updated_at,
    status: row.status,
    email: row.email,
    platform: stringOf(context.platform),
    appVersion: stringOf(context.appVersion),
    page: stringOf(context.page),
    messageHead: row.message.slice(0, MESSAGE_HEAD),
    hasShot: row.has_shot === 1,
    message: row.message,
    context,
    log: row.log,
    note: row.note,
    signature: row.signature,
    userId: row.user_id,
    versions: JSON.parse(row.versions) as string[],
    platforms: JSON.parse(row.platforms) as string[],
  };
}

function withItem(listJson: string, item: string): string {
  const list = JSON.parse(listJson) as string[];
  return JSON.stringify(list.includes(item) ? list : [...list, item]);
}

/** Bug reports and the senders' recent sends. Every statement binds its values. */
export class BugReportStore {
  readonly #db: Db;

  constructor(db: Db) {
    this.#db = db;
  }

  /** Sends of this kind by this sender in the last hour. */
  recentSends(kind: SendKind, sender: string, now: number): number {
    const row = this.#db
      .prepare("SELECT COUNT(*) AS n FROM bug_report_sends WHERE kind = ? AND sender = ? AND at > ?")
      .get(kind, sender, now - HOUR_MS) as { n: number };
    return row.n;
  }

  noteSend(kind: SendKind, sender: string, now: number): void {
    this.#db.prepare("DELETE FROM bug_report_sends WHERE at <= ?").run(now - HOUR_MS);
    this.#db.prepare("INSERT INTO bug_report_sends (kind, sender, at) VALUES (?, ?, ?)").run(kind, sender, now);
  }

  /** Manual reports taken since `since`. */
  manualSince(since: number): number {
    const row = this.#db
      .prepare("SELECT COUNT(*) AS n FROM bug_reports WHERE source = 'manual' AND created_at >= ?")
      .get(since) as { n: number };
    return row.n;
  }

  add(report: NewReport, now: number): number {
    if (report.shot !== null && report.shot.length > BUG_SHOT_MAX_BYTES) throw new Error("screenshot too large");
    const result = this.#db
      .prepare(
        `INSERT INTO bug_reports
           (source, created_at, updated_at, user_id, email, message, context, log, signature, versions, platforms, shot)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      )
      .run(
        report.source,
        now,
        now,
        report.userId,
        report.email,
        report.message,
        JSON.stringify(report.context),
        report.log,
        report.signature,
        JSON.stringify([report.context.appVersion]),
        JSON.stringify([report.context.platform]),
        report.shot,
      );
    return Number(result.lastInsertRowid);
  }

  /**
   * An automatic report joins the case of the same signature, counting the hit and the version and platform it
   * came from; the newest text replaces the case's.
   */
  mergeAuto(report: NewReport, now: number): number {
    return this.#db.transaction(() => {
      const found =
        report.signature === null
          ? undefined
          : (this.#db
              .prepare(
                "SELECT id, versions, platforms FROM bug_reports WHERE source = 'auto' AND signature = ? ORDER BY id DESC LIMIT 1",
              )
              .get(report.signature) as { id: number; versions: string; platforms: string } | undefined);
      if (found === undefined) return this.add(report, now);
      this.#db
        .prepare(
          `UPDATE bug_reports SET hits = hits + 1, updated_at = ?, message = ?, context = ?, log = ?,
             versions = ?, platforms = ? WHERE id = ?`,
        )
        .run(
          now,
          report.message,
          JSON.stringify(report.context),
          report.log,
          withItem(found.versions, report.context.appVersion),
          withItem(found.platforms, report.context.platform),
          found.id,
        );
      return found.id;
    })();
  }

  /** Screenshots are kept for 90 days, as the report dialog promises. */
  dropOldShots(now: number): void {
    this.#db
      .prepare("UPDATE bug_reports SET shot = NULL WHERE shot IS NOT NULL AND created_at <= ?")
      .run(now - SHOT_KEEP_MS);
  }

  /** Every case, newest first. */
  list(): ReportDetail[] {
    const rows = this.#db
      .prepare(
        `SELECT id, source, created_at, updated_at, status, user_id, email, message, context, log, note, signature,
           hits, versions, platforms, shot IS NOT NULL AS has_shot FROM bug_reports ORDER BY id DESC`,
      )
      .all() as ReportRow[];
    return rows.map(detailOf);
  }

  shot(id: number): Buffer | null {
    const row = this.#db.prepare("SELECT shot FROM bug_reports WHERE id = ?").get(id) as
      { shot: Buffer | null } | undefined;
    return row?.shot ?? null;
  }
}
