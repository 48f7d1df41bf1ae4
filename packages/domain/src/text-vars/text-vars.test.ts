import { describe, expect, it } from "vitest";
import { textEl } from "../testing/album-fixture";
import type { DesignElement, TextElement } from "../elements/element-types";
import { fillElementVars, fillVars, parseWeddingDate, varsForDisplay, withDerivedVars } from "./text-vars";

describe("fillVars", () => {
  it.each([
    ["capitals", "{{TÊN CÔ DÂU}}", { brideName: "Thu An" }, "Thu An"],
    ["no diacritics, spaces inside", "{{ ten co dau }}", { brideName: "Thu An" }, "Thu An"],
    ["single brace, English name", "{bride}", { brideName: "Thu An" }, "Thu An"],
    ["derived initial of the last word", "{{chữ đầu cô dâu}}", { brideName: "Thu An" }, "A"],
    ["unknown name stays", "{{tên mèo}}", { brideName: "An" }, "{{tên mèo}}"],
    [
      "single brace over 40 characters stays",
      `{${"a".repeat(41)}}`,
      { [`${"a".repeat(41)}`]: "x" },
      `{${"a".repeat(41)}}`,
    ],
    ["user key differing by accents, case and separators", "{{Địa-điểm}}", { dia_diem: "Huế" }, "Huế"],
    ["empty value keeps the token", "{{tên chú rể}}", { groomName: " " }, "{{tên chú rể}}"],
    ["month of a date in words is empty", "{{ngày cưới}}/{{tháng}}", { weddingDate: "mùa thu" }, "mùa thu/"],
    ["month without any date keeps the token", "{{tháng}}", {}, "{{tháng}}"],
  ])("%s", (_case, text, vars: Record<string, string>, expected) => {
    expect(fillVars(text, vars)).toBe(expected);
  });

  it("gives the text unchanged without vars", () => {
    expect(fillVars("{{tên cô dâu}}")).toBe("{{tên cô dâu}}");
  });
});

describe("parseWeddingDate", () => {
  it.each(["12.11.2026", "12/11/2026", "12 - 11 - 2026", "12 tháng 11, 2026", "12 THANG 11 nam 2026", "2026-11-12"])(
    "reads %s as 12 November 2026",
    (text) => {
      expect(parseWeddingDate(text)).toEqual({ day: 12, month: 11, year: 2026 });
    },
  );

  it("refuses month 13, so the day part is the whole text and the year its four digits", () => {
    expect(parseWeddingDate("12.13.2026")).toBeNull();
    expect(withDerivedVars({ weddingDate: "12.13.2026" })).toMatchObject({
      weddingDay: "12.13.2026",
      weddingMonth: "",
      weddingYear: "2026",
    });
  });
});

describe("varsForDisplay", () => {
  it("gives samples to empty built-ins, from which initials follow", () => {
    const shown = varsForDisplay();
    expect(Object.keys(shown)).toHaveLength(5);
    expect(fillVars("{{chữ đầu chú rể}}", shown)).toBe("B");
  });
});

describe("fillElementVars", () => {
  it("returns the same element when nothing changes, a filled copy otherwise", () => {
    const text = textEl("t", { text: "{{tên cô dâu}}" }) as TextElement;
    expect(fillElementVars(text, { groomName: "Bình" })).toBe(text);
    expect(fillElementVars(text, { brideName: "An" }).text).toBe("An");
    expect(fillElementVars(text)).toBe(text);
  });

  it("fills a monogram's field values", () => {
    const design = { type: "design", fields: { i1: "{{chữ đầu cô dâu}}", i2: "B" } } as unknown as DesignElement;
    expect(fillElementVars(design, { brideName: "Lan" }).fields).toEqual({ i1: "L", i2: "B" });
  });
});
