import { describe, expect, it } from "vitest";
import { httpErrorCode } from "./http-error-code";

describe("httpErrorCode", () => {
  it.each([
    [0, "QMR-501"],
    [401, "QMR-502"],
    [500, "QMR-503"],
    [502, "QMR-503"],
    [400, null],
    [403, null],
    [404, null],
    [429, null],
  ])("status %i gives %s", (status, code) => {
    expect(httpErrorCode(status)).toBe(code);
  });
});
