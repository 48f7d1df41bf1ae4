import {
  authorProfileSchema,
  COMMUNITY_ASPECT_MAX,
  COMMUNITY_AUTHOR_MAX,
  COMMUNITY_CURSOR_MAX,
  COMMUNITY_GROUPS,
  COMMUNITY_ID_MAX,
  COMMUNITY_NAME_MAX,
  COMMUNITY_PAGE_MAX,
  COMMUNITY_PHOTOS_MAX,
  COMMUNITY_SLUG_MAX,
  COMMUNITY_STATUSES,
  MINE_ITEMS_MAX,
  SHARE_REASONS,
  SUBMISSION_REASON_MAX,
  type AuthorProfileView,
  type CommunityLayout,
  type CommunityPage,
  type MineStats,
  type MySubmission,
  type ReportResult,
  type ShareResult,
} from "@quilmora/domain";
import { z } from "zod";

/**
 * Readers of the community library's replies. Every reply is outside data: a body of the wrong shape reads as
 * empty, and a bad entry is dropped alone.
 */

const id = z.string().min(1).max(COMMUNITY_ID_MAX);
const count = z.int().min(0);

export const communityLayoutSchema = z.object({
  id,
  name: z.string().max(COMMUNITY_NAME_MAX),
  group: z.enum(COMMUNITY_GROUPS),
  kind: z.enum(["page", "spread"]),
  photoCount: z.int().min(0).max(COMMUNITY_PHOTOS_MAX),
  aspect: z.number().gt(0).max(COMMUNITY_ASPECT_MAX),
  author: z.string().max(COMMUNITY_AUTHOR_MAX),
  authorSlug: z
    .string()
    .min(1)
    .max(COMMUNITY_SLUG_MAX)
    .nullish()
    .transform((slug) => slug ?? undefined),
  uses: count,
  createdAt: z.number(),
});

export const mySubmissionSchema = z.object({
  id,
  clientRef: z.string().max(COMMUNITY_ID_MAX),
  name: z.string().max(COMMUNITY_NAME_MAX),
  status: z.enum(COMMUNITY_STATUSES),
  reason: z
    .string()
    .max(SUBMISSION_REASON_MAX)
    .nullish()
    .transform((reason) => reason ?? ""),
  createdAt: z.number(),
  uses: count.catch(0),
  usesLast7Days: count.catch(0),
});

const totalsSchema = z.object({ templates: count, approved: count, pending: count, uses: count });

/** Keeps the entries that pass, in order. */
function readEach<T>(items: readonly unknown[], schema: z.ZodType<T>): T[] {
  return items.flatMap((item) => {
    const read = schema.safeParse(item);
    return read.success ? [read.data] : [];
  });
}

const pageBody = z.object({
  items: z.array(z.unknown()).max(COMMUNITY_PAGE_MAX),
  next: z.string().max(COMMUNITY_CURSOR_MAX).nullish(),
});

export function parseCommunityPage(body: unknown): CommunityPage {
  const page = pageBody.safeParse(body);
  if (!page.success) return { items: [], next: null };
  const items: CommunityLayout[] = readEach(page.data.items, communityLayoutSchema);
  return { items, next: page.data.next || null };
}

const mineBody = z.object({
  items: z.array(z.unknown()).max(MINE_ITEMS_MAX),
  totals: totalsSchema.optional().catch(undefined),
});

export function parseMineStats(body: unknown): MineStats {
  const mine = mineBody.safeParse(body);
  if (!mine.success) return { items: [], totals: { templates: 0, approved: 0, pending: 0, uses: 0 } };
  const items: MySubmission[] = readEach(mine.data.items, mySubmissionSchema);
  return { items, totals: mine.data.totals ?? { templates: items.length, approved: 0, pending: 0, uses: 0 } };
}

export function parseMine(body: unknown): MySubmission[] {
  return [...parseMineStats(body).items];
}

const similarSchema = z.object({
  id,
  name: z.string().max(COMMUNITY_NAME_MAX),
  source: z.enum(["community", "builtin"]),
  similarity: z.number().min(0).max(1),
});

const refusalSchema = z.object({
  ok: z.literal(false),
  reason: z.enum(SHARE_REASONS).catch("network"),
  retryAfterSec: z.number().min(0).max(86_400).optional().catch(undefined),
  fields: z.record(z.string().max(64), z.string().max(500)).optional().catch(undefined),
  similarTo: similarSchema.optional().catch(undefined),
  code: z.string().max(16).optional().catch(undefined),
  fonts: z.array(z.string().max(200)).max(50).optional().catch(undefined),
});

const shareResultSchema = z.union([z.object({ ok: z.literal(true), id }), refusalSchema]);

/** A share reply body; null when it is not one (the gateway then reports "network"). */
export function parseShareResult(body: unknown): ShareResult | null {
  const read = shareResultSchema.safeParse(body);
  if (!read.success) return null;
  // Optional members read as missing are left out rather than carried as undefined.
  return Object.fromEntries(Object.entries(read.data).filter(([, value]) => value !== undefined)) as ShareResult;
}

const reportResultSchema = z.object({ ok: z.boolean(), reason: z.string().max(64).optional().catch(undefined) });

/** A report reply body; null when it is not one. */
export function parseReportResult(body: unknown): ReportResult | null {
  const read = reportResultSchema.safeParse(body);
  if (!read.success) return null;
  return read.data.reason === undefined ? { ok: read.data.ok } : { ok: read.data.ok, reason: read.data.reason };
}

/** The `profile` member of a profile reply when it passes the shape check, else null. */
export function parseAuthorProfile(body: unknown): AuthorProfileView | null {
  const read = z.object({ profile: authorProfileSchema }).safeParse(body);
  return read.success ? read.data.profile : null;
}
