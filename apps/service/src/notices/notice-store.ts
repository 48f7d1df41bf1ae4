import { NOTICE_GUEST_MAX, NOTICE_LIST_MAX } from "@quilmora/domain";
import type { Db } from "../db";
import type { NoticeAudience } from "./notice-schemas";

const DAY_MS = 24 * 60 * 60 * 1000;
/** Accounts whose pulse is kept at most; past it the kept pulses are dropped and read afresh. */
const KEPT_PULSES_MAX = 10_000;

export interface NewNotice {
  readonly title: string;
  readonly body: string;
  readonly linkUrl: string | null;
  readonly linkLabel: string | null;
  readonly forGuests: boolean;
  readonly expiresAt: number | null;
  readonly createdBy: string;
}

/** A notice as the page receives it. */
export interface NoticeItem {
  id: number;
  title: string;
  body: string;
  linkUrl: string | null;
  linkLabel: string | null;
  createdAt: number;
  bugId: number | null;
  read: boolean;
}

export type PublicNoticeItem = Omit<NoticeItem, "bugId" | "read">;

export interface Pulse {
  readonly unread: number;
  readonly latestId: number;
}

/**
 * When kept pulses were read: the database's change counts then (this connection's and other connections') and
 * the span of time in which no notice ran out.
 */
interface PulseStamp {
  changes: number;
  version: number;
  from: number;
  until: number;
}

interface NoticeRow {
  id: number;
  title: string;
  body: string;
  link_url: string | null;
  link_label: string | null;
  created_at: number;
  bug_id: number | null;
  read: number;
}

const UNEXPIRED = "(n.expires_at IS NULL OR n.expires_at > @now)";

/** The viewer's newest notices: the list, its unread count and the pulse are all read over this one set. */
const VIEWER_NOTICES = `
  SELECT n.id, n.title, n.body, n.link_url, n.link_label, n.created_at, n.bug_id, r.read_at IS NOT NULL AS read
  FROM notice_recipients r JOIN notices n ON n.id = r.notice_id
  WHERE r.user_id = @user AND ${UNEXPIRED}
  ORDER BY r.notice_id DESC LIMIT ${NOTICE_LIST_MAX}`;

/**
 * Notices and who receives them. Recipients are fixed when a notice is sent: accounts made or signed in later do
 * not receive it. Every statement binds its values.
 */
export class NoticeStore {
  readonly #db: Db;
  readonly #insert;
  readonly #toEmails;
  readonly #toFiltered;
  readonly #toAccount;
  readonly #viewerNotices;
  readonly #pulse;
  readonly #changeStamp;
  readonly #nextExpiry;
  /** Pulses by account, valid while nothing in the database changed and no notice ran out since `#pulseStamp`. */
  readonly #pulses = new Map<string, Pulse>();
  #pulseStamp: PulseStamp = { changes: -1, version: -1, from: 0, until: 0 };
  readonly #publicNotices;
  readonly #markRead;
  readonly #reporter;

