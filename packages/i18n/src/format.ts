import { getLang } from "./lang";

const locale = (): string => (getLang() === "en" ? "en-US" : "vi-VN");

/** A number with the grouping and decimal marks of the current language. */
export function fmtNumber(n: number): string {
  return new Intl.NumberFormat(locale()).format(n);
}

/** A date (milliseconds since the epoch) as the locale's default numeric date. */
export function fmtDate(ms: number): string {
  return new Date(ms).toLocaleDateString(locale());
}
