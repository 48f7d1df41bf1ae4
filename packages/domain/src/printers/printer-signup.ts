import { z } from "zod";
import { isValidEmail, normalizeEmail } from "../email/email";
import { isAcceptableLink, isValidPhone, isValidTaxCode, normalizePhone } from "./printer-contact";
import { provinceByCode } from "./printer-ranking";
import {
  PRINT_FILE_FORMATS,
  PRINT_PRODUCT_IDS,
  type GeoPoint,
  type PrintFileFormat,
  type PrinterPhotoKind,
  type PrintProductId,
} from "./printer-types";

/** A lab's sign-up form; its photos travel beside it. */
export interface PrinterApplication {
  readonly brandName: string;
  readonly legalName: string;
  readonly taxCode: string;
  readonly foundedYear: number | null;
  readonly province: string;
  readonly address: string;
  readonly lat: number | null;
  readonly lng: number | null;
  readonly hours: string;
  readonly contactName: string;
  readonly contactRole: string;
  readonly phone: string;
  readonly zalo: string;
  readonly email: string;
  readonly website: string;
  readonly facebook: string;
  readonly products: readonly PrintProductId[];
  readonly sizes: string;
  readonly papers: string;
  readonly covers: string;
  readonly minPages: number | null;
  readonly maxPages: number | null;
  readonly singleCopy: boolean;
  readonly fileFormats: readonly PrintFileFormat[];
  readonly dpi: number | null;
  readonly bleedMm: number | null;
  readonly colorSpace: string;
  readonly fileDelivery: string;
  readonly turnaroundDays: number | null;
  readonly rush: boolean;
  readonly shipsNationwide: boolean;
  readonly payment: string;
  readonly priceNote: string;
  readonly agreeTruthful: boolean;
  readonly agreePublic: boolean;
  readonly agreeContact: boolean;
}

/** The form as it opens. */
export const INITIAL_PRINTER_APPLICATION: PrinterApplication = {
  brandName: "",
  legalName: "",
  taxCode: "",
  foundedYear: null,
  province: "",
  address: "",
  lat: null,
  lng: null,
  hours: "",
  contactName: "",
  contactRole: "",
  phone: "",
  zalo: "",
  email: "",
  website: "",
  facebook: "",
  products: [],
  sizes: "",
  papers: "",
  covers: "",
  minPages: null,
  maxPages: null,
  singleCopy: false,
  fileFormats: ["jpg"],
  dpi: 300,
  bleedMm: 3,
  colorSpace: "sRGB",
  fileDelivery: "",
  turnaroundDays: null,
  rush: false,
  shipsNationwide: false,
  payment: "",
  priceNote: "",
  agreeTruthful: false,
  agreePublic: false,
  agreeContact: false,
};

export interface PrinterPhotoRule {
  readonly kind: PrinterPhotoKind;
  readonly min: number;
  readonly max: number;
  readonly label: string;
}

export const PRINTER_PHOTO_RULES: readonly PrinterPhotoRule[] = [
  { kind: "storefront", min: 1, max: 3, label: "Ảnh mặt tiền cửa hàng" },
  { kind: "workshop", min: 2, max: 6, label: "Ảnh không gian xưởng in" },
  { kind: "sample", min: 3, max: 10, label: "Ảnh mẫu sản phẩm" },
  { kind: "logo", min: 0, max: 1, label: "Logo" },
];

/** Sign-up photos are shrunk to this longest side before they are sent. */
export const PRINTER_PHOTO_MAX_SIDE = 1600;

export const FOUNDED_YEAR_MIN = 1950;

const TEXT_LIMITS = {
  brandName: 120,
  legalName: 200,
  address: 300,
  hours: 120,
  contactName: 100,
  contactRole: 100,
  sizes: 300,
  papers: 300,
  covers: 300,
  colorSpace: 60,
  fileDelivery: 300,
  payment: 300,
  priceNote: 1000,
} as const satisfies Partial<Record<keyof PrinterApplication, number>>;

const COLLAPSED = [
  "brandName",
  "legalName",
  "address",
  "hours",
  "contactName",
  "contactRole",
  "sizes",
  "papers",
  "covers",
  "colorSpace",
  "fileDelivery",
  "payment",
] as const satisfies readonly (keyof PrinterApplication)[];

const blank = (text: string) => text.trim() === "";
const within = (value: number | null, min: number, max: number) => value !== null && value >= min && value <= max;

