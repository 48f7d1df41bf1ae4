import { z } from "zod";
import { PRINTER_PHOTO_KINDS, type PrinterStatus } from "../printers/printer-types";
import { printerApplicationSchema } from "../printers/printer-signup";
import { REPORT_CATEGORIES, COMMUNITY_STATUSES, type CommunityStatus } from "../community/community-types";

// The records of the administration console, shared by the console and the web service that sends them.

export const ADMIN_ROLES = ["owner", "sale", "tech"] as const;
export type AdminRole = (typeof ADMIN_ROLES)[number];

export const ADMIN_PERMS = [
  "overview.view",
  "users.view",
  "users.lock",
  "admins.manage",
  "audit.view",
  "printers.manage",
  "community.manage",
  "bugs.manage",
  "notices.manage",
] as const;
export type AdminPerm = (typeof ADMIN_PERMS)[number];

export const ADMIN_STATUSES = ["invited", "active", "disabled"] as const;
export type AdminStatus = (typeof ADMIN_STATUSES)[number];

/** A changing action's written reason: 3 to 500 characters after trimming. */
export const ADMIN_REASON_MIN = 3;
export const ADMIN_REASON_MAX = 500;
/** Rows per audit load; a shorter load is the end of the log. */
export const ADMIN_AUDIT_PAGE = 50;

/** A written reason and, when the service asks for it, the authenticator's six digits. */
export interface Confirm {
  readonly reason: string;
  readonly totp?: string;
}

/** A console action's answer; refusals carry the service's short reason code. */
export type AdminResult<T extends object = object> =
  ({ readonly ok: true } & T) | { readonly ok: false; readonly reason: string };

const count = z.number().int().min(0);
const millis = z.number().finite().min(0);
const text = (max: number) => z.string().max(max);
const emailText = text(254);
const idText = z.string().min(1).max(64);

/** Permissions this console does not know are dropped rather than failing the whole sign-in. */
const permsSchema = z
  .array(z.string().max(64))
  .max(64)
  .transform((perms) => perms.filter((perm): perm is AdminPerm => (ADMIN_PERMS as readonly string[]).includes(perm)));

export const adminMeSchema = z.object({
  email: emailText,
  role: z.enum(ADMIN_ROLES),
  totpFresh: z.boolean(),
  perms: permsSchema,
});
export type AdminMe = z.infer<typeof adminMeSchema>;

export const adminOverviewSchema = z.object({
  users: count,
  newUsers7d: count,
  newUsersPrev7d: count,
});
export type AdminOverview = z.infer<typeof adminOverviewSchema>;

export const adminUserRowSchema = z.object({
  id: idText,
  email: emailText,
  createdAt: millis,
  /** 0 when the account never signed in. */
  lastLoginAt: millis,
  disabled: z.boolean(),
  note: text(1000)
    .nullable()
    .transform((note) => note ?? ""),
});
export type AdminUserRow = z.infer<typeof adminUserRowSchema>;

export const adminAuditRowSchema = z.object({
  id: z.number().int().min(0),
  at: millis,
  /** "admin:" and the address for administrators. */
  actor: text(300),
  action: text(64),
  target: text(300),
  reason: text(ADMIN_REASON_MAX),
  data: z
    .record(z.string(), z.unknown())
    .nullable()
    .transform((data) => data ?? {}),
});
export type AdminAuditRow = z.infer<typeof adminAuditRowSchema>;

export const adminUserDetailSchema = z.object({
  user: adminUserRowSchema,
  audit: z.array(adminAuditRowSchema).max(1000),
});
export type AdminUserDetail = z.infer<typeof adminUserDetailSchema>;

/** A page of rows, `page` counted from 0. */
export interface Page<T> {
  readonly total: number;
  readonly page: number;
  readonly pageSize: number;
  readonly rows: readonly T[];
}

export function pageSchema<T extends z.ZodType>(row: T) {
  return z.object({
    total: count,
    page: count,
    pageSize: z.number().int().min(1).max(1000),
    rows: z.array(row).max(1000),
  });
}

export const adminAccountSchema = z.object({
  email: emailText,
  role: z.enum(ADMIN_ROLES),
  status: z.enum(ADMIN_STATUSES),
  hasTotp: z.boolean(),
  invitedBy: emailText.nullable(),
  createdAt: millis,
  /** 0 when not locked. */
  lockedUntil: millis,
});
export type AdminAccount = z.infer<typeof adminAccountSchema>;

