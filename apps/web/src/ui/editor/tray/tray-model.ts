import type { PhotoFileDetails } from "@quilmora/application";
import { orientationOf, pagesOfSpread, type PhotoRef, type PhotoUsage } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

/** A new frame for a photo placed with a click, in percent of the pane. */
export interface PhotoBox {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

const LANDSCAPE_WIDTH = 60;
const OTHER_WIDTH = 40;
const MAX_HEIGHT = 92;
const MIN_TOP = 4;

/** Centred, 60 % wide for a landscape photo and 40 % otherwise, at the photo's proportions, never above 92 % high. */
export function newPhotoBox(photo: Pick<PhotoRef, "width" | "height">, paneAspect: number): PhotoBox {
  const w = orientationOf(photo.width, photo.height) === "landscape" ? LANDSCAPE_WIDTH : OTHER_WIDTH;
  const h = Math.min(MAX_HEIGHT, ((w * photo.height) / photo.width) * paneAspect);
  return { x: (100 - w) / 2, y: Math.max(MIN_TOP, (100 - h) / 2), w, h };
}

/** Said when a placed photo already shows on other spreads (zero-based indexes, the current one left out). */
export function usedElsewhereNote(others: readonly number[]): string | null {
  const first = others[0];
  if (first === undefined) return null;
  const [a, b] = pagesOfSpread(first);
  if (others.length === 1) return t("Ảnh này đã có ở trang {a}–{b}.", { a, b });
  return t("Ảnh này đã có ở trang {a}–{b} và {n} mặt khác.", { a, b, n: others.length - 1 });
}

/** The picked set after a Shift click: every shown photo between the anchor and `id`, kept in tray order. */
export function pickRange(shown: readonly string[], picked: readonly string[], anchor: string, id: string): string[] {
  const from = shown.indexOf(anchor);
  const to = shown.indexOf(id);
  if (from < 0 || to < 0) return togglePick(shown, picked, id);
  const range = new Set(shown.slice(Math.min(from, to), Math.max(from, to) + 1));
  return inTrayOrder(shown, new Set([...picked, ...range]));
}

export function togglePick(shown: readonly string[], picked: readonly string[], id: string): string[] {
  const next = new Set(picked);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return inTrayOrder(shown, next);
}

/** Picked photos no longer shown (hidden by the filter) keep their place after the shown ones. */
function inTrayOrder(shown: readonly string[], set: ReadonlySet<string>): string[] {
  const ordered = shown.filter((id) => set.has(id));
  const rest = [...set].filter((id) => !shown.includes(id));
  return [...ordered, ...rest];
}

/** The photos a drag or a group action takes: the picked set when this photo is in it with another, else itself. */
export function groupOf(picked: readonly string[], id: string): readonly string[] {
  return picked.length >= 2 && picked.includes(id) ? picked : [id];
}

const USAGE_SPREADS_SHOWN = 6;

/** Where the album shows a photo: at most six spreads by their pages, the rest counted, then the cover. */
export function usageText(usage: PhotoUsage): string {
  const parts = usage.spreads.slice(0, USAGE_SPREADS_SHOWN).map((index) => {
    const [a, b] = pagesOfSpread(index);
    return t("trang {a}–{b}", { a, b });
  });
  const rest = usage.spreads.length - USAGE_SPREADS_SHOWN;
  if (rest > 0) parts.push(t("và {n} mặt khác", { n: rest }));
  if (usage.cover) parts.push(t("bìa"));
  return parts.length === 0 ? t("Chưa dùng trong album") : parts.join(", ");
}

export interface InfoRow {
  readonly label: string;
  readonly value: string;
}

export interface InfoFormats {
  readonly number: (value: number, maxDecimals: number) => string;
  readonly bytes: (bytes: number) => string;
  readonly dateTime: (ms: number) => string;
}

function colorName(photo: PhotoRef): string {
  const color = photo.color ?? "srgb";
  switch (color) {
    case "srgb":
      return "sRGB";
    case "adobe-rgb":
      return "Adobe RGB (1998)";
    case "display-p3":
      return "Display P3";
    case "cmyk":
      return "CMYK";
    case "gray":
      return t("Xám");
    case "other-rgb":
      return t("RGB khác");
    default: {
      const unknown: never = color;
      return unknown;
    }
  }
}

/** The rows of the photo information dialog; a row whose value is unknown is left out. */
export function photoInfoRows(
  photo: PhotoRef,
  details: PhotoFileDetails,
  usage: PhotoUsage,
  format: InfoFormats,
): InfoRow[] {
  const rows: (InfoRow | null)[] = [
    { label: t("Tên file"), value: photo.name },
    {
      label: t("Kích thước ảnh"),
      value: t("{w} × {h} điểm ảnh ({mp} triệu)", {
        w: format.number(photo.width, 0),
        h: format.number(photo.height, 0),
        mp: format.number((photo.width * photo.height) / 1_000_000, 1),
      }),
    },
    details.sizeBytes !== undefined ? { label: t("Dung lượng file"), value: format.bytes(details.sizeBytes) } : null,
    photo.takenAt > 0 ? { label: t("Ngày chụp"), value: format.dateTime(photo.takenAt) } : null,
    details.modifiedAt !== undefined ? { label: t("Ngày sửa file"), value: format.dateTime(details.modifiedAt) } : null,
    { label: t("Hệ màu"), value: colorName(photo) },
    { label: t("Đang dùng ở"), value: usageText(usage) },
  ];
  return rows.filter((row): row is InfoRow => row !== null);
}
