import { describe, expect, it } from "vitest";
import { isValidCode, isValidEmail, normalizeEmail } from "./email";

describe("e-mail and code checks", () => {
  it("normalises by trimming and lower-casing", () => {
    expect(normalizeEmail("  An.Nguyen@Example.COM \n")).toBe("an.nguyen@example.com");
  });

  it.each([
    ["  AN@EXAMPLE.COM  ", true],
    ["a@b.vn", true],
    ["a@b.c", false], // one character after the last dot
    ["a@@b.com", false],
    ["a b@c.com", false],
    ["@b.com", false],
    ["a@.com", false], // nothing between the at sign and the dot
    ["", false],
    [`${"a".repeat(246)}@b.com.vn`, false], // 255 characters
    [` ${"A".repeat(245)}@b.com.vn `, true], // 254 characters once trimmed
    ["a@b.com\nBcc: x@y.com", false],
  ])("isValidEmail(%j) is %s", (text, valid) => {
    expect(isValidEmail(text)).toBe(valid);
  });

  it.each([
    [" 123456 ", true],
    ["012345", true],
    ["12345", false],
    ["1234567", false],
    ["12a456", false],
    ["١٢٣٤٥٦", false], // digits of another script never count
  ])("isValidCode(%j) is %s", (text, valid) => {
    expect(isValidCode(text)).toBe(valid);
  });
});
