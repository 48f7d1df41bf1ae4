import { describe, expect, it } from "vitest";
import { guessCoupleNames } from "./couple-names";

describe("bride and groom names from the client name", () => {
  it.each([
    ["Tuấn & Hằng", { groomName: "Tuấn", brideName: "Hằng" }],
    ["Cưới Minh – Lan 12.11.2026", { groomName: "Minh", brideName: "Lan" }],
    ["Hằng ❤️ Tuấn", { groomName: "Tuấn", brideName: "Hằng" }],
    ["Album: Ảnh cưới - Ngọc Mai và Đức Anh", { groomName: "Đức Anh", brideName: "Ngọc Mai" }],
    ["Pre-wedding Lan x Khoa 2026", { groomName: "Khoa", brideName: "Lan" }],
    ["Save the date (Peter) + (Mary)", { groomName: "Peter", brideName: "Mary" }],
    ["Alex - Sam", { groomName: "Alex", brideName: "Sam" }],
    ["Nam-Trang", { groomName: "Nam", brideName: "Trang" }],
    ["Cuoiminh & Lan", { groomName: "Cuoiminh", brideName: "Lan" }],
    ["Tuấn & Hằng & Lan", null],
    ["Hằng", null],
    ["Cưới 12/11/2026", null],
    ["", null],
  ])("%s", (customerName, names) => {
    expect(guessCoupleNames(customerName)).toEqual(names);
  });
});
