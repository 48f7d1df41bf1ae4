import { checkSchema, layoutTemplateSchema } from "@quilmora/application";
import {
  authorLabel,
  authorProfileInputSchema,
  COMMUNITY_CURSOR_MAX,
  COMMUNITY_GROUPS,
  COMMUNITY_ID_MAX,
  COMMUNITY_PHOTOS_MAX,
  DUPLICATE_CODE,
  reportInputSchema,
  SHARE_ACCOUNT_MIN_AGE_MS,
  SHARE_BODY_MAX_BYTES,
  SHARED_ELEMENTS_MAX,
  SHARES_PENDING_MAX,
  SHARES_PER_DAY,
  SHARES_PER_MINUTE,
  shareMetaSchema,
  slugify,
  SUBMISSION_REASON_MAX,
  validateAuthorProfile,
  validateShareMeta,
  type AuthorProfile,
  type CommunityGroup,
  type CommunityLayout,
  type ShareReason,
} from "@quilmora/domain";
import type { FastifyInstance, FastifyReply } from "fastify";
import { z } from "zod";
import type { AuthDeps } from "../auth/auth-deps";
import { currentSession, currentUserId } from "../auth/session";
import { jsonObjectBody } from "../http/body";
import { fail } from "../http/replies";
import type { CommunityStore, ListPosition } from "./community-store";
import { judgeDuplicate } from "./duplicates";
import { readPreview } from "./preview-image";

/** Entries in one page of the library. */
export const COMMUNITY_PAGE_SIZE = 30;
export const COMMUNITY_SMALL_BODY_LIMIT = 8 * 1024;
const MINUTE_MS = 60 * 1000;
const DAY_MS = 24 * 60 * MINUTE_MS;

const SHARE_STATUS: Readonly<Partial<Record<ShareReason, number>>> = {
  own_work_required: 400,
  invalid: 400,
  bad_layout: 400,
  bad_preview: 400,
  account_too_new: 403,
  already_pending: 409,
  duplicate: 409,
  daily_limit: 429,
  too_many_pending: 429,
  too_many: 429,
};

const listQuerySchema = z.object({
  group: z.enum(COMMUNITY_GROUPS).optional(),
  kind: z.enum(["page", "spread"]).optional(),
  photos: z
    .string()
    .regex(/^[0-9]{1,2}$/)
    .transform(Number)
    .pipe(z.number().max(COMMUNITY_PHOTOS_MAX))
    .optional(),
  sort: z.enum(["popular", "new"]).default("popular"),
  cursor: z.string().max(COMMUNITY_CURSOR_MAX).optional(),
});

// A cursor is the position of the last entry shown, in the terms of its sort order, so pages do not shift when
// layouts are approved meanwhile.
const POPULAR_CURSOR = /^p([0-9]{1,15})\.([0-9]{1,15})\.([0-9a-f]{16})$/;
const NEW_CURSOR = /^n([0-9]{1,15})\.([0-9a-f]{16})$/;

function cursorOf(entry: CommunityLayout, sort: "popular" | "new"): string {
  return sort === "popular" ? `p${entry.uses}.${entry.createdAt}.${entry.id}` : `n${entry.createdAt}.${entry.id}`;
}

function readCursor(cursor: string, sort: "popular" | "new"): ListPosition | undefined {
  if (sort === "popular") {
    const match = POPULAR_CURSOR.exec(cursor);
    return match ? { uses: Number(match[1]), createdAt: Number(match[2]), id: match[3] ?? "" } : undefined;
  }
  const match = NEW_CURSOR.exec(cursor);
  return match ? { uses: 0, createdAt: Number(match[1]), id: match[2] ?? "" } : undefined;
}

const clientRefSchema = z.string().min(1).max(COMMUNITY_ID_MAX);
const reviewSchema = z.object({
  id: z.string().max(COMMUNITY_ID_MAX),
  action: z.enum(["approve", "reject"]),
  reason: z.string().max(SUBMISSION_REASON_MAX).default(""),
});

function refuseShare(reply: FastifyReply, reason: ShareReason, extra: Record<string, unknown> = {}) {
  return fail(reply, SHARE_STATUS[reason] ?? 400, reason, extra);
}

