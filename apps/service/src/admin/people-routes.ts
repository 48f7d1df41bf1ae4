import { isValidEmail, normalizeEmail, type AdminUserRow } from "@quilmora/domain";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import type { Db } from "../db";
import { jsonObjectBody } from "../http/body";
import { fail } from "../http/replies";
import { readConfirm, requireAdmin, type AdminDeps } from "./admin-guard";
import { containsPattern } from "./audit-log";
import { isAdminRole } from "./roles";

export const USERS_PAGE_SIZE = 50;
export const USER_NOTE_MAX = 1000;
const DAY_MS = 24 * 60 * 60 * 1000;
const SEARCH_MAX = 254;

const usersQuery = z.object({
  search: z.string().max(SEARCH_MAX).default(""),
  filter: z.enum(["all", "locked"]).default("all"),
  page: z
    .string()
    .regex(/^[0-9]{1,6}$/)
    .transform(Number)
    .default(0),
});
const auditQuery = z.object({
  search: z.string().max(SEARCH_MAX).default(""),
  before: z
    .string()
    .regex(/^[0-9]{1,15}$/)
    .transform(Number)
    .optional(),
});
const idParams = z.object({ id: z.string().min(1).max(64) });

interface UserRowRaw {
  id: string;
  email: string;
  created_at: number;
  last_login_at: number;
  disabled: number;
  note: string;
}

function toUserRow(row: UserRowRaw): AdminUserRow {
  return {
    id: row.id,
    email: row.email,
    createdAt: row.created_at,
    lastLoginAt: row.last_login_at,
    disabled: row.disabled === 1,
    note: row.note,
  };
}

const USER_COLUMNS = `u.id, u.email, u.created_at, u.last_login_at, u.locked_at IS NOT NULL AS disabled,
  COALESCE(n.note, '') AS note`;

/** The user list's statements, one per combination of search and filter, so each can use its index. */
class UserQueries {
  readonly #db: Db;
  readonly #cache = new Map<string, ReturnType<Db["prepare"]>>();

  constructor(db: Db) {
    this.#db = db;
  }

  page(search: string, locked: boolean, page: number): { total: number; rows: AdminUserRow[] } {
    const where = [search === "" ? "" : "u.email LIKE @pattern ESCAPE '\\'", locked ? "u.locked_at IS NOT NULL" : ""]
      .filter((clause) => clause !== "")
      .join(" AND ");
    const whereSql = where === "" ? "" : `WHERE ${where}`;
    const params = {
      ...(search === "" ? {} : { pattern: containsPattern(search) }),
      limit: USERS_PAGE_SIZE,
      offset: page * USERS_PAGE_SIZE,
    };
    const { limit: _limit, offset: _offset, ...countParams } = params;
    const total = this.#statement(`SELECT COUNT(*) AS n FROM users u ${whereSql}`).get(countParams) as { n: number };
    const rows = this.#statement(
      `SELECT ${USER_COLUMNS} FROM users u LEFT JOIN user_notes n ON n.user_id = u.id ${whereSql}
       ORDER BY u.created_at DESC, u.id DESC LIMIT @limit OFFSET @offset`,
    ).all(params) as UserRowRaw[];
    return { total: total.n, rows: rows.map(toUserRow) };
  }

  one(id: string): AdminUserRow | undefined {
    const row = this.#statement(
      `SELECT ${USER_COLUMNS} FROM users u LEFT JOIN user_notes n ON n.user_id = u.id WHERE u.id = ?`,
    ).get(id) as UserRowRaw | undefined;
    return row && toUserRow(row);
  }

  #statement(sql: string) {
    let statement = this.#cache.get(sql);
    if (statement === undefined) {
      statement = this.#db.prepare(sql);
      this.#cache.set(sql, statement);
    }
    return statement;
  }
}

