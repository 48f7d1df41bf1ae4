import { VARSHEEN_COMMENT_MAX } from "@quilmora/domain";
import type { VarsheenAlbum, VarsheenPhoto, VarsheenSource } from "@quilmora/domain";
import { z } from "zod";

/**
 * Readers of the partner service's own records (snake_case, as its API sends them) and of the same records in the
 * page's form as the web service forwards them. Both carry download addresses the page later fetches, so both pass
 * the same limits. A bad optional field falls back to its default; a record that still fails is dropped alone.
 */

export const VARSHEEN_MAX_ALBUMS = 2000;
export const VARSHEEN_MAX_FILES = 20_000;

/** Seconds below this, milliseconds above (10^12 ms is September 2001, 10^12 s lies far beyond any album). */
const SECONDS_BELOW = 1e12;

// Only https hosts, or the partner's desktop agent on this computer; no white space or control character anywhere.
const ADDRESS =
  // eslint-disable-next-line no-control-regex -- control characters are exactly what the rule refuses
  /^(?:https:\/\/[A-Za-z0-9.-]+|http:\/\/localhost|http:\/\/127\.0\.0\.1)(?::\d{1,5})?(?:[/?#][^\s\u0000-\u001f\u007f-\u009f]*)?$/;

const EMAIL = /^[^\s@]+@[^\s@]+$/;

/** A download address, or null when it does not pass. */
export const varsheenAddressSchema = z.string().max(4096).regex(ADDRESS).nullable().catch(null);

export const varsheenIdSchema = z.union([z.string().min(1).max(100), z.int()]).transform(String);

export function readVarsheenTime(value: string | number | null): number | null {
  if (value === null) return null;
  if (typeof value === "number") return value < SECONDS_BELOW ? value * 1000 : value;
  if (value.trim() === "") return null;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : null;
}

export const varsheenTimeSchema = z
  .union([z.string().max(64), z.number()])
  .nullable()
  .transform(readVarsheenTime)
  .catch(null);

/** Trimmed; empty gives null; longer than the album keeps ends in an ellipsis within that limit. */
export function clipVarsheenComment(value: string | null): string | null {
  const trimmed = value?.trim() ?? "";
  if (trimmed === "") return null;
  if (trimmed.length <= VARSHEEN_COMMENT_MAX) return trimmed;
  return `${trimmed.slice(0, VARSHEEN_COMMENT_MAX - 1).trimEnd()}…`;
}

const commentSchema = z.string().max(20_000).nullable().transform(clipVarsheenComment).catch(null);
const nameSchema = z
  .string()
  .max(300)
  .nullable()
  .transform((v) => v ?? "")
  .catch("");
const countSchema = z.int().min(0).max(10_000_000).catch(0);
const flagSchema = z.boolean().catch(false);
const sideSchema = z.int().min(1).max(100_000).nullable().catch(null);

export function readVarsheenSource(value: unknown): VarsheenSource {
  return value === "google_drive" || value === "tunnel" ? value : "other";
}

const sourceSchema = z.string().max(40).transform(readVarsheenSource).catch("other");

export const rawVarsheenAlbumSchema = z
  .object({
    id: varsheenIdSchema,
    name: nameSchema,
    customer_name: nameSchema,
    created_at: varsheenTimeSchema,
    updated_at: varsheenTimeSchema,
    files_count: countSchema,
    likes_count: countSchema,
    cover_url: varsheenAddressSchema,
    has_edited: flagSchema,
    source_type: sourceSchema,
  })
  .transform((r): VarsheenAlbum => ({
    id: r.id,
    name: r.name,
    customerName: r.customer_name,
    createdAt: r.created_at,
    updatedAt: r.updated_at,
    filesCount: r.files_count,
    likesCount: r.likes_count,
    coverUrl: r.cover_url,
    hasEdited: r.has_edited,
    source: r.source_type,
  }));

export const rawVarsheenFileSchema = z
  .object({
    id: varsheenIdSchema,
    file_name: z.string().min(1).max(300),
    width: sideSchema,
    height: sideSchema,
    taken_at: varsheenTimeSchema,
    is_liked: flagSchema,
    is_recommended: flagSchema,
    comment: commentSchema,
    preview_url: varsheenAddressSchema,
    original_url: varsheenAddressSchema,
    edited_preview_url: varsheenAddressSchema,
    edited_original_url: varsheenAddressSchema,
  })
  .transform((r): VarsheenPhoto => ({
    id: r.id,
    fileName: r.file_name,
    width: r.width,
    height: r.height,
    takenAt: r.taken_at,
    liked: r.is_liked,
    recommended: r.is_recommended,
    comment: r.comment,
    previewUrl: r.preview_url,
    originalUrl: r.original_url,
    editedPreviewUrl: r.edited_preview_url,
    editedOriginalUrl: r.edited_original_url,
  }));

/** The page's form of an album, as the web service forwards it. */
export const varsheenAlbumSchema = z.object({
  id: varsheenIdSchema,
  name: nameSchema,
  customerName: nameSchema,
  createdAt: varsheenTimeSchema,
  updatedAt: varsheenTimeSchema,
  filesCount: countSchema,
  likesCount: countSchema,
  coverUrl: varsheenAddressSchema,
  hasEdited: flagSchema,
  source: sourceSchema,
}) satisfies z.ZodType<VarsheenAlbum, unknown>;

/** The page's form of a photo, as the web service forwards it. */
export const varsheenPhotoSchema = z.object({
  id: varsheenIdSchema,
  fileName: z.string().min(1).max(300),
  width: sideSchema,
  height: sideSchema,
  takenAt: varsheenTimeSchema,
  liked: flagSchema,
  recommended: flagSchema,
  comment: commentSchema,
  previewUrl: varsheenAddressSchema,
  originalUrl: varsheenAddressSchema,
  editedPreviewUrl: varsheenAddressSchema,
  editedOriginalUrl: varsheenAddressSchema,
}) satisfies z.ZodType<VarsheenPhoto, unknown>;

function listOf(value: unknown): readonly unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value === "object" && value !== null && Array.isArray((value as { data?: unknown }).data)) {
    return (value as { data: unknown[] }).data;
  }
  return [];
}

