import { describe, expect, it } from "vitest";
import {
  audienceText,
  draftAudience,
  draftPayload,
  draftProblem,
  EMPTY_DRAFT,
  parseEmails,
} from "./admin-notices-form";

const draft = { ...EMPTY_DRAFT, title: "Bản mới", body: "Có bản 2.0" };

describe("pasted addresses", () => {
  it.each([
    ["An@Studio.vn; an@studio.vn, <Binh@Mail.com>", ["an@studio.vn", "binh@mail.com"]],
    ["a@b.c\nx y@z.vn\t\tq@r.s", ["a@b.c", "y@z.vn", "q@r.s"]],
    ["@studio.vn a@b a@.vn a@vn. a@@b.vn tên", []],
  ])("%j gives %j", (text, emails) => {
    expect(parseEmails(text)).toEqual(emails);
  });
});

describe("audience of a draft", () => {
  it("reads the signup days as whole days in Vietnam time", () => {
    expect(draftAudience({ ...draft, from: "2026-03-01", to: "2026-03-31" })).toEqual({
      kind: "all",
      signedFrom: Date.UTC(2026, 1, 28, 17),
      signedTo: Date.UTC(2026, 2, 31, 17) - 1,
    });
  });

  it("leaves out invalid days and recent-sign-in days that are not whole numbers above 0", () => {
    expect(draftAudience({ ...draft, from: "2026-02-30", to: "31/03/2026", activeDays: "1.5" })).toEqual({
      kind: "all",
    });
    expect(draftAudience({ ...draft, activeDays: "0" })).toEqual({ kind: "all" });
    expect(draftAudience({ ...draft, activeDays: "14" })).toEqual({ kind: "all", activeDays: 14 });
  });

  it("is only the pasted list when there is one, whatever the filters say", () => {
    expect(draftAudience({ ...draft, from: "2026-03-01", activeDays: "7", emails: "a@b.vn" })).toEqual({
      kind: "all",
      emails: ["a@b.vn"],
    });
  });
});

describe("form check", () => {
  const linkProblem = "Link phải bắt đầu bằng http:// hoặc https://.";
  it.each([
    [{ title: "  " }, "Chưa có tiêu đề."],
    [{ body: "\n" }, "Chưa có nội dung."],
    [{ linkUrl: "javascript:alert(1)" }, linkProblem],
    [{ linkUrl: "https://quilmora.vn@evil.example/x" }, linkProblem],
    [{ linkUrl: "https://quilmora.vn/a b" }, linkProblem],
    [{ emails: "không có ai" }, "Danh sách email không có địa chỉ nào đúng dạng."],
    [
      { emails: Array.from({ length: 2001 }, (_, i) => `u${i}@a.vn`).join(",") },
      "Danh sách email tối đa 2000 địa chỉ (đang có 2001).",
    ],
    [{ linkUrl: "https://quilmora.vn/tin", emails: "a@b.vn" }, null],
  ])("%j gives %j", (change, problem) => {
    expect(draftProblem({ ...draft, ...change })).toBe(problem);
  });
});

describe("request of a draft", () => {
  it("trims, and sends a link label only with a link", () => {
    expect(draftPayload({ ...draft, title: " Bản mới ", linkUrl: " ", linkLabel: "Xem" })).toEqual({
      title: "Bản mới",
      body: "Có bản 2.0",
      audience: { kind: "all" },
      forGuests: false,
      expiresDays: 30,
    });
    expect(draftPayload({ ...draft, linkUrl: "https://q.vn", linkLabel: " " })).toMatchObject({
      linkUrl: "https://q.vn",
    });
    expect(draftPayload({ ...draft, linkUrl: "https://q.vn", linkLabel: " " })).not.toHaveProperty("linkLabel");
  });

  it("sends no expiry for a notice that never hides by itself", () => {
    expect(draftPayload({ ...draft, expiresDays: "" })).not.toHaveProperty("expiresDays");
  });
});

describe("audience text", () => {
  const day = (ms: number) => new Date(ms).toISOString().slice(0, 10);
  it.each([
    [{ emailCount: 3 }, "Danh sách 3 email"],
    [{}, "Mọi người"],
    [
      { signedFrom: Date.UTC(2026, 0, 1), signedTo: Date.UTC(2026, 0, 31), activeDays: 7 },
      "Mọi người, đăng ký từ 2026-01-01, đăng ký đến 2026-01-31, đăng nhập trong 7 ngày",
    ],
  ])("%j reads %j", (audience, text) => {
    expect(audienceText(audience, day)).toBe(text);
  });
});
