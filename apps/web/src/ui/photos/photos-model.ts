import { MAX_PHOTOS, photoComment, type Album, type PhotoRef } from "@quilmora/domain";
import type { Lang } from "@quilmora/i18n";
import { t } from "@quilmora/i18n";
import type { ImportErrorGroup } from "./photo-import";

export const MIN_PAGES = 4;
export const MAX_PAGES = 80;

/** Photos per spread with one decimal, in the interface language's number form. */
export function photosPerSpread(photoCount: number, pages: number, lang: Lang): string {
  const value = photoCount / Math.max(1, pages / 2);
  return new Intl.NumberFormat(lang === "en" ? "en-GB" : "vi-VN", {
    minimumFractionDigits: 1,
    maximumFractionDigits: 1,
  }).format(value);
}

/** Any element on any pane: laying out again would replace the user's pages. */
export function holdsContent(album: Album): boolean {
  return album.spreads.some((spread) => spread.panes.some((pane) => pane.elements.length > 0));
}

/** Errors when nothing of the import came in, warnings when only some files failed. */
export function importErrorTone(groups: readonly ImportErrorGroup[], total: number): "err" | "warn" {
  const failed = groups.reduce((sum, group) => sum + group.names.length, 0);
  return failed >= total ? "err" : "warn";
}

/**
 * The note's own title and hint where its code's catalogue entry names another cause: photos left out of a full
 * album keep QMR-203 for support, but the user reads why and how many.
 */
export function importNoteTexts(group: ImportErrorGroup): { title: string; hint: string } | undefined {
  if (!group.albumFull) return undefined;
  return {
    title: t("Album đã đủ {max} ảnh: {n} ảnh không được thêm", { max: MAX_PHOTOS, n: group.names.length }),
    hint: t("Bỏ bớt ảnh không dùng khỏi album rồi thêm lại, hoặc tạo album mới cho số ảnh còn lại."),
  };
}

/** What filling the ready-made layout did, as one toast. */
export function fillMessage(filled: number, emptyLeft: number, unused: number): string {
  if (filled === 0) return t("Chưa có ảnh nào để đổ vào bố cục.");
  return [
    t("Đã đổ {n} ảnh vào bố cục.", { n: filled }),
    emptyLeft > 0 ? t("Còn {n} ô trống.", { n: emptyLeft }) : "",
    unused > 0 ? t("{n} ảnh chưa dùng.", { n: unused }) : "",
  ]
    .filter(Boolean)
    .join(" ");
}

/** The photo filter: every photo, those with a client note, or those the client unpicked. */
export type PhotoFilter = "all" | "notes" | "out";

export interface PhotoFilterCounts {
  /** Photos carrying a client note. */
  readonly notes: number;
  /** Photos the client unpicked on the partner service. */
  readonly out: number;
}

export function photoFilterCounts(photos: readonly PhotoRef[]): PhotoFilterCounts {
  let notes = 0;
  let out = 0;
  for (const photo of photos) {
    if (photoComment(photo) !== null) notes += 1;
    if (photo.varsheen?.unpicked === true) out += 1;
  }
  return { notes, out };
}

/** Which chips the filter offers beside "all"; the filter itself shows only when one of them could. */
export function filterChips(counts: PhotoFilterCounts, clientNotes: boolean): { notes: boolean; out: boolean } {
  return { notes: clientNotes && counts.notes > 0, out: counts.out > 0 };
}

/**
 * The filter in effect. A choice whose chip is gone (client notes switched off, the last unpicked photo picked
 * again) counts as "all", so the grid never stays empty behind a chip the user can no longer see.
 */
export function activeFilter(filter: PhotoFilter, counts: PhotoFilterCounts, clientNotes: boolean): PhotoFilter {
  const chips = filterChips(counts, clientNotes);
  if (filter === "notes" && chips.notes) return "notes";
  if (filter === "out" && chips.out) return "out";
  return "all";
}

/** The grid's photos for a filter in effect, in album order. */
export function filterPhotos(photos: readonly PhotoRef[], filter: PhotoFilter): readonly PhotoRef[] {
  switch (filter) {
    case "all":
      return photos;
    case "notes":
      return photos.filter((photo) => photoComment(photo) !== null);
    case "out":
      return photos.filter((photo) => photo.varsheen?.unpicked === true);
    default: {
      const unknown: never = filter;
      return unknown;
    }
  }
}
