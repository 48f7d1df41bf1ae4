import { describe, expect, it } from "vitest";
import { foldText, matchScore, pushRecentCommand, searchCommands, type SearchableCommand } from "./command-search";

describe("foldText", () => {
  it.each([
    ["  Bố cục!! ", "bo cuc"],
    ["ĐƯỜNG gióng", "duong giong"],
    ["Ctrl + K", "ctrl + k"],
    ["[Lớp] trên?", "[lop] tren?"],
    ["In, PDF—JPG…", "in pdf jpg"],
    ["100% vừa khung", "100 vua khung"],
    ["!!!", ""],
  ])("%j folds to %j", (text, folded) => {
    expect(foldText(text)).toBe(folded);
  });
});

describe("matchScore", () => {
  const cmd = (name: string, keywords?: string): SearchableCommand => ({ id: name, name, keywords });

  it.each([
    ["Bố cục", "bo cuc", 100],
    ["Bố cục", "Bố cục", 105],
    ["Bố cục", "BỐ CỤC", 105],
    ["Đổi bố cục", "đổi", 105],
    ["Đổi bố cục", "doi", 100],
    ["Xuất file", "xf", 45],
    ["Xuất file", "x", 100],
    ["Xuất file", "file", 80],
    ["Chuyển bố cục kế tiếp", "bo cuc", 80],
    ["Chuyển bố cục kế tiếp", "ke bo", 60],
    ["Chuyển bố cục kế tiếp", "cbck", 45],
    ["Chuyển bố cục kế tiếp", "uc ke", 30],
    ["Xuất file", "uatfi", 30],
    ["Xuất file", "q", 0],
    ["Xuất file", "xfz", 0],
    ["Xuất file", "", 0],
    ["Xuất file", " …! ", 0],
  ])("%j for %j scores %d", (name, query, score) => {
    expect(matchScore(cmd(name), query)).toBe(score);
  });

  it("ranks a match found only through the keywords lowest, and needs keywords for it", () => {
    expect(matchScore(cmd("Phóng to", "thu phóng, zoom"), "zoom")).toBe(15);
    expect(matchScore(cmd("Phóng to", "thu phóng, zoom"), "to zo")).toBe(15);
    expect(matchScore(cmd("Phóng to"), "zoom")).toBe(0);
    expect(matchScore(cmd("Phóng to", "thu phóng"), "zoom")).toBe(0);
  });
});

describe("searchCommands", () => {
  const commands: SearchableCommand[] = [
    { id: "a", name: "Phóng to", keywords: "zoom" },
    { id: "b", name: "Thu nhỏ", keywords: "zoom" },
    { id: "c", name: "Vừa khung", keywords: "zoom 100%" },
    { id: "d", name: "Xuất file" },
  ];
  const ids = (list: SearchableCommand[]) => list.map((command) => command.id);

  it.each([
    ["", ["c", "a", "b", "d"]],
    [" …!, ", ["c", "a", "b", "d"]],
  ])("lists every command for the blank query %j, recent ones first", (query, expected) => {
    expect(ids(searchCommands(commands, query, ["c", "a"]))).toEqual(expected);
  });

  it("orders by score, equal scores by the recent list, then by the given order", () => {
    expect(ids(searchCommands(commands, "zoom"))).toEqual(["a", "b", "c"]);
    expect(ids(searchCommands(commands, "zoom", ["c", "zzz", "b"]))).toEqual(["c", "b", "a"]);
    expect(ids(searchCommands(commands, "x", ["a"]))).toEqual(["d"]);
  });

  it("puts a better match before a recent weaker one", () => {
    expect(ids(searchCommands(commands, "thu", ["a"]))).toEqual(["b"]);
    expect(ids(searchCommands([...commands, { id: "e", name: "Thu phóng" }], "th", ["e"]))).toEqual(["e", "b"]);
  });
});

describe("pushRecentCommand", () => {
  it.each([
    ["a new id goes first", ["a", "b"], "c", ["c", "a", "b"]],
    ["an id already listed moves to the front once", ["a", "b", "c"], "b", ["b", "a", "c"]],
    [
      "a ninth id drops the oldest",
      ["1", "2", "3", "4", "5", "6", "7", "8"],
      "9",
      ["9", "1", "2", "3", "4", "5", "6", "7"],
    ],
  ])("%s", (_name, recent, id, expected) => {
    expect(pushRecentCommand(recent, id)).toEqual(expected);
  });
});
