import { describe, expect, it } from "vitest";
import { noticeComposeSchema, noticeIdsSchema } from "./notice-schemas";

const base = { title: " Tin mới ", body: " Nội dung ", audience: { kind: "all" } };

describe("noticeComposeSchema", () => {
  it("trims, lower-cases the addresses and sends to nobody extra by default", () => {
    const parsed = noticeComposeSchema.parse({
      ...base,
      linkUrl: " https://quilmora.vn/tin ",
      audience: { kind: "all", emails: [" An@X.vn "] },
    });
    expect(parsed).toMatchObject({ title: "Tin mới", body: "Nội dung", linkUrl: "https://quilmora.vn/tin" });
    expect(parsed.audience.emails).toEqual(["an@x.vn"]);
    expect(parsed.forGuests).toBe(false);
  });

  it.each([
    ["an unsafe link", { linkUrl: "javascript:alert(1)" }],
    ["a link with a user name", { linkUrl: "https://quilmora.vn@evil.test" }],
    ["an empty title", { title: "   " }],
    ["a title of 121 characters", { title: "a".repeat(121) }],
    ["a label of 41 characters", { linkLabel: "a".repeat(41) }],
    ["366 days", { expiresDays: 366 }],
    ["0 active days", { audience: { kind: "all", activeDays: 0 } }],
    ["an empty address list", { audience: { kind: "all", emails: [] } }],
    ["2001 addresses", { audience: { kind: "all", emails: Array.from({ length: 2001 }, (_, i) => `a${i}@x.vn`) } }],
  ])("refuses %s", (_case, change) => {
    expect(noticeComposeSchema.safeParse({ ...base, ...change }).success).toBe(false);
  });
});

describe("noticeIdsSchema", () => {
  it.each([
    [[1, 2], true],
    [[], true],
    [Array.from({ length: 100 }, (_, i) => i + 1), true],
    [Array.from({ length: 101 }, (_, i) => i + 1), false],
    [[0], false],
    [[1.5], false],
    [["1"], false],
  ])("%j accepted: %s", (ids, ok) => {
    expect(noticeIdsSchema.safeParse(ids).success).toBe(ok);
  });
});
