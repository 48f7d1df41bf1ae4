import type { BugReportRequest, ErrorJournal } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { canSend, emailState, journalWithDetail, messageState, previewRows } from "./bug-report-model";
import { onOpenBugReport, openBugReport, type BugReportOpen } from "./open-bug-report";

describe("form rules", () => {
  it.each([
    ["abc", { length: 3, ok: false, tooShort: true, tooLong: false }],
    ["  abcd  ", { length: 4, ok: false, tooShort: true, tooLong: false }],
    ["abcde", { length: 5, ok: true, tooShort: false, tooLong: false }],
    ["x".repeat(5000), { length: 5000, ok: true, tooShort: false, tooLong: false }],
    ["x".repeat(5001), { length: 5001, ok: false, tooShort: false, tooLong: true }],
  ])("message %#", (text, state) => {
    expect(messageState(text)).toEqual(state);
  });

  it.each([
    ["", "empty"],
    ["   ", "empty"],
    ["abc", "bad"],
    ["an@studio", "bad"],
    ["an @studio.vn", "bad"],
    [" an@studio.vn ", "ok"],
    [`${"a".repeat(190)}@studio.vn`, "ok"],
    [`${"a".repeat(191)}@studio.vn`, "bad"],
  ])("e-mail %j is %s", (text, state) => {
    expect(emailState(text)).toBe(state);
  });

  it("sends only a valid description, without a bad e-mail, while idle", () => {
    const idle = { message: "Không xuất được", email: "", sending: false, capturing: false };
    expect(canSend(idle)).toBe(true);
    expect(canSend({ ...idle, email: "abc" })).toBe(false);
    expect(canSend({ ...idle, message: "abc" })).toBe(false);
    expect(canSend({ ...idle, sending: true })).toBe(false);
    expect(canSend({ ...idle, capturing: true })).toBe(false);
  });
});

describe("previewRows", () => {
  const request: BugReportRequest = {
    message: "m",
    log: "",
    context: {
      appVersion: "1.3.0",
      platform: "linux",
      shellVersion: "1.3.0",
      browser: "Chrome 156",
      os: "Linux (x86_64)",
      lang: "vi",
      viewport: "1920x1080",
      theme: "",
      page: "/album/:id",
      errorCodes: ["QMR-402", "QMR-101"],
    },
  };

  it("names the shell beside the platform, joins codes and dashes empty values", () => {
    const rows = Object.fromEntries(previewRows(request, true).map((row) => [row.label, row.value]));
    expect(rows).toMatchObject({
      "Nền tảng": "linux (vỏ 1.3.0)",
      "Giao diện": "—",
      "Mã lỗi đã gặp": "QMR-402, QMR-101",
      Email: "—",
      "Ảnh chụp màn hình": "có",
    });
    const { shellVersion: _, ...web } = request.context;
    expect(previewRows({ ...request, context: { ...web, platform: "web" } }, false)[1]?.value).toBe("web");
  });
});

describe("journalWithDetail", () => {
  const journal: ErrorJournal = { lines: () => ["a"], previousSession: () => ["p"], codes: () => ["QMR-101"] };

  it("adds the detail after this run's lines, and nothing for a blank detail", () => {
    expect(journalWithDetail(journal, "QMR-402", " hỏng trang 3 ").lines()).toEqual([
      "a",
      "[QMR-402] chi tiết: hỏng trang 3",
    ]);
    expect(journalWithDetail(journal, undefined, "x").lines()).toEqual(["a", "[lỗi] chi tiết: x"]);
    expect(journalWithDetail(journal, "QMR-402", "  ")).toBe(journal);
  });
});

describe("openBugReport", () => {
  it("keeps only the latest request made before anyone listens, and hands it over once", () => {
    openBugReport({ code: "QMR-101" });
    openBugReport({ code: "QMR-402" });
    const got: BugReportOpen[] = [];
    const stop = onOpenBugReport((request) => got.push(request));
    openBugReport({ message: "later" });
    stop();
    openBugReport({ message: "waits" });
    expect(got).toEqual([{ code: "QMR-402" }, { message: "later" }]);
    const next: BugReportOpen[] = [];
    onOpenBugReport((request) => next.push(request))();
    expect(next).toEqual([{ message: "waits" }]);
  });
});
