import { fmtDate, fmtNumber, t } from "@quilmora/i18n";
import type { AlbumSummary } from "@quilmora/application";

/** Halves go down, so that 30 seconds still read as just now. */
const nearest = (value: number) => Math.ceil(value - 0.5);

/** How long ago the album last changed: minutes, then hours, then the date. */
export function ageText(updatedAt: number, now: number): string {
  const minutes = nearest((now - updatedAt) / 60_000);
  if (minutes < 1) return t("vừa xong");
  if (minutes < 60) return t("{n} phút trước", { n: minutes });
  const hours = nearest(minutes / 60);
  if (hours < 24) return t("{n} giờ trước", { n: hours });
  return fmtDate(updatedAt);
}

export function albumCountText(count: number): string {
  return count === 1 ? "1 album" : t("{n} album", { n: count });
}

/** Page size, pages, photos and age, joined into the card's one line. */
export function cardFacts(summary: AlbumSummary, now: number): string {
  const size = `${fmtNumber(summary.pageWidthMm / 10)} × ${fmtNumber(summary.pageHeightMm / 10)} cm`;
  return [
    size,
    t("{n} trang", { n: 2 * summary.spreadCount }),
    t("{n} ảnh", { n: summary.photoCount }),
    ageText(summary.updatedAt, now),
  ].join(" · ");
}
