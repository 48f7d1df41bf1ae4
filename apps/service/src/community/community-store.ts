import {
  MINE_ITEMS_MAX,
  type AuthorProfile,
  type AuthorProfileInput,
  type CommunityGroup,
  type CommunityLayout,
  type CommunityStatus,
  type MineStats,
  type ReportCategory,
} from "@quilmora/domain";
import { randomBytes } from "node:crypto";
import type { Statement } from "better-sqlite3";
import type { Db } from "../db";
import type { PreviewType } from "./preview-image";

const WEEK_MS = 7 * 24 * 60 * 60 * 1000;
/** Slugs are tried with "-2", "-3"… after the name's own; past this many the name's slug gets a random tail. */
const SLUG_TRIES = 50;

export interface NearDuplicate {
  readonly id: string;
  readonly name: string;
  readonly similarity: number;
  readonly builtin: boolean;
}

export interface NewShare {
  readonly userId: string;
  readonly clientRef: string;
  readonly name: string;
  readonly group: CommunityGroup;
  readonly kind: "page" | "spread";
  readonly photoCount: number;
  readonly aspect: number;
  readonly author: string;
  readonly anonymous: boolean;
  /** The layout as stored and served, given its community id by `add`. */
  readonly layout: (id: string) => unknown;
  readonly geometryKey: string;
  readonly preview: Buffer;
  readonly previewType: PreviewType;
  readonly nearDup: NearDuplicate | null;
}

export interface ListQuery {
  readonly group?: CommunityGroup | undefined;
  readonly kind?: "page" | "spread" | undefined;
  readonly photos?: number | undefined;
  readonly sort: "popular" | "new";
  /** The position after which the page starts, as read from a cursor. */
  readonly after?: ListPosition | undefined;
  readonly limit: number;
}

export interface ListPosition {
  readonly uses: number;
  readonly createdAt: number;
  readonly id: string;
}

/** An approved layout whose composition a new share is compared with. */
export interface ApprovedShape {
  readonly id: string;
  readonly name: string;
  readonly layout: string;
}

export interface PublicAuthor {
  readonly profile: AuthorProfile;
  readonly layouts: readonly CommunityLayout[];
}

interface EntryRow {
  id: string;
  name: string;
  group_name: string;
  kind: "page" | "spread";
  photo_count: number;
  aspect: number;
  author: string;
  slug: string | null;
  uses: number;
  created_at: number;
}

interface ProfileRow {
  user_id: string;
  display_name: string;
  website: string;
  facebook: string;
  public: number;
  slug: string;
}

/** A library entry: an author with a public page is shown by the page's name, unless the share was anonymous. */
const ENTRY_COLUMNS = `
  l.id, l.name, l.group_name, l.kind, l.photo_count, l.aspect, l.uses, l.created_at,
  CASE WHEN l.anonymous = 0 AND p.public = 1 THEN p.display_name ELSE l.author END AS author,
  CASE WHEN l.anonymous = 0 AND p.public = 1 THEN p.slug END AS slug`;
const ENTRY_FROM = "community_layouts l LEFT JOIN author_profiles p ON p.user_id = l.user_id";

function toEntry(row: EntryRow): CommunityLayout {
  return {
    id: row.id,
    name: row.name,
    group: row.group_name as CommunityGroup,
    kind: row.kind,
    photoCount: row.photo_count,
    aspect: row.aspect,
    author: row.author,
    ...(row.slug === null ? {} : { authorSlug: row.slug }),
    uses: row.uses,
    createdAt: row.created_at,
  };
}

function toProfile(row: ProfileRow): AuthorProfile {
  return {
    displayName: row.display_name,
    website: row.website,
    facebook: row.facebook,
    public: row.public === 1,
    slug: row.slug,
  };
}

/**
 * Shared layouts, their uses and reports, the share attempts the rate limit counts, and author profiles. Every
 * statement binds its values; the only text put into SQL is chosen among fixed clauses.
 */
