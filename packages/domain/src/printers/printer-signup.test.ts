import { describe, expect, it } from "vitest";
import { isValidPhone, isValidTaxCode, normalizePhone } from "./printer-contact";
import {
  INITIAL_PRINTER_APPLICATION,
  normalizeApplication,
  parseLatLng,
  printerApplicationSchema,
  validatePrinterApplication,
  type PrinterApplication,
} from "./printer-signup";

const YEAR = 2026;
const VALID: PrinterApplication = {
  ...INITIAL_PRINTER_APPLICATION,
  brandName: "Ánh Dương",
  legalName: "Công ty TNHH In Ánh Dương",
  taxCode: "0101234567",
  province: "ha-noi",
  address: "12 Hàng Bạc",
  lat: 21.03,
  lng: 105.85,
  hours: "8:00–18:00",
  contactName: "Chị Lan",
  phone: "0901234567",
  email: "don@anhduong.vn",
  products: ["layflat"],
  sizes: "30×30",
  turnaroundDays: 7,
  payment: "chuyển khoản",
  agreeTruthful: true,
  agreePublic: true,
  agreeContact: true,
};
const PHOTOS = { storefront: 1, workshop: 2, sample: 3 };
const errorsOf = (fields: Partial<PrinterApplication>, photos: Record<string, number> = PHOTOS) =>
  validatePrinterApplication({ ...VALID, ...fields }, photos, YEAR);

describe("contact rules", () => {
  it.each([
    ["0101234567", true],
    ["0101234567-001", true],
    [" 0101234567 ", true],
    ["010123456", false],
    ["0101234567-01", false],
    ["0101234567-", false],
  ])("tax code %j valid: %s", (text, valid) => {
    expect(isValidTaxCode(text)).toBe(valid);
  });

  it.each([
    ["+84.90.123.4567", true],
    ["(090) 123-4567", true],
    ["02412345678", true],
    ["901234567", false],
    ["090123456", false],
    ["+8490123456789", false],
  ])("phone %j valid: %s", (text, valid) => {
    expect(isValidPhone(text)).toBe(valid);
  });

  it("normalises a phone", () => {
    expect(normalizePhone(" +84 (90) 123.45-67 ")).toBe("0901234567");
  });
});

