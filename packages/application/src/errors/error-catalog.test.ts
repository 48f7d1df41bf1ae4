import { hasEnglish, placeholdersOf } from "@quilmora/i18n";
import { describe, expect, it } from "vitest";
import { ERROR_CATALOG, ERROR_CODES, isErrorCode } from "./error-catalog";

describe("ERROR_CATALOG", () => {
  it("has 62 codes from QMR-101 to QMR-904, each with a title and a hint", () => {
    expect(ERROR_CODES).toHaveLength(62);
    expect(Object.keys(ERROR_CATALOG).sort()).toEqual([...ERROR_CODES].sort());
    for (const code of ERROR_CODES) {
      expect(code).toMatch(/^QMR-[1-79]\d\d$/);
      expect(ERROR_CATALOG[code].title.length, code).toBeGreaterThan(0);
      expect(ERROR_CATALOG[code].hint.length, code).toBeGreaterThan(0);
    }
  });

  it("has an English entry for every title and hint", () => {
    const missing = ERROR_CODES.flatMap((code) => {
      const { title, hint } = ERROR_CATALOG[code];
      return [title, hint].filter((text) => !hasEnglish(text)).map((text) => `${code}: ${text}`);
    });
    expect(missing).toEqual([]);
  });

  it("names the download page in the update hints and keeps texts free of placeholders", () => {
    expect(ERROR_CATALOG["QMR-220"].hint).toMatch(/tải bộ cài mới ở https:\/\/\S+\/tai-xuong\.$/);
    expect(ERROR_CATALOG["QMR-221"].hint).toMatch(/ở https:\/\/\S+\/tai-xuong và chạy nó/);
    for (const code of ERROR_CODES) expect(placeholdersOf(ERROR_CATALOG[code].hint)).toEqual([]);
  });

  it("recognises its own codes only", () => {
    expect(isErrorCode("QMR-302")).toBe(true);
    expect(isErrorCode("QMR-406")).toBe(false);
    expect(isErrorCode("toString")).toBe(false);
  });
});
