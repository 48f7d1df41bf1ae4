import type { PrintExportOptions } from "@quilmora/application";
import { t } from "@quilmora/i18n";

const GIB = 1024 ** 3;
const MIB = 1024 ** 2;

const vietnamese = (digits: number) =>
  new Intl.NumberFormat("vi-VN", { minimumFractionDigits: digits, maximumFractionDigits: digits });

/** What the exported print files will be, as the order e-mail names them. */
export function describePrintFile(
  options: Pick<PrintExportOptions, "format" | "dpi" | "colorSpace" | "withBleed">,
): string {
  const values = {
    kind: options.format.kind.toUpperCase(),
    dpi: options.dpi,
    space: options.colorSpace === "srgb" ? "sRGB" : "Adobe RGB (1998)",
  };
  return options.withBleed
    ? t("{kind} {dpi} DPI, {space}, có vùng xén", values)
    : t("{kind} {dpi} DPI, {space}", values);
}

/** A lab's distance: under 1 km, one decimal below 10 km, else whole kilometres. */
export function distanceText(km: number): string {
  if (km < 1) return t("dưới 1 km");
  if (km < 10) return `${vietnamese(1).format(km)} km`;
  return `${vietnamese(0).format(Math.round(km))} km`;
}

/** Upload sizes: GB with one decimal from 1 GiB on, else whole MB, at least 1. */
export function byteSizeText(bytes: number): string {
  if (bytes >= GIB) return `${vietnamese(1).format(bytes / GIB)} GB`;
  return `${Math.max(1, Math.round(bytes / MIB))} MB`;
}
