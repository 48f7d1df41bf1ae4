import { describe, expect, it } from "vitest";
import { normalizeName, parseClassTable, splitTableText } from "./class-table";

describe("splitting pasted or file text into cells", () => {
  it.each([
    [
      "tabs win even when cells hold commas",
      "Nguyễn Văn An\tLớp trưởng, bí thư\tCố lên\nTrần Bình\tTổ viên\t",
      [
        ["Nguyễn Văn An", "Lớp trưởng, bí thư", "Cố lên"],
        ["Trần Bình", "Tổ viên", ""],
      ],
    ],
    [
      "a quoted cell keeps its comma",
      'STT,Họ và tên\r\n1,"Trần, Bình"\r\n',
      [
        ["STT", "Họ và tên"],
        ["1", "Trần, Bình"],
      ],
    ],
    [
      "semicolons when no line has a comma",
      "An;Tổ trưởng\n\n  \nBình;Tổ viên",
      [
        ["An", "Tổ trưởng"],
        ["Bình", "Tổ viên"],
      ],
    ],
    ["commas as soon as one line has one", "An;Tổ trưởng\nBình, lớp phó", [["An;Tổ trưởng"], ["Bình", " lớp phó"]]],
    ["doubled quotes stand for one", '"Lan ""Bé"" Nguyễn",x', [['Lan "Bé" Nguyễn', "x"]]],
    [
      "a quoted cell may hold line breaks",
      'An,"Cố lên\r\nnhé",1\rBình,,2',
      [
        ["An", "Cố lên\nnhé", "1"],
        ["Bình", "", "2"],
      ],
    ],
  ])("%s", (_, text, rows) => {
    expect(splitTableText(text)).toEqual(rows);
  });
});

describe("reading a class table", () => {
  it("finds the header row by its name column and takes ids, roles and photos from it", () => {
    const members = parseClassTable([
      ["STT", "Họ và tên", "Chức vụ", "Ảnh thẻ"],
      ["1", "  Nguyễn   Văn An ", "Lớp trưởng", "an.jpg"],
      ["", "Trần Bình", "", ""],
      ["15", "", "", ""],
    ]);
    expect(members).toEqual([
      { id: "1", name: "Nguyễn Văn An", role: "Lớp trưởng", photo: "an.jpg" },
      { id: "2", name: "Trần Bình" },
    ]);
  });

  it("reads name, role and quote by position when the first row is a pupil", () => {
    expect(parseClassTable([["Lê Chi", "Thủ quỹ", "Học vui"], ["15"], ["Phạm Dũng"]])).toEqual([
      { id: "1", name: "Lê Chi", role: "Thủ quỹ", quote: "Học vui" },
      { id: "3", name: "Phạm Dũng" },
    ]);
  });

  it("keeps the first 300 pupils and cuts over-long texts", () => {
    const rows = Array.from({ length: 305 }, (_, i) => [`Bạn số ${i + 1}`, "", i === 0 ? "q".repeat(400) : ""]);
    const members = parseClassTable(rows);
    expect(members).toHaveLength(300);
    expect(members[299]!.name).toBe("Bạn số 300");
    expect(members[0]!.quote).toHaveLength(300);
    expect(parseClassTable([["x".repeat(200)]])[0]!.name).toHaveLength(120);
  });

  it("gives nothing for a table without a single cell", () => {
    expect(parseClassTable([[" ", ""], []])).toEqual([]);
  });

  it("compares headers and names without accents, case or punctuation", () => {
    expect(normalizeName("  Đặng THỊ-Ngọc  Ánh!")).toBe("dang thi ngoc anh");
  });
});
