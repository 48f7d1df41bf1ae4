import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { addGlobalError, ignoredFailure } from "./global-error-list";

describe("the global error list", () => {
  it("shows the same failure once and keeps the last three different ones", () => {
    let list: readonly AppError[] = [];
    for (let i = 0; i < 5; i += 1) list = addGlobalError(list, new AppError("QMR-902", "boom"));
    expect(list).toHaveLength(1);
    for (const detail of ["a", "b", "c"]) list = addGlobalError(list, new AppError("QMR-902", detail));
    expect(list.map((error) => error.detail)).toEqual(["a", "b", "c"]);
    const same = addGlobalError(list, new AppError("QMR-902", "b"));
    expect(same).toBe(list);
  });

  it.each([
    [new Error("ResizeObserver loop limit exceeded"), true],
    [Object.assign(new Error("stopped"), { name: "AbortError" }), true],
    ["ExportCancelled", true],
    [new TypeError("x is undefined"), false],
  ])("ignores %s: %s", (failure, ignored) => {
    expect(ignoredFailure(failure)).toBe(ignored);
  });
});
