import { describe, expect, it } from "vitest";
import { newPhotoBox, photoInfoRows, pickRange, togglePick, usageText, usedElsewhereNote } from "./tray-model";

describe("newPhotoBox", () => {
  it.each([
    ["a 2 : 3 portrait on a square pane", 4000, 6000, 1, { x: 30, y: 20, w: 40, h: 60 }],
    ["a 3 : 2 landscape on a 1.5 pane", 6000, 4000, 1.5, { x: 20, y: 20, w: 60, h: 60 }],
    ["a very tall panorama, capped", 1000, 8000, 1, { x: 30, y: 4, w: 40, h: 92 }],
    ["a square photo counts as not landscape", 3000, 3000, 1, { x: 30, y: 30, w: 40, h: 40 }],
  ])("%s", (_case, width, height, aspect, box) => {
    const got = newPhotoBox({ width, height }, aspect);
    expect(got.x).toBeCloseTo(box.x);
    expect(got.y).toBeCloseTo(box.y);
    expect(got.w).toBeCloseTo(box.w);
    expect(got.h).toBeCloseTo(box.h);
  });
});

describe("usageText", () => {
  it("lists six spreads, counts the rest, then the cover", () => {
    expect(usageText({ spreads: [0, 1, 2, 3, 4, 5, 6, 7, 8], cover: true })).toBe(
      "trang 1–2, trang 3–4, trang 5–6, trang 7–8, trang 9–10, trang 11–12, và 3 mặt khác, bìa",
    );
  });

  it.each([
    [{ spreads: [], cover: false }, "Chưa dùng trong album"],
    [{ spreads: [], cover: true }, "bìa"],
    [{ spreads: [4], cover: false }, "trang 9–10"],
    [
      { spreads: [0, 1, 2, 3, 4, 5], cover: false },
      "trang 1–2, trang 3–4, trang 5–6, trang 7–8, trang 9–10, trang 11–12",
    ],
  ])("%j", (usage, text) => {
    expect(usageText(usage)).toBe(text);
  });
});

describe("usedElsewhereNote", () => {
  it.each([
    [[], null],
    [[2], "Ảnh này đã có ở trang 5–6."],
    [[0, 3, 7], "Ảnh này đã có ở trang 1–2 và 2 mặt khác."],
  ])("%j", (others, note) => {
    expect(usedElsewhereNote(others)).toBe(note);
  });
});

describe("picking", () => {
  const shown = ["a", "b", "c", "d", "e"];

  it("a Shift click after a Ctrl click picks the whole range, in tray order, either way round", () => {
    expect(pickRange(shown, ["b"], "b", "d")).toEqual(["b", "c", "d"]);
    expect(pickRange(shown, ["e", "a"], "d", "b")).toEqual(["a", "b", "c", "d", "e"]);
  });

  it("keeps tray order while toggling, whatever the click order", () => {
    const picked = ["d", "a"].reduce<string[]>((set, id) => togglePick(shown, set, id), []);
    expect(picked).toEqual(["a", "d"]);
    expect(togglePick(shown, picked, "a")).toEqual(["d"]);
  });

  it("an anchor no longer shown toggles instead of picking a range", () => {
    expect(pickRange(["a", "c"], ["b"], "b", "c")).toEqual(["c", "b"]);
  });
});

describe("photoInfoRows", () => {
  const format = {
    number: (value: number, decimals: number) => String(Math.round(value * 10 ** decimals) / 10 ** decimals),
    bytes: (bytes: number) => `${bytes} B`,
    dateTime: (ms: number) => `@${ms}`,
  };
  const photo = { id: "p1", width: 6000, height: 4000, takenAt: 0, name: "cuoi.jpg", color: "adobe-rgb" } as const;

  it("leaves out rows whose value is unknown", () => {
    const rows = photoInfoRows(photo, {}, { spreads: [1], cover: false }, format);
    expect(rows.map((row) => row.value)).toEqual([
      "cuoi.jpg",
      "6000 × 4000 điểm ảnh (24 triệu)",
      "Adobe RGB (1998)",
      "trang 3–4",
    ]);
  });

  it("adds size, capture and modification times when known", () => {
    const rows = photoInfoRows(
      { ...photo, takenAt: 5 },
      { sizeBytes: 10, modifiedAt: 7 },
      { spreads: [], cover: false },
      format,
    );
    expect(rows.map((row) => row.value)).toContain("10 B");
    expect(rows.map((row) => row.value)).toContain("@5");
    expect(rows.map((row) => row.value)).toContain("@7");
  });
});
