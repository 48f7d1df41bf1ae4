import { BUG_STATUSES, type BugPlatform, type BugStatus } from "@quilmora/domain";
import type { BugContext, BugSource } from "@quilmora/application";

export const BUG_PAGE_SIZE = 30;
export const NOTE_MAX = 2000;
export const REPLY_MAX = 2000;

export interface BugListState {
  readonly grouped: boolean;
  readonly status: BugStatus | "all";
  readonly source: BugSource | "all";
  readonly signature: string;
  /** From 1. */
  readonly page: number;
}

export const DEFAULT_BUG_LIST: BugListState = { grouped: false, status: "all", source: "all", signature: "", page: 1 };

const SOURCE_PARAM: Record<BugSource, string> = { manual: "khach", auto: "tu-dong" };

/** The address-bar values of a view, each left out at its default. */
export function bugListParams(state: BugListState): URLSearchParams {
  const params = new URLSearchParams();
  if (state.grouped) params.set("xem", "nhom");
  if (state.status !== "all") params.set("tt", state.status);
  if (state.source !== "all") params.set("nguon", SOURCE_PARAM[state.source]);
  if (state.signature !== "") params.set("dau", state.signature);
  if (state.page !== 1) params.set("trang", String(state.page));
  return params;
}

export function readBugListParams(params: URLSearchParams): BugListState {
  const status = params.get("tt");
  const source = params.get("nguon");
  const page = params.get("trang") ?? "";
  return {
    grouped: params.get("xem") === "nhom",
    status: BUG_STATUSES.find((known) => known === status) ?? "all",
    source: source === "khach" ? "manual" : source === "tu-dong" ? "auto" : "all",
    signature: params.get("dau") ?? "",
    page: /^\d+$/.test(page) && Number(page) >= 1 ? Number(page) : 1,
  };
}

export function bugPageCount(total: number): number {
  return Math.max(1, Math.ceil(total / BUG_PAGE_SIZE));
}

/** The error head and where it happened; the place is empty when the signature names none. */
export function splitSignature(signature: string): { head: string; place: string } {
  const at = signature.lastIndexOf(" @ ");
  return at < 0 ? { head: signature, place: "" } : { head: signature.slice(0, at), place: signature.slice(at + 3) };
}

const natural = new Intl.Collator("en", { numeric: true });

/** "1.2.0, 1.9.1, 1.10.0 · Web, Windows", or "—" when nothing is known. */
export function groupVersionsText(versions: readonly string[], platforms: readonly string[]): string {
  const parts = [
    [...versions].sort(natural.compare).join(", "),
    platforms.map(platformName).sort(natural.compare).join(", "),
  ].filter((part) => part !== "");
  return parts.length === 0 ? "—" : parts.join(" · ");
}

const PLATFORM_NAMES: Readonly<Record<BugPlatform, string>> = {
  web: "Web",
  windows: "Windows",
  macos: "macOS",
  linux: "Linux",
};

export function platformName(platform: string): string {
  return Object.hasOwn(PLATFORM_NAMES, platform) ? PLATFORM_NAMES[platform as BugPlatform] : platform;
}

export function platformText(platform: string, version: string): string {
  return version ? `${platformName(platform)} ${version}` : platformName(platform);
}

const THEMES: Readonly<Record<string, string>> = { light: "Sáng", dark: "Tối" };

/** The device rows that have a value, label first. */
export function bugInfoRows(context: Partial<BugContext>): [label: string, value: string][] {
  const rows: [string, string | undefined][] = [
    ["Nền tảng", context.platform ? platformName(context.platform) : undefined],
    ["Phiên bản app", context.appVersion],
    ["Phiên bản vỏ desktop", context.shellVersion],
    ["Trình duyệt", context.browser],
    ["Hệ điều hành", context.os],
    ["Ngôn ngữ", context.lang],
    ["Kích cỡ cửa sổ", context.viewport],
    ["Chủ đề", context.theme ? (THEMES[context.theme] ?? context.theme) : undefined],
    ["Trang", context.page],
    ["Mã lỗi đã gặp", context.errorCodes?.join(", ")],
  ];
  return rows.filter((row): row is [string, string] => typeof row[1] === "string" && row[1] !== "");
}