  constructor(db: Db) {
    this.#db = db;
    this.#insert = db.prepare(
      `INSERT INTO notices
         (title, body, link_url, link_label, bug_id, audience, for_guests, created_by, created_at, expires_at)
       VALUES (@title, @body, @linkUrl, @linkLabel, @bugId, @audience, @forGuests, @createdBy, @now, @expiresAt)`,
    );
    // Locked accounts never receive notices, whatever the audience.
    this.#toEmails = db.prepare(
      `INSERT INTO notice_recipients (user_id, notice_id)
       SELECT id, @notice FROM users
       WHERE locked_at IS NULL AND email IN (SELECT value FROM json_each(@emails))`,
    );
    this.#toFiltered = db.prepare(
      `INSERT INTO notice_recipients (user_id, notice_id)
       SELECT id, @notice FROM users
       WHERE locked_at IS NULL
         AND (@from IS NULL OR created_at >= @from)
         AND (@to IS NULL OR created_at <= @to)
         AND (@activeSince IS NULL OR last_login_at >= @activeSince)`,
    );
    this.#toAccount = db.prepare(
      `INSERT INTO notice_recipients (user_id, notice_id)
       SELECT id, @notice FROM users WHERE id = @user AND locked_at IS NULL`,
    );
    this.#viewerNotices = db.prepare(VIEWER_NOTICES);
    this.#pulse = db.prepare(
      `SELECT COUNT(*) - SUM(read) AS unread, COALESCE(MAX(id), 0) AS latestId FROM (${VIEWER_NOTICES})`,
    );
    // total_changes() counts every row this connection wrote (cascades too), data_version every commit of others.
    this.#changeStamp = db.prepare(
      "SELECT total_changes() AS changes, data_version AS version FROM pragma_data_version",
    );
    this.#nextExpiry = db.prepare("SELECT MIN(expires_at) AS at FROM notices WHERE expires_at > @now");
    this.#publicNotices = db.prepare(
      `SELECT n.id, n.title, n.body, n.link_url, n.link_label, n.created_at FROM notices n
       WHERE n.for_guests = 1 AND ${UNEXPIRED}
       ORDER BY n.id DESC LIMIT ${NOTICE_GUEST_MAX}`,
    );
    this.#markRead = db.prepare(
      `UPDATE notice_recipients SET read_at = @now
       WHERE user_id = @user AND read_at IS NULL AND notice_id IN (SELECT value FROM json_each(@ids))`,
    );
    this.#reporter = db.prepare("SELECT user_id FROM bug_reports WHERE id = ?");
  }

  /** Stores the notice and fixes its recipients by the audience: an address list wins over every filter. */
  send(notice: NewNotice, audience: NoticeAudience, now: number): { id: number; recipients: number } {
    const { emails, ...filters } = audience;
    const stored = emails === undefined ? filters : { ...filters, emailCount: emails.length };
    return this.#db.transaction(() => {
      const id = this.#add(notice, null, JSON.stringify(stored), now);
      const added =
        emails === undefined
          ? this.#toFiltered.run({
              notice: id,
              from: audience.signedFrom ?? null,
              to: audience.signedTo ?? null,
              activeSince: audience.activeDays === undefined ? null : now - audience.activeDays * DAY_MS,
            })
          : this.#toEmails.run({ notice: id, emails: JSON.stringify(emails) });
      return { id, recipients: added.changes };
    })();
  }

  /**
   * The reporter of a bug report: `found` false for no such report, `userId` null for a report sent without an
   * account (nobody to answer).
   */
  reporterOf(bugId: number): { found: boolean; userId: string | null } {
    const row = this.#reporter.get(bugId) as { user_id: string | null } | undefined;
    return { found: row !== undefined, userId: row?.user_id ?? null };
  }

  /** A reply to a bug report, for its reporter's account only. */
  reply(bugId: number, userId: string, notice: NewNotice, now: number): { id: number; recipients: number } {
    return this.#db.transaction(() => {
      const id = this.#add(notice, bugId, JSON.stringify({ kind: "all" }), now);
      return { id, recipients: this.#toAccount.run({ notice: id, user: userId }).changes };
    })();
  }

  /** The newest unexpired notices of the account, and how many of them are unread. */
  list(userId: string, now: number): { items: NoticeItem[]; unread: number } {
    const items = (this.#viewerNotices.all({ user: userId, now }) as NoticeRow[]).map((row) => ({
      id: row.id,
      title: row.title,
      body: row.body,
      linkUrl: row.link_url,
      linkLabel: row.link_label,
      createdAt: row.created_at,
      bugId: row.bug_id,
      read: row.read === 1,
    }));
    return { items, unread: items.filter((item) => !item.read).length };
  }

  /**
   * The unread count and newest id of the account's list. Pages poll it, so it is kept between polls until the
   * database changes or a notice runs out. Read inside a transaction for a consistent answer; outside one it stays
   * exact, as the change counts are read before the notices.
   */
  pulse(userId: string, now: number): Pulse {
    const stamp = this.#changeStamp.get() as { changes: number; version: number };
    const kept = this.#pulseStamp;
    if (
      stamp.changes !== kept.changes ||
      stamp.version !== kept.version ||
      now < kept.from ||
      now >= kept.until ||
      this.#pulses.size >= KEPT_PULSES_MAX
    ) {
      this.#pulses.clear();
      const next = this.#nextExpiry.get({ now }) as { at: number | null };
      this.#pulseStamp = { ...stamp, from: now, until: next.at ?? Infinity };
    }
    let pulse = this.#pulses.get(userId);
    if (pulse === undefined) {
      const row = this.#pulse.get({ user: userId, now }) as { unread: number | null; latestId: number };
      pulse = { unread: row.unread ?? 0, latestId: row.latestId };
      this.#pulses.set(userId, pulse);
    }
    return pulse;
  }

  publicList(now: number): PublicNoticeItem[] {
    return (this.#publicNotices.all({ now }) as Omit<NoticeRow, "bug_id" | "read">[]).map((row) => ({
      id: row.id,
      title: row.title,
      body: row.body,
      linkUrl: row.link_url,
      linkLabel: row.link_label,
      createdAt: row.created_at,
    }));
  }

  /** Ids not addressed to the account are ignored. */
  markRead(userId: string, ids: readonly number[], now: number): void {
    this.#markRead.run({ user: userId, ids: JSON.stringify(ids), now });
  }

  #add(notice: NewNotice, bugId: number | null, audience: string, now: number): number {
    const result = this.#insert.run({
      title: notice.title,
      body: notice.body,
      linkUrl: notice.linkUrl,
      linkLabel: notice.linkLabel,
      bugId,
      audience,
      forGuests: notice.forGuests ? 1 : 0,
      createdBy: notice.createdBy,
      now,
      expiresAt: notice.expiresAt,
    });
    return Number(result.lastInsertRowid);
  }
}
