import { describe, expect, it } from "vitest";
import { coordsPatch, layoutKindText, nearDupText, printerRows, reportsText } from "./admin-moderation-rules";

describe("layout lines", () => {
  it.each([
    [0.93, "một trang dọc"],
    [0.94, "một trang vuông"],
    [1.06, "một trang vuông"],
    [1.07, "một trang ngang"],
  ])("a page of aspect %f is %s", (aspect, text) => {
    expect(layoutKindText("page", aspect)).toBe(text);
  });

  it("says two facing pages for a spread whatever its shape", () => {
    expect(layoutKindText("spread", 3)).toBe("hai trang liền");
  });

  it("rounds the similarity of a near duplicate", () => {
    expect(nearDupText({ name: "Cưới 3", similarity: 0.874, builtin: true })).toBe(
      "Giống 87% mẫu có sẵn “Cưới 3”, xem kỹ trước khi duyệt",
    );
    expect(nearDupText({ name: "Kỷ yếu", similarity: 0.9, builtin: false })).toContain("90% mẫu cộng đồng");
  });

  it("counts reports by category in a fixed order", () => {
    expect(reportsText(3, { other: 1, copyright: 2 })).toBe("3 báo cáo (bản quyền: 2, khác: 1)");
  });
});

describe("coordinates typed in a correction", () => {
  it.each([
    ["10.7769, 106.7009", { lat: 10.7769, lng: 106.7009 }],
    ["10.7769 ; 106.7009", { lat: 10.7769, lng: 106.7009 }],
    ["-33.86 151.2", { lat: -33.86, lng: 151.2 }],
    ["@21.0285,105.8542,17z", { lat: 21.0285, lng: 105.8542 }],
    ["Quận 1, TP. Hồ Chí Minh", null],
    ["10.77", null],
  ])("%j gives %j", (text, patch) => {
    expect(coordsPatch(text)).toEqual(patch);
  });
});

describe("lab profile rows", () => {
  it("show the filled fields of the profile and the sign-up form", () => {
    const rows = printerRows({
      products: ["layflat", "mystery"],
      sizes: "",
      lat: 10.5,
      lng: 106.1,
      application: {
        contactName: "Chị Lan",
        contactRole: "",
        minPages: 20,
        maxPages: null,
        singleCopy: true,
        turnaroundDays: 5,
        rush: true,
        shipsNationwide: false,
      },
    });
    expect(rows).toEqual([
      ["Sản phẩm", "Album mở phẳng (lay-flat), mystery"],
      ["Toạ độ", "10.5, 106.1"],
      ["Người liên hệ", "Chị Lan"],
      ["Số trang", "20–?, nhận 1 cuốn"],
      ["Thời gian làm", "5 ngày, nhận gấp"],
      ["Giao toàn quốc", "Không"],
    ]);
  });
});
