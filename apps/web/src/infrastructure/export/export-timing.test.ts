import { afterEach, describe, expect, it, vi } from "vitest";
import { addTiming, reportTiming, timed } from "./export-timing";

const scope = globalThis as { qmrExportTiming?: Record<string, number> };

function storage(value: string | null) {
  vi.stubGlobal("localStorage", { getItem: () => value });
}

afterEach(() => {
  vi.unstubAllGlobals();
  delete scope.qmrExportTiming;
});

describe("export timing", () => {
  it("only runs the work while qmr.debugExport is unset", async () => {
    storage(null);
    expect(await timed("dựng hình", () => 42)).toBe(42);
    addTiming("chờ nén", 5);
    expect(scope.qmrExportTiming).toBeUndefined();
  });

  it("adds up steps, mirrors rounded totals for tests and clears them after the report", async () => {
    storage("1");
    const table = vi.fn();
    const info = vi.fn();
    vi.stubGlobal("console", { table, info });
    addTiming("chờ nén", 1.4);
    addTiming("chờ nén", 1.4);
    await expect(timed("mã hoá JPEG", () => Promise.reject(new Error("broken")))).rejects.toThrow("broken");
    expect(scope.qmrExportTiming).toMatchObject({ "chờ nén": 3 });
    expect(Object.keys(scope.qmrExportTiming!)).toContain("mã hoá JPEG");
    reportTiming("album.pdf");
    expect(table).toHaveBeenCalledOnce();
    expect(info).toHaveBeenCalledWith("[QMR] album.pdf");
    expect(scope.qmrExportTiming).toEqual({});
  });
});