export class CommunityStore {
  readonly #db: Db;
  readonly #attempts;
  readonly #addAttempt;
  readonly #dropAttempts;
  readonly #sharesSince;
  readonly #pending;
  readonly #pendingRef;
  readonly #approvedByKey;
  readonly #approvedOfKind;
  readonly #insert;
  readonly #layout;
  readonly #preview;
  readonly #isApproved;
  readonly #addUse;
  readonly #countUse;
  readonly #addReport;
  readonly #mineItems;
  readonly #mineTotals;
  readonly #mineUses;
  readonly #review;
  readonly #profile;
  readonly #slugTaken;
  readonly #insertProfile;
  readonly #updateProfile;
  readonly #publicProfile;
  readonly #authorLayouts;
  /** List statements by their text: a handful of filter combinations. */
  readonly #lists = new Map<string, Statement>();

  constructor(db: Db) {
    this.#db = db;
    this.#attempts = db.prepare(
      "SELECT at FROM community_share_attempts WHERE user_id = ? AND at > ? ORDER BY at DESC",
    );
    this.#addAttempt = db.prepare("INSERT INTO community_share_attempts (user_id, at) VALUES (?, ?)");
    this.#dropAttempts = db.prepare("DELETE FROM community_share_attempts WHERE user_id = ? AND at <= ?");
    this.#sharesSince = db.prepare("SELECT COUNT(*) AS n FROM community_layouts WHERE user_id = ? AND created_at > ?");
    this.#pending = db.prepare("SELECT COUNT(*) AS n FROM community_layouts WHERE user_id = ? AND status = 'pending'");
    this.#pendingRef = db.prepare(
      "SELECT 1 FROM community_layouts WHERE user_id = ? AND client_ref = ? AND status = 'pending' LIMIT 1",
    );
    this.#approvedByKey = db.prepare(
      "SELECT id, name FROM community_layouts WHERE geometry_key = ? AND status = 'approved' LIMIT 1",
    );
    this.#approvedOfKind = db.prepare(
      "SELECT id, name, layout FROM community_layouts WHERE kind = ? AND status = 'approved'",
    );
    this.#insert = db.prepare(
      `INSERT INTO community_layouts (id, user_id, client_ref, name, group_name, kind, photo_count, aspect, author,
         anonymous, layout, geometry_key, preview, preview_type, near_dup, own_work_at, created_at)
       VALUES (@id, @userId, @clientRef, @name, @group, @kind, @photoCount, @aspect, @author,
         @anonymous, @layout, @geometryKey, @preview, @previewType, @nearDup, @now, @now)`,
    );
    this.#layout = db.prepare("SELECT layout FROM community_layouts WHERE id = ? AND status = 'approved'");
    this.#preview = db.prepare(
      "SELECT preview, preview_type FROM community_layouts WHERE id = ? AND status = 'approved'",
    );
    this.#isApproved = db.prepare("SELECT 1 FROM community_layouts WHERE id = ? AND status = 'approved'");
    this.#addUse = db.prepare("INSERT OR IGNORE INTO community_uses (layout_id, user_id, at) VALUES (?, ?, ?)");
    this.#countUse = db.prepare("UPDATE community_layouts SET uses = uses + 1 WHERE id = ?");
    this.#addReport = db.prepare(
      `INSERT OR IGNORE INTO community_reports (layout_id, user_id, category, note, at)
       VALUES (@id, @userId, @category, @note, @now)`,
    );
    // The author's own uses are not counted as uses of their work.
    this.#mineItems = db.prepare(
      `SELECT l.id, l.client_ref, l.name, l.status, l.reason, l.created_at,
         (SELECT COUNT(*) FROM community_uses u WHERE u.layout_id = l.id AND u.user_id <> l.user_id) AS uses,
         (SELECT COUNT(*) FROM community_uses u
          WHERE u.layout_id = l.id AND u.user_id <> l.user_id AND u.at > @weekAgo) AS week
       FROM community_layouts l WHERE l.user_id = @userId
       ORDER BY l.created_at DESC, l.rowid DESC LIMIT ${MINE_ITEMS_MAX}`,
    );
    this.#mineTotals = db.prepare(
      `SELECT COUNT(*) AS templates, COALESCE(SUM(status = 'approved'), 0) AS approved,
         COALESCE(SUM(status = 'pending'), 0) AS pending
       FROM community_layouts WHERE user_id = ?`,
    );
    this.#mineUses = db.prepare(
      `SELECT COUNT(*) AS n FROM community_uses u JOIN community_layouts l ON l.id = u.layout_id
       WHERE l.user_id = ? AND u.user_id <> l.user_id`,
    );
    this.#review = db.prepare("UPDATE community_layouts SET status = ?, reason = ?, reviewed_at = ? WHERE id = ?");
    this.#profile = db.prepare(
      "SELECT user_id, display_name, website, facebook, public, slug FROM author_profiles WHERE user_id = ?",
    );
    this.#slugTaken = db.prepare("SELECT 1 FROM author_profiles WHERE slug = ?");
    this.#insertProfile = db.prepare(
      `INSERT INTO author_profiles (user_id, display_name, website, facebook, public, slug, updated_at)
       VALUES (@userId, @displayName, @website, @facebook, @public, @slug, @now)`,
    );
    this.#updateProfile = db.prepare(
      `UPDATE author_profiles SET display_name = @displayName, website = @website, facebook = @facebook,
         public = @public, updated_at = @now WHERE user_id = @userId`,
    );
    this.#publicProfile = db.prepare(
      `SELECT user_id, display_name, website, facebook, public, slug FROM author_profiles
       WHERE slug = ? AND public = 1`,
    );
    this.#authorLayouts = db.prepare(
      `SELECT ${ENTRY_COLUMNS} FROM ${ENTRY_FROM}
       WHERE l.user_id = ? AND l.status = 'approved' AND l.anonymous = 0
       ORDER BY l.created_at DESC, l.id DESC LIMIT 200`,
    );
  }

  /** Share attempts of the account after `since`, newest first. */
  attemptsSince(userId: string, since: number): number[] {
    return (this.#attempts.all(userId, since) as { at: number }[]).map((row) => row.at);
  }

  /** Records an attempt and forgets the account's attempts at or before `forgetUntil`. */
  recordAttempt(userId: string, now: number, forgetUntil: number): void {
    this.#dropAttempts.run(userId, forgetUntil);
    this.#addAttempt.run(userId, now);
  }

  sharesSince(userId: string, since: number): number {
    return (this.#sharesSince.get(userId, since) as { n: number }).n;
  }

  pendingCount(userId: string): number {
    return (this.#pending.get(userId) as { n: number }).n;
  }

  hasPending(userId: string, clientRef: string): boolean {
    return this.#pendingRef.get(userId, clientRef) !== undefined;
  }

  approvedWithKey(geometryKey: string): { id: string; name: string } | undefined {
    return this.#approvedByKey.get(geometryKey) as { id: string; name: string } | undefined;
  }

  approvedOfKind(kind: "page" | "spread"): ApprovedShape[] {
    return this.#approvedOfKind.all(kind) as ApprovedShape[];
  }

  /** Stores a pending share; its id is new. */
  add(share: NewShare, now: number): string {
    const id = randomBytes(8).toString("hex");
    this.#insert.run({
      id,
      userId: share.userId,
      clientRef: share.clientRef,
      name: share.name,
      group: share.group,
      kind: share.kind,
      photoCount: share.photoCount,
      aspect: share.aspect,
      author: share.author,
      anonymous: share.anonymous ? 1 : 0,
      layout: JSON.stringify(share.layout(id)),
      geometryKey: share.geometryKey,
      preview: share.preview,
      previewType: share.previewType,
      nearDup: share.nearDup === null ? null : JSON.stringify(share.nearDup),
      now,
    });
    return id;
  }

  /** A page of approved layouts; one row more than the limit is read to learn whether another page follows. */
  list(query: ListQuery): CommunityLayout[] {
    const where = ["l.status = 'approved'"];
    const params: Record<string, unknown> = { limit: query.limit };
    if (query.group !== undefined) {
      where.push("l.group_name = @group");
      params.group = query.group;
    }
    if (query.kind !== undefined) {
      where.push("l.kind = @kind");
      params.kind = query.kind;
    }
    if (query.photos !== undefined) {
      where.push("l.photo_count >= @photos");
      params.photos = query.photos;
    }
    const popular = query.sort === "popular";
    if (query.after !== undefined) {
      where.push(
        popular
          ? "(l.uses, l.created_at, l.id) < (@uses, @createdAt, @id)"
          : "(l.created_at, l.id) < (@createdAt, @id)",
      );
      Object.assign(params, query.after);
    }
    const order = popular ? "l.uses DESC, l.created_at DESC, l.id DESC" : "l.created_at DESC, l.id DESC";
    const sql = `SELECT ${ENTRY_COLUMNS} FROM ${ENTRY_FROM} WHERE ${where.join(" AND ")} ORDER BY ${order} LIMIT @limit`;
    let statement = this.#lists.get(sql);
    if (statement === undefined) {
      statement = this.#db.prepare(sql);
      this.#lists.set(sql, statement);
    }
    return (statement.all(params) as EntryRow[]).map(toEntry);
  }

  /** The stored layout of an approved share, as JSON text. */
  approvedLayout(id: string): string | undefined {
    return (this.#layout.get(id) as { layout: string } | undefined)?.layout;
  }

  approvedPreview(id: string): { bytes: Buffer; type: PreviewType } | undefined {
    const row = this.#preview.get(id) as { preview: Buffer; preview_type: PreviewType } | undefined;
    return row && { bytes: row.preview, type: row.preview_type };
  }

  /** Counts the account's use of an approved layout once; false when there is no such layout. */
  use(layoutId: string, userId: string, now: number): boolean {
    return this.#db.transaction(() => {
      if (this.#isApproved.get(layoutId) === undefined) return false;
      if (this.#addUse.run(layoutId, userId, now).changes === 1) this.#countUse.run(layoutId);
      return true;
    })();
  }

  report(
    layoutId: string,
    userId: string,
    category: ReportCategory,
    note: string,
    now: number,
  ): "ok" | "not_found" | "already_reported" {
    return this.#db.transaction(() => {
      if (this.#isApproved.get(layoutId) === undefined) return "not_found";
      const added = this.#addReport.run({ id: layoutId, userId, category, note, now });
      return added.changes === 1 ? "ok" : "already_reported";
    })();
  }

  mine(userId: string, now: number): MineStats {
    return this.#db.transaction(() => {
      const items = (
        this.#mineItems.all({ userId, weekAgo: now - WEEK_MS }) as {
          id: string;
          client_ref: string;
          name: string;
          status: CommunityStatus;
          reason: string;
          created_at: number;
          uses: number;
          week: number;
        }[]
      ).map((row) => ({
        id: row.id,
        clientRef: row.client_ref,
        name: row.name,
        status: row.status,
        reason: row.reason,
        createdAt: row.created_at,
        uses: row.uses,
        usesLast7Days: row.week,
      }));
      const totals = this.#mineTotals.get(userId) as { templates: number; approved: number; pending: number };
      const uses = (this.#mineUses.get(userId) as { n: number }).n;
      return { items, totals: { ...totals, uses } };
    })();
  }

  /** A moderator's decision; false when there is no such share. */
  review(id: string, status: CommunityStatus, reason: string, now: number): boolean {
    return this.#review.run(status, reason, now, id).changes === 1;
  }

  profile(userId: string): AuthorProfile | undefined {
    const row = this.#profile.get(userId) as ProfileRow | undefined;
    return row && toProfile(row);
  }

  /**
   * Writes the account's profile. Its slug is made from `nameSlug` on the first save and kept from then on,
   * whatever the name becomes; no two profiles share one.
   */
  saveProfile(userId: string, input: AuthorProfileInput, nameSlug: string, now: number): AuthorProfile {
    return this.#db.transaction(() => {
      const values = {
        userId,
        displayName: input.displayName,
        website: input.website,
        facebook: input.facebook,
        public: input.public ? 1 : 0,
        now,
      };
      const existing = this.profile(userId);
      if (existing === undefined) this.#insertProfile.run({ ...values, slug: this.#freeSlug(nameSlug) });
      else this.#updateProfile.run(values);
      const saved = this.profile(userId);
      if (saved === undefined) throw new Error("the profile just written is missing");
      return saved;
    })();
  }

  /** A public profile with its approved, signed layouts; undefined when no public profile has the slug. */
  publicAuthor(slug: string): PublicAuthor | undefined {
    return this.#db.transaction(() => {
      const row = this.#publicProfile.get(slug) as ProfileRow | undefined;
      if (row === undefined) return undefined;
      const layouts = (this.#authorLayouts.all(row.user_id) as EntryRow[]).map(toEntry);
      return { profile: toProfile(row), layouts };
    })();
  }

  #freeSlug(base: string): string {
    for (let n = 1; n <= SLUG_TRIES; n += 1) {
      const slug = n === 1 ? base : `${base}-${n}`;
      if (this.#slugTaken.get(slug) === undefined) return slug;
    }
    return `${base}-${randomBytes(4).toString("hex")}`;
  }
}
