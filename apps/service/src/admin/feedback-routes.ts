import {
  BUG_STATUSES,
  metricDay,
  noticeAudienceSchema,
  noticeComposeSchema,
  noticeReplySchema,
  type NoticeAudience,
} from "@quilmora/domain";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { BugReportStore } from "../bug-reports/bug-report-store";
import { jsonObjectBody } from "../http/body";
import { fail } from "../http/replies";
import { NoticeStore } from "../notices/notice-store";
import { requireAdmin, type AdminDeps } from "./admin-guard";

/** Cases per page of the bug list, as the console pages them. */
export const BUG_PAGE_SIZE = 30;
export const BUG_NOTE_MAX = 2000;
/** Room for a notice with 2,000 addresses of 200 characters. */
export const NOTICE_BODY_LIMIT = 1024 * 1024;
const NOTICE_LIST_MAX = 200;
const BUG_GROUPS_MAX = 200;
const MESSAGE_HEAD = 60;
const DAY_MS = 24 * 60 * 60 * 1000;
const FUNNEL = ["album_created", "photos_added", "auto_layout", "editor_opened", "export_done"] as const;
const TOP_KEYS = [
  "layout_replaced.from",
  "error_shown.code",
  "auto_layout.style",
  "export_done.goal",
  "album_created.source",
] as const;
const TOP_MAX = 20;

const source = z.enum(["manual", "auto"]);
const bugListQuery = z.object({
  status: z.enum([...BUG_STATUSES, "all"]).default("all"),
  page: z
    .string()
    .regex(/^[1-9][0-9]{0,5}$/)
    .transform(Number)
    .default(1),
  source: source.optional(),
  signature: z.string().max(1000).optional(),
});
const groupsQuery = z.object({ source: z.enum(["manual", "auto", "all"]).default("all") });
const bugId = z.object({
  id: z
    .string()
    .regex(/^[1-9][0-9]{0,14}$/)
    .transform(Number),
});
const noticeId = bugId;
const metricsQuery = z.object({
  days: z
    .string()
    .regex(/^[0-9]{1,3}$/)
    .transform(Number)
    .pipe(z.number().min(1).max(365))
    .default(30),
});