function readList<T>(value: unknown, max: number, schema: z.ZodType<T, unknown>): T[] {
  const out: T[] = [];
  for (const item of listOf(value).slice(0, max)) {
    const parsed = schema.safeParse(item);
    if (parsed.success) out.push(parsed.data);
  }
  return out;
}

/** The partner service's album list: a bare array or `{ data: [...] }`. */
export function parseVarsheenAlbums(value: unknown): VarsheenAlbum[] {
  return readList(value, VARSHEEN_MAX_ALBUMS, rawVarsheenAlbumSchema);
}

/** The partner service's file list of one album. */
export function parseVarsheenPhotos(value: unknown): VarsheenPhoto[] {
  return readList(value, VARSHEEN_MAX_FILES, rawVarsheenFileSchema);
}

/** Albums in the page's form, under the same limits as the raw reader. */
export function readVarsheenAlbumRecords(value: unknown): VarsheenAlbum[] {
  return readList(value, VARSHEEN_MAX_ALBUMS, varsheenAlbumSchema);
}

/** Photos in the page's form, under the same limits as the raw reader. */
export function readVarsheenPhotoRecords(value: unknown): VarsheenPhoto[] {
  return readList(value, VARSHEEN_MAX_FILES, varsheenPhotoSchema);
}

export interface VarsheenAccount {
  /** Trimmed and lower-cased, to compare with the signed-in user's. */
  readonly email: string;
  readonly name: string;
}

const rawAccountSchema = z.object({
  email: z
    .string()
    .min(3)
    .max(320)
    .refine((v) => EMAIL.test(v.trim())),
  name: z.string().max(200).catch(""),
});

/** The partner account's identity, bare or inside `data`; null when it does not pass. */
export function parseVarsheenMe(value: unknown): VarsheenAccount | null {
  const inner =
    typeof value === "object" && value !== null && "data" in value ? (value as { data: unknown }).data : value;
  const parsed = rawAccountSchema.safeParse(inner);
  if (!parsed.success) return null;
  return { email: parsed.data.email.trim().toLowerCase(), name: parsed.data.name };
}

export interface VarsheenToken {
  readonly accessToken: string;
  readonly refreshToken: string | null;
  /** Seconds. */
  readonly expiresIn: number | null;
}

const rawTokenSchema = z.object({
  access_token: z.string().min(8).max(4096),
  token_type: z
    .string()
    .max(40)
    .refine((v) => v.toLowerCase() === "bearer")
    .optional(),
  refresh_token: z.string().min(8).max(4096).nullable().catch(null),
  expires_in: z.int().min(1).max(315_360_000).nullable().catch(null),
});

/** An OAuth 2.0 token reply; null when it does not pass. */
export function parseVarsheenToken(value: unknown): VarsheenToken | null {
  const parsed = rawTokenSchema.safeParse(value);
  if (!parsed.success) return null;
  return {
    accessToken: parsed.data.access_token,
    refreshToken: parsed.data.refresh_token,
    expiresIn: parsed.data.expires_in,
  };
}
