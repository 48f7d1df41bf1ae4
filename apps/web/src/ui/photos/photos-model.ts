import type { Album } from "@quilmora/domain";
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
