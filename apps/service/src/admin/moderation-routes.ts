import {
  COMMUNITY_STATUSES,
  printerSchema,
  REPORT_CATEGORIES,
  type AdminCommunityItem,
  type AdminPrinter,
  type PrinterPhotoKind,
} from "@quilmora/domain";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import type { CommunityStore } from "../community/community-store";
import { jsonObjectBody } from "../http/body";
import { fail } from "../http/replies";
import type { OutgoingMail } from "../mailbox";
import { PrinterStore } from "../printers/printer-store";
import { readConfirm, requireAdmin, type AdminDeps } from "./admin-guard";

export const PRINTER_NOTE_MAX = 2000;
const COMMUNITY_LIST_MAX = 200;
const REPORT_NOTES_MAX = 20;

const recordSchema = printerSchema.omit({ status: true, photos: true });
const idParams = z.object({ id: z.string().min(1).max(64) });
const photoParams = z.object({ id: z.string().min(1).max(64), n: z.string().regex(/^[1-9][0-9]{0,2}$/) });
const printerListQuery = z.object({ status: z.enum(["", "unverified", "pending", "verified", "hidden"]).default("") });
const printerTargets = z.enum(["verified", "unverified", "hidden"]);
const printerPatch = z
  .object({
    email: z.string().max(254),
    phone: z.string().max(30),
    address: z.string().max(500),
    lat: z.number().finite(),
    lng: z.number().finite(),
  })
  .partial()
  .strict();
const communityQuery = z.object({ status: z.enum(COMMUNITY_STATUSES).default("pending") });
const reviewParams = z.object({ id: z.string().min(1).max(64), action: z.enum(["approve", "reject", "remove"]) });

interface PrinterRow {
  id: string;
  status: AdminPrinter["status"];
  record: string;
  application: string | null;
  email: string;
  email_confirmed_at: number | null;
  admin_note: string;
  created_at: number;
  updated_at: number;
}

interface CommunityRow {
  id: string;
  user_id: string;
  name: string;
  group_name: string;
  kind: "page" | "spread";
  photo_count: number;
  aspect: number;
  author: string;
  status: AdminCommunityItem["status"];
  reason: string;
  uses: number;
  reports: number;
  created_at: number;
  reviewed_at: number | null;
  reviewed_by: string | null;
  own_work_at: number | null;
  removal_category: string | null;
  near_dup: string | null;
}

function labMail(to: string, name: string, verified: boolean, reason: string): OutgoingMail {
  return verified
    ? {
        to,
        subject: `${name} đã được duyệt trên Quilmora`,
        body: `Hồ sơ nhà in "${name}" đã được duyệt và hiện với nhãn "Đã xác minh" trong danh sách nhà in của Quilmora.`,
      }
    : {
        to,
        subject: `Hồ sơ ${name} chưa được duyệt trên Quilmora`,
        body: [`Hồ sơ nhà in "${name}" chưa được duyệt.`, `Lý do: ${reason}`].join("\n"),
      };
}

