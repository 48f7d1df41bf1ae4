import { ADMIN_AUDIT_PAGE } from "@quilmora/domain";
import type { Db } from "../db";

export interface AuditEntry {
  readonly actor: string;
  readonly action: string;
  readonly target: string;
  readonly reason: string;
  readonly data?: Record<string, unknown>;
}

export interface AuditRow {
  id: number;
  at: number;
  actor: string;
  action: string;
  target: string;
  reason: string;
  data: Record<string, unknown>;
}

interface RawRow {
  id: number;
  at: number;
  actor: string;
  action: string;
  target: string;
  reason: string;
  data: string;
}

const COLUMNS = "id, at, actor, action, target, reason, data";

function toRow(raw: RawRow): AuditRow {
  return { ...raw, data: JSON.parse(raw.data) as Record<string, unknown> };
}

/** A LIKE pattern that finds the text anywhere, its own "%" and "_" taken literally. */
export function containsPattern(text: string): string {
  return `%${text.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
}

/**
 * The audit log. The table refuses UPDATE and DELETE by trigger, so this class only appends and reads; callers
 * append inside the transaction of the change they record, so a change and its row stand or fall together.
 */
export class AuditLog {
  readonly #insert;
  readonly #newest;
  readonly #search;
  readonly #about;

  constructor(db: Db) {
    this.#insert = db.prepare(
      "INSERT INTO audit_log (at, actor, action, target, reason, data) VALUES (@at, @actor, @action, @target, @reason, @data)",
    );
    this.#newest = db.prepare(
      `SELECT ${COLUMNS} FROM audit_log WHERE id < @before ORDER BY id DESC LIMIT ${ADMIN_AUDIT_PAGE}`,
    );
    this.#search = db.prepare(
      `SELECT ${COLUMNS} FROM audit_log
       WHERE id < @before
         AND (actor LIKE @pattern ESCAPE '\\' OR action LIKE @pattern ESCAPE '\\' OR target LIKE @pattern ESCAPE '\\')
       ORDER BY id DESC LIMIT ${ADMIN_AUDIT_PAGE}`,
    );
    this.#about = db.prepare(`SELECT ${COLUMNS} FROM audit_log WHERE target = ? ORDER BY id DESC LIMIT 200`);
  }

  append(entry: AuditEntry, now: number): void {
    this.#insert.run({
      at: now,
      actor: entry.actor,
      action: entry.action,
      target: entry.target,
      reason: entry.reason,
      data: JSON.stringify(entry.data ?? {}),
    });
  }

  /** Newest first, older than the id `before` when given, matching the search in actor, action or target. */
  list(search: string, before: number | undefined): AuditRow[] {
    const params = { before: before ?? Number.MAX_SAFE_INTEGER };
    const rows =
      search === "" ? this.#newest.all(params) : this.#search.all({ ...params, pattern: containsPattern(search) });
    return (rows as RawRow[]).map(toRow);
  }

  about(target: string): AuditRow[] {
    return (this.#about.all(target) as RawRow[]).map(toRow);
  }
}
