import { parseLatLng, PRINT_PRODUCTS, provinceByCode, type AdminPrinterProfile, type GeoPoint } from "@quilmora/domain";

/** "dọc" below 0.94, "ngang" above 1.06, else "vuông": a little slack so near-square pages read as square. */
export function pageShape(aspect: number): "dọc" | "ngang" | "vuông" {
  if (aspect < 0.94) return "dọc";
  if (aspect > 1.06) return "ngang";
  return "vuông";
}

export function layoutKindText(kind: "page" | "spread", aspect: number): string {
  return kind === "spread" ? "hai trang liền" : `một trang ${pageShape(aspect)}`;
}

export interface NearDup {
  readonly name: string;
  readonly similarity: number;
  readonly builtin: boolean;
}

export function nearDupText(dup: NearDup): string {
  const pct = Math.round(dup.similarity * 100);
  return `Giống ${pct}% ${dup.builtin ? "mẫu có sẵn" : "mẫu cộng đồng"} “${dup.name}”, xem kỹ trước khi duyệt`;
}

const REPORT_CATEGORIES = [
  ["copyright", "bản quyền"],
  ["inappropriate", "không phù hợp"],
  ["duplicate", "trùng mẫu"],
  ["other", "khác"],
] as const;

export function reportsText(count: number, byCategory: Readonly<Partial<Record<string, number>>>): string {
  const parts = REPORT_CATEGORIES.filter(([key]) => (byCategory[key] ?? 0) > 0).map(
    ([key, name]) => `${name}: ${byCategory[key]}`,
  );
  return `${count} báo cáo (${parts.join(", ")})`;
}

/** The first latitude and longitude pair in the typed text; null when there is none to send. */
export function coordsPatch(text: string): GeoPoint | null {
  return parseLatLng(text);
}

const productLabel = (id: string): string => PRINT_PRODUCTS.find((product) => product.id === id)?.label ?? id;

export function provinceText(code: string | null | undefined): string {
  return code ? (provinceByCode(code)?.name ?? "") : "";
}

const filled = (value: string | undefined | null): value is string => typeof value === "string" && value.trim() !== "";

/** The non-empty rows of a lab's profile, label first, as the detail shows them. */
export function printerRows(profile: AdminPrinterProfile): [label: string, value: string][] {
  const form = profile.application ?? {};
  const rows: [string, string | null][] = [
    ["Sản phẩm", (profile.products ?? []).map(productLabel).join(", ")],
    ["Khổ", profile.sizes ?? null],
    ["Quy cách file", profile.fileSpec ?? null],
    ["Website", profile.website ?? null],
    ["Fanpage", profile.facebook ?? null],
    ["Toạ độ", profile.lat != null && profile.lng != null ? `${profile.lat}, ${profile.lng}` : null],
    ["Nguồn", profile.sourceUrl ?? null],
    ["Tên theo giấy phép", form.legalName ?? null],
    ["Mã số thuế", form.taxCode ?? null],
    ["Năm hoạt động", form.foundedYear != null ? String(form.foundedYear) : null],
    [
      "Người liên hệ",
      filled(form.contactName) ? form.contactName + (filled(form.contactRole) ? `, ${form.contactRole}` : "") : null,
    ],
    ["Giờ mở cửa", form.hours ?? null],
    ["Giấy", form.papers ?? null],
    ["Bìa", form.covers ?? null],
    [
      "Số trang",
      form.minPages != null || form.maxPages != null
        ? `${form.minPages ?? "?"}–${form.maxPages ?? "?"}${form.singleCopy ? ", nhận 1 cuốn" : ""}`
        : null,
    ],
    [
      "Thời gian làm",
      form.turnaroundDays != null ? `${form.turnaroundDays} ngày${form.rush ? ", nhận gấp" : ""}` : null,
    ],
    ["Giao toàn quốc", form.shipsNationwide === undefined ? null : form.shipsNationwide ? "Có" : "Không"],
    ["Thanh toán", form.payment ?? null],
    ["Giá", form.priceNote ?? null],
  ];
  return rows.filter((row): row is [string, string] => filled(row[1]));
}
