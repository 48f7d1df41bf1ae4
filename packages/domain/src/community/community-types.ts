// Records of the community library: shared layouts, one's own submissions, reports and share results.
import { z } from "zod";
import type { LayoutTemplate } from "../layout/layout-types";

/** In this order; the Vietnamese word is the value sent and stored. */
export const COMMUNITY_GROUPS = ["Cưới", "Kỷ yếu", "Gia đình", "Em bé", "Du lịch", "Sự kiện", "Khác"] as const;
export type CommunityGroup = (typeof COMMUNITY_GROUPS)[number];

export const COMMUNITY_STATUSES = ["pending", "approved", "rejected", "removed"] as const;
export type CommunityStatus = (typeof COMMUNITY_STATUSES)[number];

export const REJECTED_NOTICE = "Layout này không được duyệt lên kho, bạn hãy cải tiến thêm và gửi lại nhé";

/** Stand in for the user's real texts, in turn. */
export const PLACEHOLDER_TEXTS = ["Tên của bạn", "Ngày đáng nhớ", "Một câu thật đẹp", "Dòng chữ mẫu"] as const;

export const REPORT_CATEGORIES = ["copyright", "inappropriate", "duplicate", "other"] as const;
export type ReportCategory = (typeof REPORT_CATEGORIES)[number];

// Limits of the records as they travel.
export const COMMUNITY_ID_MAX = 64;
export const COMMUNITY_NAME_MAX = 80;
export const COMMUNITY_AUTHOR_MAX = 80;
export const COMMUNITY_SLUG_MAX = 60;
export const COMMUNITY_PHOTOS_MAX = 60;
export const COMMUNITY_ASPECT_MAX = 10;
export const COMMUNITY_CURSOR_MAX = 64;
/** Entries in one reply of the library list. */
export const COMMUNITY_PAGE_MAX = 200;
/** One's own submissions read at most. */
export const MINE_ITEMS_MAX = 500;
export const SUBMISSION_REASON_MAX = 500;
export const REPORT_NOTE_MAX = 300;
/** A sample text chosen by the user. */
export const SHARE_TEXT_MAX = 120;
export const SHARE_NAME_MIN = 3;
export const SHARE_NAME_MAX = 60;
export const SHARE_AUTHOR_MAX = 60;
/** The page aspect of a share lies strictly between these. */
export const SHARE_ASPECT_MIN = 0.2;
export const SHARE_ASPECT_MAX = 5;

// What the web service allows one account, and what it accepts in one share.
export const SHARES_PER_DAY = 10;
export const SHARES_PENDING_MAX = 20;
export const SHARES_PER_MINUTE = 5;
export const SHARE_ACCOUNT_MIN_AGE_MS = 24 * 60 * 60 * 1000;
export const SHARED_ELEMENTS_MAX = 60;
export const SHARE_PREVIEW_MAX_PX = 1200;
export const SHARE_PREVIEW_MAX_BYTES = 1024 * 1024;
export const SHARE_BODY_MAX_BYTES = 2 * 1024 * 1024;
/** Similarity from which a share is refused as a duplicate. */
export const DUPLICATE_SIMILARITY = 0.95;
/** Similarity from which a share is flagged to the moderators as a near duplicate. */
export const NEAR_DUPLICATE_SIMILARITY = 0.85;

/** A list entry; the layout itself is fetched only when used. */
export interface CommunityLayout {
  readonly id: string;
  readonly name: string;
  readonly group: CommunityGroup;
  readonly kind: "page" | "spread";
  readonly photoCount: number;
  /** Width over height of the page it was designed on. */
  readonly aspect: number;
  /** The name shown; the studio name when the author has a public page. */
  readonly author: string;
  /** The author's public page is "/tac-gia/" + slug + "/". */
  readonly authorSlug?: string;
  /** Distinct accounts that used it. */
  readonly uses: number;
  readonly createdAt: number;
}

export interface CommunityPage {
  readonly items: readonly CommunityLayout[];
  /** Cursor of the next page. */
  readonly next: string | null;
}

export interface CommunityQuery {
  readonly group?: CommunityGroup;
  readonly kind?: "page" | "spread";
  /** Minimum number of photos. */
  readonly photos?: number;
  readonly sort?: "popular" | "new";
  readonly cursor?: string;
}

export interface ShareMeta {
  readonly name: string;
  readonly group: string;
  readonly author: string;
  readonly anonymous: boolean;
  /** Of the current album's page. */
  readonly aspect: number;
}