function inviteMail(to: string, by: string) {
  return {
    to,
    subject: "Bạn được mời vào khu quản trị Quilmora",
    body: [
      `${by} đã mời bạn làm quản trị viên Quilmora.`,
      "Hãy mở trang /quan-tri/ của Quilmora, đăng nhập bằng email này, rồi cài ứng dụng xác thực ở lần đầu.",
    ].join("\n"),
  };
}

/** The overview, user accounts, administrators and the audit log. */
export function registerPeopleRoutes(app: FastifyInstance, deps: AdminDeps): void {
  const users = new UserQueries(deps.db);
  const countSince = deps.db.prepare("SELECT COUNT(*) AS n FROM users WHERE created_at > ? AND created_at <= ?");
  const countAll = deps.db.prepare("SELECT COUNT(*) AS n FROM users");
  const lock = deps.db.prepare("UPDATE users SET locked_at = ? WHERE id = ?");
  const unlock = deps.db.prepare("UPDATE users SET locked_at = NULL WHERE id = ?");
  const endSessions = deps.db.prepare("DELETE FROM sessions WHERE user_id = ?");
  const saveNote = deps.db.prepare(
    "INSERT INTO user_notes (user_id, note) VALUES (?, ?) ON CONFLICT (user_id) DO UPDATE SET note = excluded.note",
  );

  app.get("/overview", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "overview.view") === undefined) return reply;
    const now = deps.clock();
    const count = (from: number, to: number) => (countSince.get(from, to) as { n: number }).n;
    return {
      users: (countAll.get() as { n: number }).n,
      newUsers7d: count(now - 7 * DAY_MS, now),
      newUsersPrev7d: count(now - 14 * DAY_MS, now - 7 * DAY_MS),
    };
  });

  app.get("/users", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "users.view") === undefined) return reply;
    const query = usersQuery.safeParse(request.query);
    if (!query.success) return fail(reply, 400, "bad_request");
    const { search, filter, page } = query.data;
    const found = users.page(search.trim().toLowerCase(), filter === "locked", page);
    return { total: found.total, page, pageSize: USERS_PAGE_SIZE, rows: found.rows };
  });

  app.get("/users/:id", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "users.view") === undefined) return reply;
    const params = idParams.safeParse(request.params);
    const user = params.success ? users.one(params.data.id) : undefined;
    if (user === undefined) return fail(reply, 404, "not_found");
    return { user, audit: deps.audit.about(`user:${user.id}`) };
  });

  app.post("/users/:id/lock", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "users.lock");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success || typeof body.data.locked !== "boolean") return fail(reply, 400, "bad_request");
    const params = idParams.safeParse(request.params);
    const user = params.success ? users.one(params.data.id) : undefined;
    if (user === undefined) return fail(reply, 404, "not_found");
    const confirm = readConfirm(body.data, reply, deps, admin, { sensitive: false });
    if (confirm === undefined) return reply;
    const locked = body.data.locked;
    const now = deps.clock();
    deps.db.transaction(() => {
      if (locked) {
        lock.run(now, user.id);
        // A locked account is signed out everywhere at once.
        endSessions.run(user.id);
      } else unlock.run(user.id);
      const action = locked ? "user.lock" : "user.unlock";
      deps.audit.append({ actor: admin.actor, action, target: `user:${user.id}`, reason: confirm.reason }, now);
    })();
    return { ok: true };
  });

  app.post("/users/:id/logout", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "users.lock");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const params = idParams.safeParse(request.params);
    const user = params.success ? users.one(params.data.id) : undefined;
    if (user === undefined) return fail(reply, 404, "not_found");
    const confirm = readConfirm(body.data, reply, deps, admin, { sensitive: false });
    if (confirm === undefined) return reply;
    const now = deps.clock();
    const ended = deps.db.transaction(() => {
      const { changes } = endSessions.run(user.id);
      deps.audit.append(
        {
          actor: admin.actor,
          action: "user.logout_all",
          target: `user:${user.id}`,
          reason: confirm.reason,
          data: { sessions: changes },
        },
        now,
      );
      return changes;
    })();
    return { ok: true, sessions: ended };
  });

  app.post("/users/:id/note", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "users.view");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    const note = body.success ? z.string().max(USER_NOTE_MAX).safeParse(body.data.note) : undefined;
    if (note === undefined || !note.success) return fail(reply, 400, "bad_request");
    const params = idParams.safeParse(request.params);
    const user = params.success ? users.one(params.data.id) : undefined;
    if (user === undefined) return fail(reply, 404, "not_found");
    const now = deps.clock();
    deps.db.transaction(() => {
      saveNote.run(user.id, note.data.trim());
      deps.audit.append({ actor: admin.actor, action: "user.note", target: `user:${user.id}`, reason: "" }, now);
    })();
    return { ok: true };
  });

  app.get("/admins", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "admins.manage") === undefined) return reply;
    return { admins: deps.admins.list(deps.clock()) };
  });

  app.post("/admins/invite", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "admins.manage");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const raw = body.data.email;
    if (typeof raw !== "string" || !isValidEmail(raw)) return fail(reply, 400, "invalid_email");
    const email = normalizeEmail(raw);
    const role = body.data.role;
    if (!isAdminRole(role)) return fail(reply, 400, "invalid_role");
    const now = deps.clock();
    if (deps.admins.account(email, now) !== undefined) return fail(reply, 409, "exists");
    const confirm = readConfirm(body.data, reply, deps, admin, { sensitive: true });
    if (confirm === undefined) return reply;
    deps.db.transaction(() => {
      deps.admins.invite(email, role, admin.email, now);
      deps.audit.append(
        {
          actor: admin.actor,
          action: "admin.invite",
          target: `admin:${email}`,
          reason: confirm.reason,
          data: { role },
        },
        now,
      );
      deps.mailbox.send(inviteMail(email, admin.email));
    })();
    return { ok: true };
  });

  app.post("/admins/update", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "admins.manage");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const { role, status, resetTotp } = body.data;
    const changes = [role, status, resetTotp].filter((value) => value !== undefined).length;
    if (changes !== 1) return fail(reply, 400, "bad_request");
    if (role !== undefined && !isAdminRole(role)) return fail(reply, 400, "invalid_role");
    if (status !== undefined && status !== "active" && status !== "disabled") {
      return fail(reply, 400, "invalid_status");
    }
    if (resetTotp !== undefined && resetTotp !== true) return fail(reply, 400, "bad_request");
    const email = typeof body.data.email === "string" ? normalizeEmail(body.data.email) : "";
    const now = deps.clock();
    const target = deps.admins.account(email, now);
    if (target === undefined) return fail(reply, 404, "not_found");
    const losesOwner =
      target.role === "owner" &&
      target.status !== "disabled" &&
      ((role !== undefined && role !== "owner") || status === "disabled");
    if (losesOwner && deps.admins.otherActiveOwners(email) === 0) return fail(reply, 409, "last_owner");
    if (email === admin.email) return fail(reply, 409, "cannot_change_self");
    const confirm = readConfirm(body.data, reply, deps, admin, { sensitive: true });
    if (confirm === undefined) return reply;
    deps.db.transaction(() => {
      let data: Record<string, unknown>;
      if (isAdminRole(role)) {
        deps.admins.setRole(email, role);
        data = { role };
      } else if (status === "active" || status === "disabled") {
        deps.admins.setStatus(email, status);
        data = { status };
      } else {
        deps.admins.resetTotp(email);
        data = { resetTotp: true };
      }
      deps.audit.append(
        { actor: admin.actor, action: "admin.update", target: `admin:${email}`, reason: confirm.reason, data },
        now,
      );
    })();
    return { ok: true };
  });

  app.get("/audit", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "audit.view") === undefined) return reply;
    const query = auditQuery.safeParse(request.query);
    if (!query.success) return fail(reply, 400, "bad_request");
    return { rows: deps.audit.list(query.data.search.trim(), query.data.before) };
  });
}
