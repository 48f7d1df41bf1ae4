import { describe, expect, it } from "vitest";
import {
  bugInfoRows,
  bugListParams,
  bugPageCount,
  DEFAULT_BUG_LIST,
  groupVersionsText,
  readBugListParams,
  splitSignature,
} from "./admin-bugs-rules";

describe("address-bar values of the bug list", () => {
  it("read unknown or broken values as the defaults", () => {
    for (const query of ["tt=closed&trang=-2&nguon=email", "trang=1.5", "trang=0", "trang=abc", ""]) {
      expect(readBugListParams(new URLSearchParams(query))).toEqual(DEFAULT_BUG_LIST);
    }
  });

  it("leave defaults out and read back what they wrote", () => {
    expect(bugListParams(DEFAULT_BUG_LIST).toString()).toBe("");
    const state = {
      grouped: false,
      status: "doing",
      source: "auto",
      signature: "TypeError: x @ a.ts:3",
      page: 4,
    } as const;
    const params = bugListParams(state);
    expect(Object.fromEntries(params)).toEqual({
      tt: "doing",
      nguon: "tu-dong",
      dau: "TypeError: x @ a.ts:3",
      trang: "4",
    });
    expect(readBugListParams(params)).toEqual(state);
    expect(bugListParams({ ...DEFAULT_BUG_LIST, grouped: true, source: "manual" }).toString()).toBe(
      "xem=nhom&nguon=khach",
    );
  });

  it.each([
    [0, 1],
    [30, 1],
    [31, 2],
  ])("%i cases make %i pages", (total, pages) => {
    expect(bugPageCount(total)).toBe(pages);
  });
});

describe("signatures and versions", () => {
  it.each([
    ["TypeError: a @ b @ editor.ts:12", { head: "TypeError: a @ b", place: "editor.ts:12" }],
    ["Lỗi không rõ nơi", { head: "Lỗi không rõ nơi", place: "" }],
  ])("%j splits into %j", (signature, parts) => {
    expect(splitSignature(signature)).toEqual(parts);
  });

  it("orders versions as numbers and names the platforms", () => {
    expect(groupVersionsText(["1.10.0", "1.2.0", "1.9.1"], ["windows", "macos", "web"])).toBe(
      "1.2.0, 1.9.1, 1.10.0 · macOS, Web, Windows",
    );
    expect(groupVersionsText([], [])).toBe("—");
    expect(groupVersionsText(["1.3.0"], ["linux", "web"])).toBe("1.3.0 · Linux, Web");
    expect(groupVersionsText([], ["beos"])).toBe("beos");
  });
});

describe("device rows", () => {
  it("show only rows with a value, with the theme named", () => {
    expect(
      bugInfoRows({
        platform: "macos",
        appVersion: "1.4.0",
        shellVersion: "",
        theme: "dark",
        errorCodes: ["QMR-501", "QMR-202"],
      }),
    ).toEqual([
      ["Nền tảng", "macOS"],
      ["Phiên bản app", "1.4.0"],
      ["Chủ đề", "Tối"],
      ["Mã lỗi đã gặp", "QMR-501, QMR-202"],
    ]);
    expect(bugInfoRows({ theme: "sepia", errorCodes: [] })).toEqual([["Chủ đề", "sepia"]]);
  });
});