interface BugRow {
  id: number;
  source: "manual" | "auto";
  hits: number;
  created_at: number;
  updated_at: number;
  status: string;
  email: string;
  message: string;
  context: string;
  log: string;
  note: string;
  has_shot: number;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function summaryOf(row: BugRow) {
  const context = JSON.parse(row.context) as Record<string, unknown>;
  return {
    id: row.id,
    source: row.source,
    hits: row.hits,
    createdAt: row.created_at,
    status: row.status,
    email: row.email,
    platform: text(context.platform),
    appVersion: text(context.appVersion),
    page: text(context.page),
    messageHead: [...row.message].slice(0, MESSAGE_HEAD).join(""),
    hasShot: row.has_shot === 1,
  };
}

const BUG_COLUMNS = `id, source, hits, created_at, updated_at, status, email, message, context, log, note,
  shot IS NOT NULL AS has_shot`;
const BUG_FILTER = `(@source IS NULL OR source = @source) AND (@signature IS NULL OR signature = @signature)`;

/** Bug reports, notices and usage figures. */
export function registerFeedbackRoutes(app: FastifyInstance, deps: AdminDeps): void {
  const bugs = new BugReportStore(deps.db);
  const notices = new NoticeStore(deps.db);
  const bugPage = deps.db.prepare(
    `SELECT ${BUG_COLUMNS} FROM bug_reports WHERE (@status = 'all' OR status = @status) AND ${BUG_FILTER}
     ORDER BY id DESC LIMIT ${BUG_PAGE_SIZE} OFFSET @offset`,
  );
  const bugCounts = deps.db.prepare(
    `SELECT status, COUNT(*) AS n FROM bug_reports WHERE ${BUG_FILTER} GROUP BY status`,
  );
  const bugOne = deps.db.prepare(`SELECT ${BUG_COLUMNS} FROM bug_reports WHERE id = ?`);
  const groupRows = deps.db.prepare(
    `SELECT signature, hits, status, created_at, updated_at, versions, platforms FROM bug_reports
     WHERE signature IS NOT NULL AND (@source IS NULL OR source = @source)`,
  );
  const setBugStatus = deps.db.prepare("UPDATE bug_reports SET status = ?, updated_at = ? WHERE id = ?");
  const setBugNote = deps.db.prepare("UPDATE bug_reports SET note = ? WHERE id = ?");
  const replies = deps.db.prepare(
    `SELECT n.id, n.body AS message, n.created_at, n.created_by, r.read_at IS NOT NULL AS read
     FROM notices n LEFT JOIN notice_recipients r ON r.notice_id = n.id
     WHERE n.bug_id = ? ORDER BY n.id`,
  );
  const noticeRows = deps.db.prepare(
    `SELECT n.id, n.title, n.body, n.link_url, n.link_label, n.audience, n.created_by, n.created_at, n.expires_at,
       n.retracted_at, n.for_guests,
       (SELECT COUNT(*) FROM notice_recipients r WHERE r.notice_id = n.id) AS recipients,
       (SELECT COUNT(*) FROM notice_recipients r WHERE r.notice_id = n.id AND r.read_at IS NOT NULL) AS read_count
     FROM notices n WHERE n.bug_id IS NULL ORDER BY n.id DESC LIMIT ${NOTICE_LIST_MAX}`,
  );
  // The same accounts the notice store would fix as recipients: never a locked one.
  const countEmails = deps.db.prepare(
    "SELECT COUNT(*) AS n FROM users WHERE locked_at IS NULL AND email IN (SELECT value FROM json_each(@emails))",
  );
  const countFiltered = deps.db.prepare(
    `SELECT COUNT(*) AS n FROM users WHERE locked_at IS NULL
       AND (@from IS NULL OR created_at >= @from)
       AND (@to IS NULL OR created_at <= @to)
       AND (@activeSince IS NULL OR last_login_at >= @activeSince)`,
  );
  // A retracted notice runs out at once, so it leaves every bell.
  const retract = deps.db.prepare(
    `UPDATE notices SET retracted_at = @now, expires_at = MIN(COALESCE(expires_at, @now), @now)
     WHERE id = @id AND bug_id IS NULL AND retracted_at IS NULL`,
  );
  const metricRows = deps.db.prepare(
    "SELECT day, event, prop, value, SUM(n) AS n FROM metric_counts WHERE day >= ? GROUP BY day, event, prop, value",
  );

  const audienceCount = (audience: NoticeAudience, now: number): number => {
    const row =
      audience.emails === undefined
        ? countFiltered.get({
            from: audience.signedFrom ?? null,
            to: audience.signedTo ?? null,
            activeSince: audience.activeDays === undefined ? null : now - audience.activeDays * DAY_MS,
          })
        : countEmails.get({ emails: JSON.stringify(audience.emails) });
    return (row as { n: number }).n;
  };

  app.get("/metrics", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "overview.view") === undefined) return reply;
    const query = metricsQuery.safeParse(request.query);
    if (!query.success) return fail(reply, 400, "bad_request");
    const days = query.data.days;
    const now = deps.clock();
    const first = metricDay(now - (days - 1) * DAY_MS);
    const totals: Record<string, number> = {};
    const top = new Map<string, Map<string, number>>();
    const daily = new Map<string, { day: string; created: number; exported: number }>();
    for (let i = days - 1; i >= 0; i -= 1) {
      const day = metricDay(now - i * DAY_MS);
      daily.set(day, { day, created: 0, exported: 0 });
    }
    for (const row of metricRows.all(first) as {
      day: string;
      event: string;
      prop: string;
      value: string;
      n: number;
    }[]) {
      if (row.prop === "") {
        totals[row.event] = (totals[row.event] ?? 0) + row.n;
        const entry = daily.get(row.day);
        if (entry !== undefined && row.event === "album_created") entry.created += row.n;
        if (entry !== undefined && row.event === "export_done") entry.exported += row.n;
        continue;
      }
      const key = `${row.event}.${row.prop}`;
      if (!(TOP_KEYS as readonly string[]).includes(key)) continue;
      const values = top.get(key) ?? new Map<string, number>();
      values.set(row.value, (values.get(row.value) ?? 0) + row.n);
      top.set(key, values);
    }
    return {
      days,
      totals,
      funnel: FUNNEL.map((event) => ({ event, n: totals[event] ?? 0 })),
      top: Object.fromEntries(
        [...top].map(([key, values]) => [
          key,
          [...values]
            .map(([value, n]) => ({ value, n }))
            .sort((a, b) => b.n - a.n || a.value.localeCompare(b.value))
            .slice(0, TOP_MAX),
        ]),
      ),
      daily: [...daily.values()],
    };
  });

  app.get("/bugs", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "bugs.manage") === undefined) return reply;
    const query = bugListQuery.safeParse(request.query);
    if (!query.success) return fail(reply, 400, "bad_request");
    const { status, page } = query.data;
    const filter = { source: query.data.source ?? null, signature: query.data.signature ?? null };
    return deps.db.transaction(() => {
      const counts = { new: 0, doing: 0, done: 0 } as Record<string, number>;
      for (const row of bugCounts.all(filter) as { status: string; n: number }[]) counts[row.status] = row.n;
      const total = status === "all" ? Object.values(counts).reduce((sum, n) => sum + n, 0) : (counts[status] ?? 0);
      const rows = bugPage.all({ ...filter, status, offset: (page - 1) * BUG_PAGE_SIZE }) as BugRow[];
      return { items: rows.map(summaryOf), total, counts };
    })();
  });

  app.get("/bugs/groups", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "bugs.manage") === undefined) return reply;
    const query = groupsQuery.safeParse(request.query);
    if (!query.success) return fail(reply, 400, "bad_request");
    const groups = new Map<
      string,
      {
        signature: string;
        hits: number;
        reports: number;
        open: number;
        firstSeen: number;
        lastSeen: number;
        versions: Set<string>;
        platforms: Set<string>;
      }
    >();
    const rows = groupRows.all({ source: query.data.source === "all" ? null : query.data.source }) as {
      signature: string;
      hits: number;
      status: string;
      created_at: number;
      updated_at: number;
      versions: string;
      platforms: string;
    }[];
    for (const row of rows) {
      const group = groups.get(row.signature) ?? {
        signature: row.signature,
        hits: 0,
        reports: 0,
        open: 0,
        firstSeen: row.created_at,
        lastSeen: row.updated_at,
        versions: new Set<string>(),
        platforms: new Set<string>(),
      };
      group.hits += row.hits;
      group.reports += 1;
      if (row.status === "new") group.open += 1;
      group.firstSeen = Math.min(group.firstSeen, row.created_at);
      group.lastSeen = Math.max(group.lastSeen, row.updated_at);
      for (const version of JSON.parse(row.versions) as string[]) group.versions.add(version);
      for (const platform of JSON.parse(row.platforms) as string[]) group.platforms.add(platform);
      groups.set(row.signature, group);
    }
    const items = [...groups.values()]
      .sort((a, b) => b.lastSeen - a.lastSeen)
      .slice(0, BUG_GROUPS_MAX)
      .map((group) => ({ ...group, versions: [...group.versions], platforms: [...group.platforms] }));
    return { items };
  });

  app.get("/bugs/:id", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "bugs.manage") === undefined) return reply;
    const params = bugId.safeParse(request.params);
    const row = params.success ? (bugOne.get(params.data.id) as BugRow | undefined) : undefined;
    if (row === undefined) return fail(reply, 404, "not_found");
    return {
      ...summaryOf(row),
      message: row.message,
      context: JSON.parse(row.context) as unknown,
      log: row.log,
      note: row.note,
      updatedAt: row.updated_at,
    };
  });

  app.get("/bugs/:id/screenshot", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "bugs.manage") === undefined) return reply;
    const params = bugId.safeParse(request.params);
    bugs.dropOldShots(deps.clock());
    const shot = params.success ? bugs.shot(params.data.id) : null;
    if (shot === null) return fail(reply, 404, "not_found");
    return reply.type("image/jpeg").header("x-content-type-options", "nosniff").send(shot);
  });

  app.post("/bugs/:id/status", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "bugs.manage");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    const status = body.success ? z.enum(BUG_STATUSES).safeParse(body.data.status) : undefined;
    if (status === undefined || !status.success) return fail(reply, 400, "invalid_status");
    const params = bugId.safeParse(request.params);
    const id = params.success ? params.data.id : 0;
    const now = deps.clock();
    const done = deps.db.transaction(() => {
      if (setBugStatus.run(status.data, now, id).changes === 0) return false;
      deps.audit.append(
        { actor: admin.actor, action: "bug.status", target: `bug:${id}`, reason: "", data: { status: status.data } },
        now,
      );
      return true;
    })();
    return done ? { ok: true } : fail(reply, 404, "not_found");
  });

  app.post("/bugs/:id/note", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "bugs.manage");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    const note = body.success ? z.string().max(BUG_NOTE_MAX).safeParse(body.data.note) : undefined;
    if (note === undefined || !note.success) return fail(reply, 400, "bad_request");
    const params = bugId.safeParse(request.params);
    const id = params.success ? params.data.id : 0;
    const now = deps.clock();
    const done = deps.db.transaction(() => {
      if (setBugNote.run(note.data, id).changes === 0) return false;
      deps.audit.append({ actor: admin.actor, action: "bug.note", target: `bug:${id}`, reason: "" }, now);
      return true;
    })();
    return done ? { ok: true } : fail(reply, 404, "not_found");
  });

  app.get("/bugs/:id/replies", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "bugs.manage") === undefined) return reply;
    const params = bugId.safeParse(request.params);
    const reporter = params.success ? notices.reporterOf(params.data.id) : { found: false, userId: null };
    if (!params.success || !reporter.found) return fail(reply, 404, "not_found");
    const rows = (
      replies.all(params.data.id) as {
        id: number;
        message: string;
        created_at: number;
        created_by: string;
        read: number;
      }[]
    ).map((row) => ({
      id: row.id,
      message: row.message,
      createdAt: row.created_at,
      createdBy: row.created_by,
      read: row.read === 1,
    }));
    return { canReply: reporter.userId !== null, rows };
  });

  app.post("/bugs/:id/replies", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "bugs.manage");
    if (admin === undefined) return reply;
    const body = noticeReplySchema.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const params = bugId.safeParse(request.params);
    const reporter = params.success ? notices.reporterOf(params.data.id) : { found: false, userId: null };
    if (!params.success || !reporter.found) return fail(reply, 404, "not_found");
    // A report sent without an account has nobody to answer.
    if (reporter.userId === null) return fail(reply, 409, "no_account");
    const id = params.data.id;
    const userId = reporter.userId;
    const now = deps.clock();
    const sent = deps.db.transaction(() => {
      const result = notices.reply(
        id,
        userId,
        {
          title: `Trả lời báo lỗi #${id}`,
          body: body.data.message,
          linkUrl: null,
          linkLabel: null,
          forGuests: false,
          expiresAt: null,
          createdBy: admin.email,
        },
        now,
      );
      deps.audit.append(
        { actor: admin.actor, action: "bug.reply", target: `bug:${id}`, reason: "", data: { notice: result.id } },
        now,
      );
      return result;
    })();
    return { ok: true, ...sent };
  });

  app.get("/notices", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "notices.manage") === undefined) return reply;
    const rows = (
      noticeRows.all() as {
        id: number;
        title: string;
        body: string;
        link_url: string | null;
        link_label: string | null;
        audience: string;
        created_by: string;
        created_at: number;
        expires_at: number | null;
        retracted_at: number | null;
        for_guests: number;
        recipients: number;
        read_count: number;
      }[]
    ).map((row) => ({
      id: row.id,
      title: row.title,
      body: row.body,
      linkUrl: row.link_url,
      linkLabel: row.link_label,
      audience: JSON.parse(row.audience) as unknown,
      recipients: row.recipients,
      readCount: row.read_count,
      createdBy: row.created_by,
      createdAt: row.created_at,
      expiresAt: row.expires_at,
      active: row.retracted_at === null,
      forGuests: row.for_guests === 1,
    }));
    return { rows };
  });

  app.post("/notices/audience", { bodyLimit: NOTICE_BODY_LIMIT }, async (request, reply) => {
    if (requireAdmin(request, reply, deps, "notices.manage") === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    const audience = body.success ? noticeAudienceSchema.safeParse(body.data.audience) : undefined;
    if (audience === undefined || !audience.success) return fail(reply, 400, "bad_request");
    return { ok: true, count: audienceCount(audience.data, deps.clock()) };
  });

  app.post("/notices", { bodyLimit: NOTICE_BODY_LIMIT }, async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "notices.manage");
    if (admin === undefined) return reply;
    const parsed = noticeComposeSchema.safeParse(request.body);
    if (!parsed.success) return fail(reply, 400, "bad_request");
    const notice = parsed.data;
    const now = deps.clock();
    const sent = deps.db.transaction(() => {
      if (!notice.forGuests && audienceCount(notice.audience, now) === 0) return undefined;
      const result = notices.send(
        {
          title: notice.title,
          body: notice.body,
          linkUrl: notice.linkUrl ?? null,
          linkLabel: notice.linkLabel || null,
          forGuests: notice.forGuests,
          expiresAt: notice.expiresDays === undefined ? null : now + notice.expiresDays * DAY_MS,
          createdBy: admin.email,
        },
        notice.audience,
        now,
      );
      deps.audit.append(
        {
          actor: admin.actor,
          action: "notice.send",
          target: `notice:${result.id}`,
          reason: "",
          data: { title: notice.title, recipients: result.recipients, forGuests: notice.forGuests },
        },
        now,
      );
      return result;
    })();
    if (sent === undefined) return fail(reply, 409, "no_recipients");
    return { ok: true, ...sent };
  });

  app.post("/notices/:id/retract", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "notices.manage");
    if (admin === undefined) return reply;
    const params = noticeId.safeParse(request.params);
    const id = params.success ? params.data.id : 0;
    const now = deps.clock();
    const done = deps.db.transaction(() => {
      if (retract.run({ id, now }).changes === 0) return false;
      deps.audit.append({ actor: admin.actor, action: "notice.retract", target: `notice:${id}`, reason: "" }, now);
      return true;
    })();
    return done ? { ok: true } : fail(reply, 404, "not_found");
  });
}
