import { describe, expect, it } from "vitest";
import { exportBaseName, fileNameFrom, safeFilePart } from "./file-names";

const values = (sheet: number, sheets = 12, album = "Mai & Lâm") => ({
  album,
  pageLabel: String(2 * sheet - 1).padStart(2, "0") + "-" + String(2 * sheet).padStart(2, "0"),
  sheet,
  sheets,
  date: new Date(2026, 10, 13, 23, 30),
});

describe("exportBaseName", () => {
  it.each([
    ["Đám cưới Hà & Nam!", "Dam-cuoi-Ha-Nam"],
    ["Đám  cưới", "Dam-cuoi"],
    ["!!! ... ???", "album"],
    ["", "album"],
    ["x".repeat(80), "x".repeat(60)],
  ])("%j gives %j", (name, base) => {
    expect(exportBaseName(name)).toBe(base);
  });
});

describe("safeFilePart", () => {
  it.each([
    ["Ảnh cưới: Hà/Nam", "Anh-cuoi-Ha-Nam"],
    ["--.Lan_Minh.v2.--", "Lan_Minh.v2"],
    ["a * * b", "a-b"],
    ["đêm Đà Lạt", "dem-Da-Lat"],
  ])("%j gives %j", (text, safe) => {
    expect(safeFilePart(text)).toBe(safe);
  });
});

describe("fileNameFrom", () => {
  it.each([
    ["{ten}-{tong}", values(3), "Mai-Lam-12_03"],
    ["", values(3), "Mai-Lam_trang-05-06"],
    ["  {ten}_{so}  ", values(3, 120), "Mai-Lam_003"],
    ["{ngay}_{trang}", values(1), "20261113_01-02"],
    ["{ten}_{so}", values(1, 12, "***"), "album_01"],
    ["{tong}{so}", values(11), "1211"],
    ["...", values(2), "_02"],
  ])("%j for %o gives %j", (template, given, name) => {
    expect(fileNameFrom(template, given)).toBe(name);
  });

  it("falls back to the default pattern when the name comes out empty", () => {
    expect(fileNameFrom("{trang}", { ...values(2), pageLabel: "" })).toBe("Mai-Lam_trang");
  });

  it("cuts album and text before the sheet number, so long names stay unique and within 120 characters", () => {
    const long = `{ten}_${"giay-my-thuat-".repeat(8)}{trang}`;
    const names = Array.from({ length: 12 }, (_, k) => fileNameFrom(long, values(k + 1, 12, "A".repeat(60))));
    expect(new Set(names).size).toBe(12);
    for (const name of names) expect(name.length).toBeLessThanOrEqual(120);
    expect(names[11]).toMatch(/^A{60}_giay-my-thuat-.*23-24$/);
    // Text after the number is what an overlong name loses then.
    const after = fileNameFrom(`{so}_${"x".repeat(130)}`, values(7));
    expect(after).toMatch(/^07_x+$/);
    expect(after).toHaveLength(120);
  });
});