/** Errors by field name; empty when the form can be sent. A field keeps the last message set for it. */
export function validatePrinterApplication(
  a: PrinterApplication,
  photos: Partial<Record<PrinterPhotoKind, number>>,
  year: number = new Date().getFullYear(),
): Record<string, string> {
  const errors: Record<string, string> = {};
  if (blank(a.brandName)) errors.brandName = "Nhập tên thương hiệu.";
  if (blank(a.legalName)) errors.legalName = "Nhập tên theo giấy phép kinh doanh.";
  if (!isValidTaxCode(a.taxCode)) errors.taxCode = "Mã số thuế gồm 10 số (chi nhánh thêm -xxx).";
  if (a.foundedYear !== null && !within(a.foundedYear, FOUNDED_YEAR_MIN, year)) {
    errors.foundedYear = "Năm bắt đầu hoạt động chưa đúng.";
  }
  if (!provinceByCode(a.province)) errors.province = "Chọn tỉnh, thành.";
  if (blank(a.address)) errors.address = "Nhập số nhà, đường, phường hoặc xã.";
  if (!within(a.lat, -90, 90) || !within(a.lng, -180, 180)) errors.lat = "Ghim vị trí xưởng trên bản đồ.";
  if (blank(a.hours)) errors.hours = "Nhập giờ mở cửa.";
  if (blank(a.contactName)) errors.contactName = "Nhập người liên hệ.";
  if (!isValidPhone(a.phone)) errors.phone = "Số điện thoại chưa đúng.";
  if (a.zalo !== "" && !isValidPhone(a.zalo)) errors.zalo = "Số Zalo chưa đúng.";
  if (!isValidEmail(a.email)) errors.email = "Email nhận đơn chưa đúng.";
  if (!isAcceptableLink(a.website)) errors.website = "Địa chỉ website bắt đầu bằng https://";
  if (!isAcceptableLink(a.facebook)) errors.facebook = "Địa chỉ fanpage bắt đầu bằng https://";
  if (a.products.length === 0) errors.products = "Chọn ít nhất một loại sản phẩm.";
  if (blank(a.sizes)) errors.sizes = "Nhập các khổ in nhận làm.";
  if (a.fileFormats.length === 0) errors.fileFormats = "Chọn định dạng file nhận.";
  if (a.minPages !== null && a.maxPages !== null && a.minPages > a.maxPages) {
    errors.maxPages = "Số trang tối đa phải lớn hơn tối thiểu.";
  }
  if (a.dpi !== null && !within(a.dpi, 72, 1200)) errors.dpi = "DPI từ 72 đến 1200.";
  if (a.bleedMm !== null && !within(a.bleedMm, 0, 20)) errors.bleedMm = "Khoảng xén từ 0 đến 20 mm.";
  if (!within(a.turnaroundDays, 1, 90)) errors.turnaroundDays = "Nhập số ngày làm thông thường.";
  if (blank(a.payment)) errors.payment = "Nhập cách thanh toán.";
  if (!a.agreeTruthful || !a.agreePublic || !a.agreeContact) errors.agree = "Cần đồng ý cả ba cam kết.";
  for (const [field, max] of Object.entries(TEXT_LIMITS)) {
    const value = a[field as keyof typeof TEXT_LIMITS];
    if (value.length > max) errors[field] = `Tối đa ${max.toLocaleString("vi-VN")} ký tự.`;
  }
  for (const rule of PRINTER_PHOTO_RULES) {
    const count = photos[rule.kind] ?? 0;
    if (count < rule.min) errors[`photo-${rule.kind}`] = `${rule.label}: cần ít nhất ${rule.min} ảnh.`;
    else if (count > rule.max) errors[`photo-${rule.kind}`] = `${rule.label}: tối đa ${rule.max} ảnh.`;
  }
  return errors;
}

/** The form cleaned before it is checked and sent. */
export function normalizeApplication(a: PrinterApplication): PrinterApplication {
  const collapsed = Object.fromEntries(COLLAPSED.map((field) => [field, a[field].replace(/\s+/g, " ").trim()]));
  return {
    ...a,
    ...collapsed,
    taxCode: a.taxCode.trim(),
    website: a.website.trim(),
    facebook: a.facebook.trim(),
    priceNote: a.priceNote.trim(),
    phone: normalizePhone(a.phone),
    zalo: a.zalo === "" ? "" : normalizePhone(a.zalo),
    email: normalizeEmail(a.email),
    products: [...new Set(a.products)],
    fileFormats: [...new Set(a.fileFormats)],
  };
}

/** The first "lat, lng" in a text copied from a map service; null when absent or out of range. */
export function parseLatLng(text: string): GeoPoint | null {
  // Whole numbers only: the tail of "123.4" is no latitude.
  const found = /(?<![\d.])(-?\d{1,2}(?:\.\d+)?)(?:\s*[,;]\s*|\s+)(-?\d{1,3}(?:\.\d+)?)(?!\d)/.exec(text);
  if (!found) return null;
  const lat = Number(found[1]);
  const lng = Number(found[2]);
  return Math.abs(lat) <= 90 && Math.abs(lng) <= 180 ? { lat, lng } : null;
}

const formText = z.string().max(5000);
const formNumber = z.number().finite().nullable();

/** The form as another program sends it: the types only; the limits are the checks' to report. */
export const printerApplicationSchema = z.object({
  brandName: formText,
  legalName: formText,
  taxCode: formText,
  foundedYear: formNumber,
  province: formText,
  address: formText,
  lat: formNumber,
  lng: formNumber,
  hours: formText,
  contactName: formText,
  contactRole: formText,
  phone: formText,
  zalo: formText,
  email: formText,
  website: formText,
  facebook: formText,
  products: z.array(z.enum(PRINT_PRODUCT_IDS)).max(PRINT_PRODUCT_IDS.length * 2),
  sizes: formText,
  papers: formText,
  covers: formText,
  minPages: formNumber,
  maxPages: formNumber,
  singleCopy: z.boolean(),
  fileFormats: z.array(z.enum(PRINT_FILE_FORMATS)).max(PRINT_FILE_FORMATS.length * 2),
  dpi: formNumber,
  bleedMm: formNumber,
  colorSpace: formText,
  fileDelivery: formText,
  turnaroundDays: formNumber,
  rush: z.boolean(),
  shipsNationwide: z.boolean(),
  payment: formText,
  priceNote: formText,
  agreeTruthful: z.boolean(),
  agreePublic: z.boolean(),
  agreeContact: z.boolean(),
}) satisfies z.ZodType<PrinterApplication, unknown>;
