import { afterEach, describe, expect, it } from "vitest";
import { fmtDate, fmtNumber } from "./format";
import { setLang } from "./lang";

afterEach(() => setLang("vi"));

describe("number and date formats", () => {
  it("groups and marks decimals by the current language", () => {
    expect(fmtNumber(1234.5)).toBe("1.234,5");
    setLang("en");
    expect(fmtNumber(1234.5)).toBe("1,234.5");
  });

  it("writes the locale's numeric date", () => {
    const ms = new Date(2026, 10, 13, 12).getTime();
    expect(fmtDate(ms)).toBe("13/11/2026");
    setLang("en");
    expect(fmtDate(ms)).toBe("11/13/2026");
  });
});
