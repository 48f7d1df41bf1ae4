import { describe, expect, it, vi } from "vitest";
import { BrowserErrorJournal, JOURNAL_STORAGE_KEY } from "./error-journal";

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: vi.fn((key: string, value: string) => void items.set(key, value)),
    stored: () => JSON.parse(items.get(JOURNAL_STORAGE_KEY) ?? "null") as { lines: string[]; hadError: boolean } | null,
  };
}

function journal(options: { now?: () => number; storage?: ReturnType<typeof memoryStorage> } = {}) {
  const storage = options.storage ?? memoryStorage();
  const target = new EventTarget();
  const printed = { error: vi.fn(), warn: vi.fn() };
  const sink: { error: (...a: unknown[]) => void; warn: (...a: unknown[]) => void } = { ...printed };
  const j = new BrowserErrorJournal({ target, console: sink, storage, now: options.now ?? (() => 0) });
  j.install();
  return { j, storage, target, printed, console: sink };
}

describe("BrowserErrorJournal", () => {
  it("drops only immediate repeats", () => {
    const { j, console } = journal();
    for (let i = 0; i < 3; i += 1) console.error("[QMR-902] boom");
    expect(j.lines()).toEqual(["00:00:00 E [QMR-902] boom"]);
    console.error("other");
    console.error("[QMR-902] boom");
    expect(j.lines()).toHaveLength(3);
  });

  it("cleans a line, keeps its comma, and records its code", () => {
    const { j, console } = journal();
    console.error(String.raw`[QMR-507] send failed for an@studio.vn at C:\Users\An\My Photos\b.png, retry`);
    expect(j.lines()).toEqual(["00:00:00 E [QMR-507] send failed for [email] at [đường dẫn], retry"]);
    expect(j.codes()).toEqual(["QMR-507"]);
  });

  it("holds 60 lines of at most 400 characters and 20 codes", () => {
    const { j } = journal();
    j.push("error", "x".repeat(1000));
    expect(j.lines()[0]).toHaveLength(400);
    expect(j.lines()[0]?.endsWith("…")).toBe(true);
    for (let i = 0; i < 61; i += 1) j.push("error", `line ${i} QMR-${String(100 + i)}`);
    expect(j.lines()).toHaveLength(60);
    expect(j.lines()[0]).toContain("line 1 ");
    expect(j.codes()).toHaveLength(20);
    expect(j.codes().at(-1)).toBe("QMR-119");
  });

  it("stores errors at once, warnings at most once a second, and 15 lines", () => {
    let now = 5_000;
    const { j, storage } = journal({ now: () => now });
    j.push("warn", "first");
    expect(storage.setItem).toHaveBeenCalledTimes(1);
    now += 200;
    j.push("warn", "second");
    expect(storage.setItem).toHaveBeenCalledTimes(1);
    j.push("error", "third");
    expect(storage.stored()?.lines.map((line) => line.slice(11))).toEqual(["first", "second", "third"]);
    for (let i = 0; i < 20; i += 1) j.push("error", `e${i}`);
    expect(storage.stored()?.lines).toHaveLength(15);
    expect(storage.stored()?.hadError).toBe(true);
  });

  it.each([
    ["10 minutes after a failing run", 10, true, true],
    ["31 minutes after", 31, true, false],
    ["after a run with only warnings", 10, false, false],
  ])("shows the previous run %s: %s", (_case, minutes, hadError, shown) => {
    const lines = Array.from({ length: 20 }, (_, i) => `00:00:00 U crash ${i} an@x.vn`);
    const storage = memoryStorage({ [JOURNAL_STORAGE_KEY]: JSON.stringify({ t: 0, lines, hadError }) });
    const previous = new BrowserErrorJournal({ storage, now: () => minutes * 60_000 }).previousSession();
    if (!shown) return expect(previous).toEqual([]);
    expect(previous).toHaveLength(17);
    expect(previous[0]).toBe("--- phiên trước ---");
    expect(previous[1]).toBe("00:00:00 U crash 5 [email]");
    expect(previous.at(-1)).toBe("--- phiên này ---");
  });

  it("captures uncaught errors and rejections and hands early faults to a late listener", () => {
    const { j, target } = journal();
    target.dispatchEvent(
      Object.assign(new Event("error"), { error: Object.assign(new TypeError("bad"), { stack: "" }), message: "bad" }),
    );
    target.dispatchEvent(Object.assign(new Event("unhandledrejection"), { reason: "nope" }));
    target.dispatchEvent(
      Object.assign(new Event("error"), { message: "", filename: "http://h/assets/a.js", lineno: 7 }),
    );
    expect(j.lines().map((line) => line.slice(9))).toEqual(["U TypeError: bad", "P nope", "U lỗi không rõ @ a.js:7"]);
    const faults: string[] = [];
    j.onFault((text) => faults.push(text));
    j.push("error", "[QMR-901] screen");
    j.push("error", "[QMR-902] not a fault");
    expect(faults).toEqual(["TypeError: bad", "nope", "lỗi không rõ @ a.js:7", "[QMR-901] screen"]);
  });

  it("journals a cyclic object by its type tag and the console still prints it", () => {
    const { j, printed, console } = journal();
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    console.error("bad", cyclic, () => 1, undefined);
    expect(j.lines()[0]).toBe("00:00:00 E bad [object Object] [hàm] undefined");
    expect(printed.error).toHaveBeenCalledWith("bad", cyclic, expect.any(Function), undefined);
  });

  it("ignores browser noise and keeps working without storage", () => {
    const j = new BrowserErrorJournal({ now: () => 0 });
    j.push("error", "ResizeObserver loop completed");
    j.push("error", "   ");
    expect(j.lines()).toEqual([]);
    j.push("error", "kept");
    expect(j.lines()).toHaveLength(1);
  });
});