/** The print-lab directory and the community layout library, as moderators see and decide them. */
export function registerModerationRoutes(app: FastifyInstance, deps: AdminDeps, community: CommunityStore): void {
  const printers = new PrinterStore(deps.db);
  const printerRows = deps.db.prepare(
    `SELECT id, status, record, application, email, email_confirmed_at, admin_note, created_at, updated_at
     FROM printers WHERE @status = '' OR status = @status ORDER BY created_at DESC, id`,
  );
  const printerRow = deps.db.prepare(
    `SELECT id, status, record, application, email, email_confirmed_at, admin_note, created_at, updated_at
     FROM printers WHERE id = ?`,
  );
  const photoRows = deps.db.prepare("SELECT printer_id, n, kind FROM printer_photos ORDER BY printer_id, n");
  const photo = deps.db.prepare("SELECT bytes FROM printer_photos WHERE printer_id = ? AND n = ?");
  const saveRecord = deps.db.prepare("UPDATE printers SET record = ?, email = ?, updated_at = ? WHERE id = ?");
  const saveNote = deps.db.prepare("UPDATE printers SET admin_note = ? WHERE id = ?");
  const communityRows = deps.db.prepare(
    `SELECT l.id, l.user_id, l.name, l.group_name, l.kind, l.photo_count, l.aspect, l.author, l.status, l.reason,
       l.uses, l.created_at, l.reviewed_at, l.reviewed_by, l.own_work_at, l.removal_category, l.near_dup,
       (SELECT COUNT(*) FROM community_reports r WHERE r.layout_id = l.id) AS reports
     FROM community_layouts l WHERE l.status = @status
     ORDER BY CASE WHEN @status = 'pending' THEN l.created_at ELSE -l.created_at END, l.id
     LIMIT ${COMMUNITY_LIST_MAX}`,
  );
  const reportsOf = deps.db.prepare(
    "SELECT category, note FROM community_reports WHERE layout_id = ? ORDER BY at DESC",
  );
  const communityStatus = deps.db.prepare("SELECT status FROM community_layouts WHERE id = ?");
  const preview = deps.db.prepare(
    "SELECT preview, preview_type FROM community_layouts WHERE id = ? AND length(preview) > 0",
  );
  // What a rejected or removed layout keeps: its name, status and reason for the author's own list, nothing to use.
  const dropContent = deps.db.prepare(
    "UPDATE community_layouts SET layout = 'null', preview = x'', removal_category = ?, reviewed_by = ? WHERE id = ?",
  );
  const markReviewer = deps.db.prepare("UPDATE community_layouts SET reviewed_by = ? WHERE id = ?");

  const toPrinter = (row: PrinterRow, photos: { kind: PrinterPhotoKind; url: string }[]): AdminPrinter => {
    const { id: _id, name, email: _email, ...profile } = JSON.parse(row.record) as Record<string, unknown>;
    return {
      id: row.id,
      slug: null,
      source: row.application === null ? "seed" : "apply",
      status: row.status,
      name: typeof name === "string" ? name : "",
      email: row.email,
      profile: row.application === null ? profile : { ...profile, application: JSON.parse(row.application) as object },
      emailVerified: row.email_confirmed_at !== null,
      adminNote: row.admin_note,
      createdAt: row.created_at,
      updatedAt: row.updated_at,
      photos,
    };
  };

  app.get("/printers", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "printers.manage") === undefined) return reply;
    const query = printerListQuery.safeParse(request.query);
    if (!query.success) return fail(reply, 400, "invalid_status");
    const photos = new Map<string, { kind: PrinterPhotoKind; url: string }[]>();
    for (const row of photoRows.all() as { printer_id: string; n: number; kind: PrinterPhotoKind }[]) {
      const list = photos.get(row.printer_id) ?? [];
      list.push({ kind: row.kind, url: `/api/admin/printers/${encodeURIComponent(row.printer_id)}/photos/${row.n}` });
      photos.set(row.printer_id, list);
    }
    const rows = printerRows.all({ status: query.data.status }) as PrinterRow[];
    return { printers: rows.map((row) => toPrinter(row, photos.get(row.id) ?? [])) };
  });

  app.get("/printers/:id/photos/:n", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "printers.manage") === undefined) return reply;
    const params = photoParams.safeParse(request.params);
    const found = params.success
      ? (photo.get(params.data.id, Number(params.data.n)) as { bytes: Buffer } | undefined)
      : undefined;
    if (found === undefined) return fail(reply, 404, "not_found");
    return reply.type("image/jpeg").header("x-content-type-options", "nosniff").send(found.bytes);
  });

  app.post("/printers/:id/status", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "printers.manage");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const status = printerTargets.safeParse(body.data.status);
    if (!status.success) return fail(reply, 400, "invalid_status");
    const params = idParams.safeParse(request.params);
    const row = params.success ? (printerRow.get(params.data.id) as PrinterRow | undefined) : undefined;
    if (row === undefined) return fail(reply, 404, "not_found");
    const confirm = readConfirm(body.data, reply, deps, admin, { sensitive: false });
    if (confirm === undefined) return reply;
    const now = deps.clock();
    const outcome = deps.db.transaction(() => {
      const set = printers.setStatus(row.id, status.data, now);
      if (set !== "ok") return set;
      deps.audit.append(
        {
          actor: admin.actor,
          action: "printer.status",
          target: `printer:${row.id}`,
          reason: confirm.reason,
          data: { from: row.status, status: status.data },
        },
        now,
      );
      // A lab that signed up itself hears how its application went.
      if (row.application !== null && row.status === "pending" && status.data !== "unverified") {
        const name = String((JSON.parse(row.record) as { name?: unknown }).name ?? "");
        deps.mailbox.send(labMail(row.email, name, status.data === "verified", confirm.reason));
      }
      return set;
    })();
    if (outcome === "unconfirmed") return fail(reply, 409, "unconfirmed");
    if (outcome === "not_found") return fail(reply, 404, "not_found");
    return { ok: true };
  });

  app.post("/printers/:id/profile", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "printers.manage");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const patch = printerPatch.safeParse(body.data.patch);
    if (!patch.success || Object.keys(patch.data).length === 0) return fail(reply, 400, "invalid");
    const params = idParams.safeParse(request.params);
    const row = params.success ? (printerRow.get(params.data.id) as PrinterRow | undefined) : undefined;
    if (row === undefined) return fail(reply, 404, "not_found");
    const record = recordSchema.safeParse({ ...(JSON.parse(row.record) as object), ...patch.data });
    if (!record.success) return fail(reply, 400, "invalid");
    const confirm = readConfirm(body.data, reply, deps, admin, { sensitive: false });
    if (confirm === undefined) return reply;
    const now = deps.clock();
    deps.db.transaction(() => {
      saveRecord.run(JSON.stringify(record.data), record.data.email, now, row.id);
      deps.audit.append(
        {
          actor: admin.actor,
          action: "printer.update",
          target: `printer:${row.id}`,
          reason: confirm.reason,
          data: { patch: patch.data },
        },
        now,
      );
    })();
    return { ok: true };
  });

  app.post("/printers/:id/note", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "printers.manage");
    if (admin === undefined) return reply;
    const body = jsonObjectBody.safeParse(request.body);
    const note = body.success ? z.string().max(PRINTER_NOTE_MAX).safeParse(body.data.note) : undefined;
    if (note === undefined || !note.success) return fail(reply, 400, "bad_request");
    const params = idParams.safeParse(request.params);
    const id = params.success ? params.data.id : "";
    const now = deps.clock();
    const saved = deps.db.transaction(() => {
      if (saveNote.run(note.data.trim(), id).changes === 0) return false;
      deps.audit.append({ actor: admin.actor, action: "printer.note", target: `printer:${id}`, reason: "" }, now);
      return true;
    })();
    return saved ? { ok: true } : fail(reply, 404, "not_found");
  });

  app.get("/community", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "community.manage") === undefined) return reply;
    const query = communityQuery.safeParse(request.query);
    if (!query.success) return fail(reply, 400, "invalid_status");
    const rows = communityRows.all({ status: query.data.status }) as CommunityRow[];
    const items: AdminCommunityItem[] = rows.map((row) => {
      const reports = reportsOf.all(row.id) as { category: (typeof REPORT_CATEGORIES)[number]; note: string }[];
      const byCategory: AdminCommunityItem["reportsByCategory"] = {};
      for (const report of reports) byCategory[report.category] = (byCategory[report.category] ?? 0) + 1;
      return {
        id: row.id,
        userId: row.user_id,
        name: row.name,
        group: row.group_name,
        kind: row.kind,
        photoCount: row.photo_count,
        aspect: row.aspect,
        author: row.author,
        status: row.status,
        reason: row.reason,
        uses: row.uses,
        reports: row.reports,
        createdAt: row.created_at,
        reviewedAt: row.reviewed_at,
        reviewedBy: row.reviewed_by,
        ownWorkAt: row.own_work_at,
        removalCategory: row.removal_category,
        nearDup: row.near_dup === null ? null : (JSON.parse(row.near_dup) as AdminCommunityItem["nearDup"]),
        reportsByCategory: byCategory,
        reportNotes: reports
          .map((report) => report.note)
          .filter((note) => note !== "")
          .slice(0, REPORT_NOTES_MAX),
      };
    });
    return { items };
  });

  app.get("/community/:id/preview", async (request, reply) => {
    if (requireAdmin(request, reply, deps, "community.manage") === undefined) return reply;
    const params = idParams.safeParse(request.params);
    const found = params.success
      ? (preview.get(params.data.id) as { preview: Buffer; preview_type: string } | undefined)
      : undefined;
    if (found === undefined) return fail(reply, 404, "not_found");
    return reply.type(found.preview_type).header("x-content-type-options", "nosniff").send(found.preview);
  });

  app.post("/community/:id/:action", async (request, reply) => {
    const admin = requireAdmin(request, reply, deps, "community.manage");
    if (admin === undefined) return reply;
    const params = reviewParams.safeParse(request.params);
    if (!params.success) return fail(reply, 404, "not_found");
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const { id, action } = params.data;
    const category = body.data.category === undefined ? null : z.enum(REPORT_CATEGORIES).safeParse(body.data.category);
    if (category !== null && (!category.success || action !== "remove")) return fail(reply, 400, "bad_request");
    const current = communityStatus.get(id) as { status: string } | undefined;
    if (current === undefined) return fail(reply, 404, "not_found");
    const from = action === "remove" ? "approved" : "pending";
    if (current.status !== from) return fail(reply, 409, "invalid_status");
    const confirm = readConfirm(body.data, reply, deps, admin, { sensitive: false });
    if (confirm === undefined) return reply;
    const now = deps.clock();
    const status = action === "approve" ? "approved" : action === "reject" ? "rejected" : "removed";
    deps.db.transaction(() => {
      // The reason of a rejection or removal is shown to the author with the rejection notice.
      community.review(id, status, action === "approve" ? "" : confirm.reason, now);
      if (action === "approve") markReviewer.run(admin.email, id);
      else dropContent.run(category?.data ?? null, admin.email, id);
      deps.audit.append(
        {
          actor: admin.actor,
          action: `community.${action}`,
          target: `community:${id}`,
          reason: confirm.reason,
          data: category === null ? {} : { category: category.data },
        },
        now,
      );
    })();
    return { ok: true };
  });
}