/** The shape of a share's meta as it arrives; `validateShareMeta` judges the values. */
export const shareMetaSchema = z.object({
  name: z.string().max(400),
  group: z.string().max(40),
  author: z.string().max(400),
  anonymous: z.boolean(),
  aspect: z.number(),
});

/** One of the user's shared layouts. */
export interface MySubmission {
  readonly id: string;
  /** The id of the local layout it was shared from. */
  readonly clientRef: string;
  readonly name: string;
  readonly status: CommunityStatus;
  /** The moderator's reason. */
  readonly reason: string;
  readonly createdAt: number;
  /** Distinct other accounts that used it. */
  readonly uses: number;
  readonly usesLast7Days: number;
}

export interface MineTotals {
  readonly templates: number;
  readonly approved: number;
  readonly pending: number;
  readonly uses: number;
}

export interface MineStats {
  readonly items: readonly MySubmission[];
  readonly totals: MineTotals;
}

export interface ReportInput {
  readonly category: ReportCategory;
  readonly note?: string;
}

/** An unknown category or a note over the limit fails. */
export const reportInputSchema = z.object({
  category: z.enum(REPORT_CATEGORIES),
  note: z.string().trim().max(REPORT_NOTE_MAX).optional(),
});

export interface ReportResult {
  readonly ok: boolean;
  readonly reason?: string;
}

/** Why a share was refused as a duplicate. */
export interface SimilarTemplate {
  readonly id: string;
  readonly name: string;
  /** "builtin": one of the program's own layouts. */
  readonly source: "community" | "builtin";
  /** 0 to 1. */
  readonly similarity: number;
}

export const SHARE_REASONS = [
  "own_work_required",
  "duplicate",
  "invalid",
  "account_too_new",
  "daily_limit",
  "too_many_pending",
  "already_pending",
  "bad_layout",
  "bad_preview",
  "login_required",
  "too_large",
  "too_many",
  "network",
  "font_not_allowed",
] as const;
export type ShareReason = (typeof SHARE_REASONS)[number];

/** Account-wide refusals: once one is met, sending more in the same run is pointless. */
export const SHARE_STOP_REASONS: readonly ShareReason[] = [
  "daily_limit",
  "too_many_pending",
  "login_required",
  "account_too_new",
];

export const DUPLICATE_CODE = "QMR-708";
export const OUTSIDE_FONT_CODE = "QMR-710";

export type ShareResult =
  | { readonly ok: true; readonly id: string }
  | {
      readonly ok: false;
      readonly reason: ShareReason;
      readonly retryAfterSec?: number;
      /** Field errors by field name. */
      readonly fields?: Readonly<Record<string, string>>;
      readonly similarTo?: SimilarTemplate;
      /** `DUPLICATE_CODE` or `OUTSIDE_FONT_CODE`. */
      readonly code?: string;
      /** Font names outside the library. */
      readonly fonts?: readonly string[];
    };

export interface ShareJob {
  readonly template: LayoutTemplate;
  readonly meta: ShareMeta;
  readonly texts: readonly string[];
}

export interface ShareManyOutcome {
  /** The local layout id. */
  readonly id: string;
  readonly name: string;
  readonly result: ShareResult;
}

// Author profiles.
export const AUTHOR_NAME_MIN = 2;
export const AUTHOR_NAME_MAX = 60;
export const AUTHOR_URL_MAX = 200;

export interface AuthorProfileInput {
  readonly displayName: string;
  /** Empty when not given. */
  readonly website: string;
  readonly facebook: string;
  readonly public: boolean;
}

export interface AuthorProfile extends AuthorProfileInput {
  /** Made by the web service from the name; it does not change once the profile has one. */
  readonly slug: string;
}

export type AuthorProfileView = AuthorProfile;

/** The shape of a profile as sent; the web service checks again with the same shape. */
export const authorProfileInputSchema = z.object({
  displayName: z.string().max(200),
  website: z.string().max(400).default(""),
  facebook: z.string().max(400).default(""),
  public: z.boolean().default(false),
});

/** A profile as received. */
export const authorProfileSchema = authorProfileInputSchema.extend({ slug: z.string().max(COMMUNITY_SLUG_MAX) });

export interface AuthorProfileReply {
  /** Null when none is set. */
  readonly profile: AuthorProfileView | null;
  /** The public page's address. */
  readonly url: string | null;
}

export type SaveProfileResult =
  | { readonly ok: true; readonly profile: AuthorProfileView; readonly url: string | null }
  | { readonly ok: false; readonly reason: string; readonly fields?: Readonly<Record<string, string>> };
