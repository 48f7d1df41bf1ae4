import { describe, expect, it } from "vitest";
import { shortLabel } from "./short-label";

describe("shortLabel", () => {
  it.each([
    ["Hoàn tác (Ctrl + Z)", "Hoàn tác"],
    ["Chữ lớn, hiện tên các nút", "Chữ lớn"],
    ["Đánh dấu yêu thích (F)", "Đánh dấu yêu thích"],
    ["Ảnh trước (←)", "Ảnh trước"],
    ["Xuất: PDF in", "Xuất"],
    ["Công cụ chọn", "Công cụ chọn"],
    ["(Ctrl + K)", "(Ctrl + K)"],
  ])("%s gives %s", (label, short) => {
    expect(shortLabel(label)).toBe(short);
  });
});
