import { safeFilePart } from "@quilmora/domain";
import { layoutById, STYLES } from "@quilmora/library";

/** "+3", "+0", "-3": this week's new accounts against last week's. */
export function trendText(thisWeek: number, lastWeek: number): string {
  const trend = thisWeek - lastWeek;
  return trend >= 0 ? `+${trend}` : String(trend);
}

/**
 * Events counted per album created, at most one decimal. Counts are occurrences (the editor opens many times per
 * album), so a ratio says more than a percentage; an empty first step divides by 1.
 */
export function perAlbum(n: number, first: number): string {
  const ratio = Math.round((n / Math.max(1, first)) * 10) / 10;
  return ratio.toLocaleString("vi-VN", { maximumFractionDigits: 1 });
}

export const STEP_NAMES: Readonly<Record<string, string>> = {
  album_created: "Tạo album",
  photos_added: "Thêm ảnh",
  auto_layout: "Tự dàn trang",
  editor_opened: "Mở trình sửa",
  export_done: "Xuất file",
};

export function stepName(event: string): string {
  return Object.hasOwn(STEP_NAMES, event) ? STEP_NAMES[event]! : event;
}

const GOALS: Readonly<Record<string, string>> = {
  print: "Đem đi in",
  social: "Đăng mạng xã hội",
  review: "Gửi khách duyệt",
  varsheen: "Gửi duyệt qua Varsheen",
  cover: "Bìa album",
};

const SOURCES: Readonly<Record<string, string>> = {
  sample: "Ảnh mẫu",
  blank: "Album trống",
  varsheen: "Từ Varsheen",
};

const from = (table: Readonly<Record<string, string>>) => (value: string) =>
  Object.hasOwn(table, value) ? table[value]! : null;

function styleName(value: string): string | null {
  for (const style of STYLES.keys()) if (safeFilePart(style).toLowerCase() === value) return style;
  return null;
}

export interface TopList {
  readonly key: string;
  readonly heading: string;
  /** The shown name of a value, or null when it has none; `code` values are shown as code, never named. */
  readonly name: (value: string) => string | null;
  readonly code?: boolean;
}

export const TOP_LISTS: readonly TopList[] = [
  {
    key: "layout_replaced.from",
    heading: "Mẫu bị thay nhiều nhất",
    name: (value) => (value === "custom" ? "Mẫu của tôi" : (layoutById(value)?.name ?? null)),
  },
  { key: "error_shown.code", heading: "Lỗi hay gặp", name: () => null, code: true },
  { key: "auto_layout.style", heading: "Phong cách tự dàn trang", name: styleName },
  { key: "export_done.goal", heading: "Xuất để làm gì", name: from(GOALS) },
  { key: "album_created.source", heading: "Tạo album từ đâu", name: from(SOURCES) },
];

/** Entries shown per list. */
export const TOP_SHOWN = 8;
