import { describe, expect, it } from "vitest";
import { cleanMetric, countBucket, metricDay, metricRows } from "./metrics";

describe("countBucket", () => {
  it.each([
    [-3, "1-20"],
    [0, "1-20"],
    [20, "1-20"],
    [21, "21-100"],
    [100, "21-100"],
    [101, "101-300"],
    [300, "101-300"],
    [1000, "301-1000"],
    [1001, "1000+"],
  ])("%d gives %s", (n, bucket) => {
    expect(countBucket(n)).toBe(bucket);
  });
});

describe("cleanMetric", () => {
  it.each([
    ["a number", 5],
    ["null", null],
    ["a bare event name", "editor_opened"],
    ["an event outside the catalogue", { e: "page_viewed" }],
    ["a built-in name of objects", { e: "toString" }],
    ["another built-in name", { e: "constructor" }],
    ["an inherited event", Object.create({ e: "editor_opened" }) as object],
    ["an event that is no text", { e: ["editor_opened"] }],
  ])("refuses %s", (_case, value) => {
    expect(cleanMetric(value)).toBeNull();
  });

  it.each([
    [
      "keeps the allowed values",
      { e: "export_done", p: { goal: "print", format: "pdf" } },
      { goal: "print", format: "pdf" },
    ],
    ["drops a format outside the list", { e: "export_done", p: { goal: "print", format: "webp" } }, { goal: "print" }],
    ["drops a code of two digits", { e: "error_shown", p: { code: "QMR-50" } }, undefined],
    ["keeps a print-check code", { e: "error_shown", p: { code: "PF-202" } }, { code: "PF-202" }],
    ["drops a code of another prefix", { e: "error_shown", p: { code: "ERR-501" } }, undefined],
    ["drops an id of 65 characters", { e: "layout_replaced", p: { from: "a".repeat(65) } }, undefined],
    ["keeps an id of 64 characters", { e: "layout_replaced", p: { from: "a".repeat(64) } }, { from: "a".repeat(64) }],
    ["drops an id beginning with _", { e: "layout_replaced", p: { from: "_grid" } }, undefined],
    ["keeps an id of mixed signs", { e: "auto_layout", p: { style: "Film.2:b_3-x" } }, { style: "Film.2:b_3-x" }],
    [
      "drops a property outside the catalogue",
      { e: "album_created", p: { source: "blank", name: "Cưới" } },
      { source: "blank" },
    ],
    ["drops a property of another event", { e: "editor_opened", p: { source: "blank" } }, undefined],
    ["drops a value that is no text", { e: "photos_added", p: { bucket: 20 } }, undefined],
    ["ignores properties that are no object", { e: "photos_added", p: "1-20" }, undefined],
    ["ignores inherited properties", { e: "photos_added", p: Object.create({ bucket: "1-20" }) as object }, undefined],
  ])("%s", (_case, value, props) => {
    const hit = cleanMetric(value);
    expect(hit).toEqual(
      props === undefined ? { e: (value as { e: string }).e } : { e: (value as { e: string }).e, p: props },
    );
    expect(hit !== null && "p" in hit).toBe(props !== undefined);
  });
});

describe("metricDay", () => {
  it("gives the UTC day, whatever the local zone", () => {
    expect(metricDay(Date.UTC(2026, 11, 31, 23, 59, 59, 999))).toBe("2026-12-31");
    expect(metricDay(Date.UTC(2027, 0, 1))).toBe("2027-01-01");
  });
});

describe("metricRows", () => {
  it("gives the event's row, then one per property in catalogue order", () => {
    const hit = cleanMetric({ e: "export_done", p: { format: "pdf", goal: "print" } });
    expect(metricRows(hit!)).toEqual([
      { event: "export_done", prop: "", value: "" },
      { event: "export_done", prop: "goal", value: "print" },
      { event: "export_done", prop: "format", value: "pdf" },
    ]);
    expect(metricRows({ e: "editor_opened" })).toEqual([{ event: "editor_opened", prop: "", value: "" }]);
  });
});
