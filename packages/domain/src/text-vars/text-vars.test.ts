import { describe, expect, it } from "vitest";
import { album, pane, spread, textEl } from "../testing/album-fixture";
import type { Album } from "../album/album-types";
import type { DesignElement, TextElement } from "../elements/element-types";
import {
  fillElementVars,
  fillVars,
  insertToken,
  missingVars,
  parseWeddingDate,
  setAlbumVar,
  varUsage,
  varsForDisplay,
  varsIn,
  withDerivedVars,
} from "./text-vars";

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

describe("varsIn", () => {
  it("lists known keys once, in order of first appearance", () => {
    expect(varsIn("{{năm cưới}} {bride} {{TEN CO DAU}} {{x}} {{địa điểm}}", { dia_diem: "Huế" })).toEqual([
      "weddingYear",
      "brideName",
      "dia_diem",
    ]);
  });
});

const design = (id: string, fields: Record<string, string>) =>
  ({ ...textEl(id), type: "design", designId: "d1", fields, accent: "#000000", ratio: 1 }) as unknown as DesignElement;

function withCover(book: Album, ...elements: TextElement[] | DesignElement[]): Album {
  return {
    ...book,
    cover: {
      kind: "photo",
      spread: spread("cv", pane("cvf", "full", elements)),
      leafThicknessMm: 1,
      wrapMm: 0,
      basis: { pageWidthMm: 300, pageHeightMm: 200, spineMm: 10, wrapMm: 0 },
    },
  };
}

describe("varUsage and missingVars", () => {
  const pages = album({
    spreads: [
      spread(
        "s1",
        pane("s1l", "left", [
          textEl("t1", { text: "{{tên cô dâu}} & {{tên chú rể}}, {{cô dâu}}" }),
          textEl("t2", { text: "{{tháng cưới}}" }),
        ]),
        pane("s1r", "right", [design("m1", { a: "{{chữ đầu cô dâu}}", b: "{{chữ đầu chú rể}}" })]),
      ),
    ],
  });

  it("counts each element once per variable, pages and cover together", () => {
    const book = withCover(pages, textEl("c1", { text: "{{tên cô dâu}}" }) as TextElement);
    expect(Object.fromEntries(varUsage(book))).toEqual({
      brideName: 2,
      groomName: 1,
      weddingMonth: 1,
      brideInitial: 1,
      groomInitial: 1,
    });
  });

  it("reports a derived variable as its source, once", () => {
    const book = withCover(album(), textEl("c1", { text: "{{chữ đầu cô dâu}}" }) as TextElement);
    expect(missingVars(book)).toEqual(["brideName"]);
    expect(missingVars({ ...pages, vars: { groomName: "Bình" } })).toEqual(["brideName", "weddingDate"]);
  });

  it("leaves out the month of a date written in words", () => {
    expect(missingVars({ ...pages, vars: { brideName: "An", groomName: "Bình", weddingDate: "mùa thu" } })).toEqual([]);
  });
});

describe("setAlbumVar", () => {
  const book = album({ vars: { brideName: "An" } });

  it("cuts a 200-character value to 120", () => {
    expect(setAlbumVar(book, "groomName", "x".repeat(200)).vars?.groomName).toHaveLength(120);
  });

  it("returns the same album when unchanged, also for an empty value of a missing key", () => {
    expect(setAlbumVar(book, "brideName", "An")).toBe(book);
    const plain = album();
    expect(setAlbumVar(plain, "groomName", "")).toBe(plain);
  });

  it("removes the key for an empty value, keeping an empty map", () => {
    expect(setAlbumVar(book, "brideName", "").vars).toEqual({});
  });
});

describe("insertToken", () => {
  it.each([
    ["at the caret", "Ngày  nhé", 5, undefined, "Ngày {{x}} nhé", 10],
    ["over a selection", "Chào Lan!", 5, 8, "Chào {{x}}!", 10],
    ["start past the end, end before it", "abc", 10, 2, "abc{{x}}", 8],
    ["negative start", "abc", -4, 0, "{{x}}abc", 5],
  ])("%s", (_case, text, start, end, expected, caret) => {
    expect(insertToken(text, "{{x}}", start, end)).toEqual({ text: expected, caret });
  });
});