function profileUrl(profile: AuthorProfile): string | null {
  return profile.public ? `/tac-gia/${encodeURIComponent(profile.slug)}/` : null;
}

/**
 * The community library: approved layouts for everyone, sharing and one's own submissions for the signed-in
 * account, and author profiles. A share is checked again here whatever the page checked: the page may be old or
 * not ours.
 */
export function registerCommunityRoutes(
  app: FastifyInstance,
  deps: AuthDeps,
  store: CommunityStore,
  options: { dev: boolean },
): void {
  app.get("/api/community/layouts", async (request, reply) => {
    const query = listQuerySchema.safeParse(request.query);
    if (!query.success) return fail(reply, 400, "bad_request");
    const { group, kind, photos, sort, cursor } = query.data;
    const after = cursor === undefined || cursor === "" ? undefined : readCursor(cursor, sort);
    if (cursor !== undefined && cursor !== "" && after === undefined) return fail(reply, 400, "bad_request");
    const rows = store.list({ group, kind, photos, sort, after, limit: COMMUNITY_PAGE_SIZE + 1 });
    const items = rows.slice(0, COMMUNITY_PAGE_SIZE);
    const last = items.at(-1);
    return { items, next: rows.length > COMMUNITY_PAGE_SIZE && last !== undefined ? cursorOf(last, sort) : null };
  });

  app.get<{ Params: { id: string } }>("/api/community/layouts/:id", async (request, reply) => {
    const layout = store.approvedLayout(request.params.id);
    if (layout === undefined) return fail(reply, 404, "not_found");
    return reply.type("application/json; charset=utf-8").send(layout);
  });

  app.get<{ Params: { id: string } }>("/api/community/layouts/:id/preview.webp", async (request, reply) => {
    const preview = store.approvedPreview(request.params.id);
    if (preview === undefined) return fail(reply, 404, "not_found");
    return reply
      .type(preview.type)
      .header("cache-control", "public, max-age=3600")
      .header("x-content-type-options", "nosniff")
      .send(preview.bytes);
  });

  app.post("/api/community/layouts", { bodyLimit: SHARE_BODY_MAX_BYTES }, async (request, reply) => {
    const session = currentSession(request, deps);
    if (session === undefined) return fail(reply, 401, "login_required");
    const userId = session.user.id;
    const now = deps.clock();

    // Every attempt counts towards the rate, so that refused ones cannot be retried without pause.
    const recent = store.attemptsSince(userId, now - MINUTE_MS);
    if (recent.length >= SHARES_PER_MINUTE) {
      const opensAt = (recent[SHARES_PER_MINUTE - 1] ?? now) + MINUTE_MS;
      return refuseShare(reply, "too_many", { retryAfterSec: Math.max(1, Math.ceil((opensAt - now) / 1000)) });
    }
    store.recordAttempt(userId, now, now - MINUTE_MS);

    if (now - session.user.createdAt < SHARE_ACCOUNT_MIN_AGE_MS) return refuseShare(reply, "account_too_new");
    if (store.sharesSince(userId, now - DAY_MS) >= SHARES_PER_DAY) return refuseShare(reply, "daily_limit");
    if (store.pendingCount(userId) >= SHARES_PENDING_MAX) return refuseShare(reply, "too_many_pending");

    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return refuseShare(reply, "invalid");
    const { layout, meta, clientRef, preview, ownWork } = body.data;
    if (ownWork !== true) return refuseShare(reply, "own_work_required");
    const shareMeta = shareMetaSchema.safeParse(meta);
    const ref = clientRefSchema.safeParse(clientRef);
    if (!shareMeta.success || !ref.success) return refuseShare(reply, "invalid");
    const fields = validateShareMeta(shareMeta.data);
    if (Object.keys(fields).length > 0) return refuseShare(reply, "invalid", { fields });

    const checked = checkSchema(layoutTemplateSchema, layout);
    if (!checked.ok) return refuseShare(reply, "bad_layout");
    const { elements } = checked.value;
    if (elements.length > SHARED_ELEMENTS_MAX || !elements.some((element) => element.type === "photo")) {
      return refuseShare(reply, "bad_layout");
    }
    const image = readPreview(preview);
    if (image === null) return refuseShare(reply, "bad_preview");
    if (store.hasPending(userId, ref.data)) return refuseShare(reply, "already_pending");

    const verdict = judgeDuplicate(checked.value, store);
    if (verdict.kind === "duplicate") {
      return refuseShare(reply, "duplicate", { similarTo: verdict.similarTo, code: DUPLICATE_CODE });
    }
    const name = shareMeta.data.name.trim();
    const group = shareMeta.data.group as CommunityGroup;
    const id = store.add(
      {
        userId,
        clientRef: ref.data,
        name,
        group,
        kind: checked.value.kind,
        photoCount: checked.value.photoCount,
        aspect: shareMeta.data.aspect,
        author: authorLabel(shareMeta.data.author, shareMeta.data.anonymous),
        anonymous: shareMeta.data.anonymous,
        // Whoever takes the layout sees the shared name, never the name it had on its author's computer.
        layout: (newId) => ({ ...checked.value, id: newId, name, category: group }),
        geometryKey: verdict.geometryKey,
        preview: image.bytes,
        previewType: image.type,
        nearDup: verdict.nearDup,
      },
      now,
    );
    return { ok: true, id };
  });

  app.get("/api/community/mine", async (request, reply) => {
    const userId = currentUserId(request, deps);
    if (userId === undefined) return fail(reply, 401, "login_required");
    return store.mine(userId, deps.clock());
  });

  app.post<{ Params: { id: string } }>(
    "/api/community/layouts/:id/use",
    { bodyLimit: COMMUNITY_SMALL_BODY_LIMIT },
    async (request, reply) => {
      const userId = currentUserId(request, deps);
      if (userId === undefined) return fail(reply, 401, "login_required");
      if (!store.use(request.params.id, userId, deps.clock())) return fail(reply, 404, "not_found");
      return { ok: true };
    },
  );

  app.post<{ Params: { id: string } }>(
    "/api/community/layouts/:id/report",
    { bodyLimit: COMMUNITY_SMALL_BODY_LIMIT },
    async (request, reply) => {
      const userId = currentUserId(request, deps);
      if (userId === undefined) return fail(reply, 401, "login_required");
      const input = reportInputSchema.safeParse(request.body);
      if (!input.success) return fail(reply, 400, "invalid");
      const { category, note = "" } = input.data;
      const result = store.report(request.params.id, userId, category, note, deps.clock());
      if (result === "not_found") return fail(reply, 404, "not_found");
      if (result === "already_reported") return fail(reply, 409, "already_reported");
      return { ok: true };
    },
  );

  app.get("/api/community/profile", async (request, reply) => {
    const userId = currentUserId(request, deps);
    if (userId === undefined) return fail(reply, 401, "login_required");
    const profile = store.profile(userId);
    return { profile: profile ?? null, url: profile === undefined ? null : profileUrl(profile) };
  });

  app.put("/api/community/profile", { bodyLimit: COMMUNITY_SMALL_BODY_LIMIT }, async (request, reply) => {
    const userId = currentUserId(request, deps);
    if (userId === undefined) return fail(reply, 401, "login_required");
    const input = authorProfileInputSchema.safeParse(request.body);
    if (!input.success) return fail(reply, 400, "invalid");
    const { errors, clean } = validateAuthorProfile(input.data);
    if (Object.keys(errors).length > 0) return fail(reply, 400, "invalid", { fields: errors });
    const profile = store.saveProfile(userId, clean, slugify(clean.displayName), deps.clock());
    return { ok: true, profile, url: profileUrl(profile) };
  });

  if (!options.dev) return;

  // Stands in for the moderators' console in tests.
  app.post("/api/dev/community/review", { bodyLimit: COMMUNITY_SMALL_BODY_LIMIT }, async (request, reply) => {
    const review = reviewSchema.safeParse(request.body);
    if (!review.success) return fail(reply, 400, "bad_request");
    const { id, action, reason } = review.data;
    const status = action === "approve" ? "approved" : "rejected";
    if (!store.review(id, status, reason, deps.clock())) return fail(reply, 404, "not_found");
    return { ok: true };
  });
}