export const ADMIN_PRINTER_STATUSES = [
  "unverified",
  "pending",
  "verified",
  "hidden",
] as const satisfies readonly PrinterStatus[];

// Null, missing and malformed fields all read as absent, so one odd field never hides a whole lab.
const profileText = text(5000).optional().catch(undefined);
const profileNumber = z.number().finite().optional().catch(undefined);

/** The lab's directory profile as the console reads it. */
export const adminPrinterProfileSchema = z.looseObject({
  province: profileText,
  address: profileText,
  lat: profileNumber,
  lng: profileNumber,
  phone: profileText,
  zalo: profileText,
  website: profileText,
  facebook: profileText,
  hours: profileText,
  /** Product ids; an id this console does not know is shown as it is. */
  products: z.array(z.string().max(64)).max(20).optional().catch(undefined),
  sizes: profileText,
  fileFormats: z.array(z.string().max(16)).max(10).optional().catch(undefined),
  fileSpec: profileText,
  bleedMm: profileNumber,
  turnaroundDays: profileNumber,
  shipsNationwide: z.boolean().optional().catch(undefined),
  acceptsOnline: z.boolean().optional().catch(undefined),
  priceNote: profileText,
  sourceUrl: profileText,
  /** The lab's own sign-up form, for self-registered labs. */
  application: printerApplicationSchema.partial().optional().catch(undefined),
});
export type AdminPrinterProfile = z.infer<typeof adminPrinterProfileSchema>;

export const adminPrinterSchema = z.object({
  id: idText,
  slug: text(120).nullable(),
  source: z.enum(["seed", "apply"]),
  status: z.enum(ADMIN_PRINTER_STATUSES),
  name: text(200),
  email: text(254),
  profile: adminPrinterProfileSchema,
  emailVerified: z.boolean(),
  adminNote: text(2000)
    .nullable()
    .transform((note) => note ?? ""),
  createdAt: millis,
  updatedAt: millis,
  photos: z.array(z.object({ kind: z.enum(PRINTER_PHOTO_KINDS), url: text(500) })).max(30),
});
export type AdminPrinter = z.infer<typeof adminPrinterSchema>;

/** The statuses a console may set; "pending" is the lab's own until reviewed. */
export type AdminPrinterTarget = "verified" | "unverified" | "hidden";

/** A correction of a lab's contact fields. */
export interface AdminPrinterPatch {
  readonly email?: string;
  readonly phone?: string;
  readonly address?: string;
  readonly lat?: number;
  readonly lng?: number;
}

export const adminCommunityItemSchema = z.object({
  id: idText,
  userId: idText,
  name: text(200),
  group: text(64),
  kind: z.enum(["page", "spread"]),
  photoCount: count,
  /** Width over height. */
  aspect: z.number().finite().positive(),
  author: text(200),
  status: z.enum(COMMUNITY_STATUSES),
  reason: text(1000)
    .nullable()
    .transform((reason) => reason ?? ""),
  uses: count,
  reports: count,
  createdAt: millis,
  reviewedAt: millis.nullable(),
  reviewedBy: text(300).nullable(),
  /** Null for layouts shared before authors confirmed the design as their own. */
  ownWorkAt: millis.nullable(),
  removalCategory: text(64).nullable(),
  nearDup: z
    .object({ id: text(64), name: text(200), similarity: z.number().min(0).max(1), builtin: z.boolean() })
    .nullable(),
  reportsByCategory: z.partialRecord(z.enum(REPORT_CATEGORIES), count),
  reportNotes: z.array(text(1000)).max(100),
});
export type AdminCommunityItem = z.infer<typeof adminCommunityItemSchema>;
export type AdminCommunityStatus = CommunityStatus;
export type AdminReviewAction = "approve" | "reject" | "remove";

const metricCount = z.object({ n: count });
export const adminMetricsSchema = z.object({
  days: count,
  totals: z.record(z.string().max(64), count),
  funnel: z.array(metricCount.extend({ event: text(64) })).max(50),
  /** Keyed by event, point and property, such as "export_done.goal". */
  top: z.record(z.string().max(200), z.array(metricCount.extend({ value: text(200) })).max(200)),
  daily: z.array(z.object({ day: text(10), created: count, exported: count })).max(400),
});
export type AdminMetrics = z.infer<typeof adminMetricsSchema>;

/** One change of another administrator's account. */
export type AdminChange =
  { readonly role: AdminRole } | { readonly status: "active" | "disabled" } | { readonly resetTotp: true };
