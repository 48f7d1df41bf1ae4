import type { Album, AlbumReview, ReviewItem } from "../album/album-types";

/**
 * The client's comment on one spread, or null when there is nothing to act on: an approved spread, or one the
 * client left untouched, needs no change. An approved spread that also carries a note still needs one.
 */
export function reviewFor(album: Album, spreadId: string): ReviewItem | null {
  const item = album.review?.items.find((candidate) => candidate.spreadId === spreadId);
  return item && item.note.trim() !== "" ? item : null;
}

/** A checked client reply, as the review file sends it back. */
export interface ReviewReplyContent {
  readonly albumId: string;
  readonly from?: string;
  readonly message?: string;
  readonly items: readonly { readonly spreadId: string; readonly ok: boolean; readonly note: string }[];
}

export interface ReviewSummary {
  /** Approved without a note. */
  readonly ok: number;
  /** With a note, not yet changed. */
  readonly toFix: number;
  /** With a note, changed. */
  readonly fixed: number;
  /** Neither approved nor noted. */
  readonly pending: number;
}

/** "Trang 1–2" for the first spread: the page word and the spread's two page numbers. */
export function spreadLabel(spreadIndex: number, pageWord: string): string {
  return `${pageWord} ${2 * spreadIndex + 1}–${2 * spreadIndex + 2}`;
}

/**
 * The reply replaces any earlier review. Items of spreads deleted since the file was made are dropped; the rest
 * stay tied to their spread ids, so reordering spreads later keeps each note in place.
 */
export function applyReviewReply(album: Album, reply: ReviewReplyContent, now: number): Album {
  const present = new Set(album.spreads.map((spread) => spread.id));
  const items = reply.items
    .filter((item) => present.has(item.spreadId))
    .map((item) => ({ spreadId: item.spreadId, ok: item.ok, note: item.note.trim() }));
  const from = reply.from?.trim() ?? "";
  const message = reply.message?.trim() ?? "";
  const review: AlbumReview = {
    receivedAt: now,
    ...(from !== "" ? { from } : {}),
    ...(message !== "" ? { message } : {}),
    items,
  };
  return { ...album, review };
}

export function setReviewDone(album: Album, spreadId: string, done: boolean): Album {
  const review = album.review;
  if (!review) return album;
  const at = review.items.findIndex((item) => item.spreadId === spreadId);
  if (at < 0 || (review.items[at]!.done ?? false) === done) return album;
  const items = review.items.map((item, index) => (index === at ? { ...item, done } : item));
  return { ...album, review: { ...review, items } };
}

export function clearReview(album: Album): Album {
  if (!album.review) return album;
  const { review: _dropped, ...rest } = album;
  return rest;
}

/** A spread approved and also commented counts as to change. */
export function reviewSummary(album: Album): ReviewSummary {
  let ok = 0;
  let toFix = 0;
  let fixed = 0;
  let pending = 0;
  for (const item of album.review?.items ?? []) {
    const noted = item.note.trim() !== "";
    if (noted && item.done) fixed += 1;
    else if (noted) toFix += 1;
    else if (item.ok) ok += 1;
    else pending += 1;
  }
  return { ok, toFix, fixed, pending };
}
