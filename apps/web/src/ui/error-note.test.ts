import { AppError } from "@quilmora/application";
import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { errorCopyText } from "./error-note";

afterEach(() => setLang("vi"));

describe("errorCopyText", () => {
  it("gives the code with the Vietnamese title, the detail, the path and the time, whatever the language", () => {
    setLang("en");
    const text = errorCopyText(
      new AppError("QMR-102", "spreads.0: bad"),
      "/album/abc",
      new Date(Date.UTC(2026, 0, 2, 3, 4, 5)),
    );
    expect(text.split("\n")).toEqual([
      "QMR-102: " + new AppError("QMR-102").info.title,
      "spreads.0: bad",
      "/album/abc",
      "2026-01-02T03:04:05.000Z",
    ]);
  });

  it("leaves the detail line out when there is none", () => {
    expect(errorCopyText(new AppError("QMR-902"), "/", new Date(0)).split("\n")).toHaveLength(3);
  });
});
