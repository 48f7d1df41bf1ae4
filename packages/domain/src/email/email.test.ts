import { describe, expect, it } from "vitest";
import { isValidCode, isValidEmail, normalizeEmail } from "./email";

describe("sign-in address and code checks", () => {
  it("normalises by trimming and lower-casing", () => {
    expect(normalizeEmail("  An.Nguyen@Example.VN ")).toBe("an.nguyen@example.vn");
  });

  it.each([
    ["  AN@EXAMPLE.COM  ", true],
    ["an@example.c", false],
    ["an@example", false],
    ["an @example.com", false],
    ["a@b@example.com", false],
    [`${"a".repeat(242)}@example.com`, true],
    [`${"a".repeat(243)}@example.com`, false],
    ["a@.com", false],
    ["a@b.com\nBcc: x@y.com", false],
  ])("isValidEmail(%j) is %s", (email, valid) => {
    expect(isValidEmail(email)).toBe(valid);
  });

  it.each([
    [" 123456 ", true],
    ["12345", false],
    ["1234567", false],
    ["12a456", false],
    ["١٢٣٤٥٦", false],
  ])("isValidCode(%j) is %s", (code, valid) => {
    expect(isValidCode(code)).toBe(valid);
  });
});
