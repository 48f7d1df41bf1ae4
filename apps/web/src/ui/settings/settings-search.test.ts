import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { buildRows, groupFromParam } from "./settings-rows";
import { extraGroupMatches, filterRows, fold, matchesQuery, searchGroups } from "./settings-search";

afterEach(() => setLang("vi"));

const keysOf = (query: string, desktop = true) => filterRows(buildRows(desktop), query).map((row) => row.def.key);

describe("groupFromParam", () => {
  it.each([
    ["luu-tru", "storage"],
    ["storage", "storage"],
    ["gioi-thieu", "about"],
    ["LUU-TRU", null],
    ["", null],
    [null, null],
    ["toString", null],
  ])("%j gives %j", (param, group) => {
    expect(groupFromParam(param)).toBe(group);
  });
});

describe("buildRows", () => {
  it("shows 22 rows inside the shell and 20 in a browser, by group then order", () => {
    const desktop = buildRows(true).map((row) => row.def.key);
    const web = buildRows(false).map((row) => row.def.key);
    expect(desktop).toHaveLength(22);
    expect(desktop).not.toContain("general.appInvite");
    expect(web).toHaveLength(20);
    expect(web).not.toContain("storage.originals");
    expect(web).not.toContain("export.openFolderWhenDone");
    expect(desktop.slice(0, 4)).toEqual([
      "general.language",
      "general.reopenLastAlbum",
      "general.confirmCloseWhileExporting",
      "appearance.theme",
    ]);
    expect(desktop.at(-1)).toBe("storage.libraryFolder");
  });
});

describe("search", () => {
  it("folds accents, đ and case", () => {
    expect(fold("  Xuất FILE Đẹp ")).toBe("xuat file dep");
  });

  it("finds rows by words typed without accents, in any order", () => {
    expect(keysOf("chu lon")).toContain("appearance.largeText");
    expect(keysOf("lon chu")).toContain("appearance.largeText");
    expect(keysOf("dpi")).toEqual(["export.dpi"]);
    expect(keysOf("xuat").every((key) => /export|general\.confirmClose|color\./.test(key))).toBe(true);
    expect(keysOf("xuat")).toContain("export.dpi");
  });

  it("matches everything for a query of spaces, nothing for words that are not there", () => {
    expect(matchesQuery({ label: "a", description: "b" }, "   ")).toBe(true);
    expect(keysOf("zzz khong co")).toEqual([]);
  });

  it("searches the English texts when the interface is English", () => {
    setLang("en");
    expect(keysOf("big type")).toEqual(["appearance.largeText"]);
    expect(extraGroupMatches("about", "version")).toBe(true);
    expect(extraGroupMatches("account", "sign out")).toBe(true);
  });
});

describe("searchGroups", () => {
  const rows = buildRows(false);
  const groups = ["general", "appearance", "export", "privacy", "account", "shortcuts", "storage", "about"] as const;
  const found = (query: string) =>
    searchGroups(rows, groups, query).map(({ group, rows: hits }) => `${group}:${hits.length}`);

  it("brings the whole group whose title matches", () => {
    // "Đăng xuất" (sign out) is among the account group's words.
    expect(found("xuất")).toEqual(["general:1", "export:5", "account:0"]);
  });

  it("shows a group without keys by its keywords, and nothing for a query that matches nothing", () => {
    expect(found("sao luu")).toEqual(["storage:0"]);
    expect(found("qqq")).toEqual([]);
  });
});