describe("validatePrinterApplication", () => {
  it("passes a complete application without a logo or a Zalo number", () => {
    expect(errorsOf({ zalo: "" })).toEqual({});
  });

  it.each([
    ["a tax code with a two-digit branch", { taxCode: "0101234567-01" }, "taxCode"],
    ["a founding year of 1949", { foundedYear: 1949 }, "foundedYear"],
    ["a founding year next year", { foundedYear: YEAR + 1 }, "foundedYear"],
    ["an unknown province", { province: "ha-tay" }, "province"],
    ["a missing longitude", { lng: null }, "lat"],
    ["a latitude of 95", { lat: 95 }, "lat"],
    ["a bad Zalo number", { zalo: "12345" }, "zalo"],
    ["an e-mail over 254 characters", { email: `${"a".repeat(250)}@x.vn` }, "email"],
    ["a website without a scheme", { website: "anhduong.vn" }, "website"],
    ["a fanpage without a dot", { facebook: "https://facebook" }, "facebook"],
    ["no product", { products: [] }, "products"],
    ["no file format", { fileFormats: [] }, "fileFormats"],
    ["fewer maximum than minimum pages", { minPages: 20, maxPages: 10 }, "maxPages"],
    ["a DPI of 71", { dpi: 71 }, "dpi"],
    ["a bleed of 21 mm", { bleedMm: 21 }, "bleedMm"],
    ["no turnaround", { turnaroundDays: null }, "turnaroundDays"],
    ["a turnaround of 91 days", { turnaroundDays: 91 }, "turnaroundDays"],
    ["a commitment not ticked", { agreeContact: false }, "agree"],
    ["a blank payment", { payment: "  " }, "payment"],
  ])("refuses %s", (_case, fields, key) => {
    expect(Object.keys(errorsOf(fields))).toEqual([key]);
  });

  it.each([
    ["the current year", { foundedYear: YEAR }],
    ["a branch tax code", { taxCode: "0101234567-001" }],
    ["a phone with +84 and dots", { phone: "+84.90.123.4567" }],
    ["no DPI or bleed", { dpi: null, bleedMm: null }],
    ["equal page counts", { minPages: 20, maxPages: 20 }],
  ])("accepts %s", (_case, fields) => {
    expect(errorsOf(fields)).toEqual({});
  });

  it("replaces a rule's message with the length limit, which is checked last", () => {
    expect(errorsOf({ brandName: "x".repeat(121), priceNote: "y".repeat(1001) })).toEqual({
      brandName: "Tối đa 120 ký tự.",
      priceNote: "Tối đa 1.000 ký tự.",
    });
  });

  it.each([
    [{ ...PHOTOS, storefront: 4 }, { "photo-storefront": "Ảnh mặt tiền cửa hàng: tối đa 3 ảnh." }],
    [{ ...PHOTOS, workshop: 1 }, { "photo-workshop": "Ảnh không gian xưởng in: cần ít nhất 2 ảnh." }],
    [{ ...PHOTOS, logo: 2 }, { "photo-logo": "Logo: tối đa 1 ảnh." }],
    [
      {},
      {
        "photo-storefront": expect.any(String),
        "photo-workshop": expect.any(String),
        "photo-sample": expect.any(String),
      },
    ],
  ])("counts photos per kind: %j", (photos, expected) => {
    expect(errorsOf({}, photos)).toEqual(expected);
  });

  it("checks the initial form against every required field", () => {
    const keys = Object.keys(validatePrinterApplication(INITIAL_PRINTER_APPLICATION, PHOTOS, YEAR));
    expect(keys.sort()).toEqual(
      ["brandName", "legalName", "taxCode", "province", "address", "lat", "hours", "contactName", "phone", "email"]
        .concat(["products", "sizes", "turnaroundDays", "payment", "agree"])
        .sort(),
    );
  });
});

describe("normalizeApplication", () => {
  it("cleans texts, phones, the e-mail and repeated choices", () => {
    const cleaned = normalizeApplication({
      ...VALID,
      brandName: "  Ánh \n Dương\t ",
      taxCode: " 0101234567 ",
      website: " https://anhduong.vn ",
      phone: "+84 90 123 4567",
      zalo: "",
      email: " Don@AnhDuong.VN ",
      products: ["layflat", "prints", "layflat"],
      fileFormats: ["pdf", "pdf"],
      priceNote: "  từ 1.200.000 đ\n",
    });
    expect(cleaned).toMatchObject({
      brandName: "Ánh Dương",
      taxCode: "0101234567",
      website: "https://anhduong.vn",
      phone: "0901234567",
      zalo: "",
      email: "don@anhduong.vn",
      products: ["layflat", "prints"],
      fileFormats: ["pdf"],
      priceNote: "từ 1.200.000 đ",
    });
  });

  it("reads a form sent by another program through its schema", () => {
    expect(printerApplicationSchema.safeParse(VALID).success).toBe(true);
    expect(printerApplicationSchema.safeParse({ ...VALID, products: ["mug"] }).success).toBe(false);
    expect(printerApplicationSchema.safeParse({ ...VALID, lat: "21" }).success).toBe(false);
  });
});

describe("parseLatLng", () => {
  it.each([
    ["10.7745, 106.6635", { lat: 10.7745, lng: 106.6635 }],
    ["10.7745;106.6635", { lat: 10.7745, lng: 106.6635 }],
    ["-33.9 ; -70.6", { lat: -33.9, lng: -70.6 }],
    ["ghim: 21.03 105.85 (Hà Nội)", { lat: 21.03, lng: 105.85 }],
    ["95, 106", null],
    ["123.4, 56.7", null],
    ["10, 1066", null],
    ["Xưởng ở 10.7745, 106.6635.", { lat: 10.7745, lng: 106.6635 }],
    ["10.7, 181", null],
    ["không có toạ độ", null],
  ])("reads %j", (text, expected) => {
    expect(parseLatLng(text)).toEqual(expected);
  });
});
