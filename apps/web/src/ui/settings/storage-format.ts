export type NumberForm = "vi-VN" | "en-US";

const UNITS = ["B", "KB", "MB", "GB", "TB"] as const;

/** 1536 gives "1,5 KB" in the Vietnamese form; "—" for a value that is not a finite number of at least 0. */
export function formatBytes(bytes: number, form: NumberForm): string {
  if (!Number.isFinite(bytes) || bytes < 0) return "—";
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const decimals = unit > 0 && value < 10 ? 1 : 0;
  // Below 1024 in every unit, so no thousands mark: 1023 B, never "1.023 B".
  const text = new Intl.NumberFormat(form, { maximumFractionDigits: decimals, useGrouping: false }).format(value);
  return `${text} ${UNITS[unit]}`;
}

export function usedPercent(usage: number, quota: number): number {
  if (!(quota > 0) || !(usage >= 0)) return 0;
  return Math.min(100, Math.round((usage / quota) * 100));
}

export interface OriginalsCounts {
  readonly link: number;
  readonly copy: number;
  readonly copyBytes: number;
}

export function originalsLine(
  summary: OriginalsCounts,
  form: NumberForm,
  translate: (text: string, values?: Record<string, string>) => string,
): string {
  if (summary.link === 0 && summary.copy === 0) return translate("Ảnh gốc: chưa có ảnh nào.");
  const count = (n: number) => new Intl.NumberFormat(form).format(n);
  return translate("Ảnh gốc: {link} ảnh giữ tại chỗ, {copy} ảnh đã chép vào app ({size}).", {
    link: count(summary.link),
    copy: count(summary.copy),
    size: formatBytes(summary.copyBytes, form),
  });
}
