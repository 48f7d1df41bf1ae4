import { describe, expect, it } from "vitest";
import type { DesignElement, Element } from "../elements/element-types";
import { photoEl, textEl } from "../testing/album-fixture";
import { plainTemplate } from "../testing/layout-fixtures";
import { geometryKey, layoutSimilarity, pageShape } from "./layout-geometry";
import { authorLabel, sanitizeForSharing, textCount, validateShareMeta } from "./share-rules";

const base = { rotation: 0, opacity: 1, locked: false } as const;
const design = (id: string, fields: Record<string, string>): DesignElement => ({
  ...base,
  id,
  type: "design",
  x: 40,
  y: 40,
  w: 20,
  h: 20,
  designId: "mono-1",
  fields,
  color: "#111111",
  accent: "#C9A227",
  ratio: 1,
});
const asset = (id: string): Element => ({
  ...base,
  id,
  type: "asset",
  x: 80,
  y: 80,
  w: 10,
  h: 5,
  assetId: "a".repeat(64),
  name: "logo.png",
  ratio: 0.5,
  shadow: false,
});
const qr = (id: string): Element => ({
  ...base,
  id,
  type: "qr",
  x: 5,
  y: 80,
  w: 10,
  h: 10,
  url: "https://films.example/our-wedding",
  size: 25,
  modules: "ff",
  color: "#000000",
  bg: null,
  ratio: 1,
});

const texts = (layout: { elements: readonly Element[] }) =>
  layout.elements.flatMap((e) => (e.type === "text" ? [e.text] : []));

describe("sanitizeForSharing", () => {
  it("keeps the design and removes the user's content", () => {
    const layout = plainTemplate("mine", "page", [
      photoEl("p", "photo-of-the-bride", 0),
      textEl("t", { text: "Lan & Minh", maskSlot: 0, maskPhotoId: "photo-of-the-bride" }),
      asset("logo"),
      qr("film"),
      design("m", { a: "L", b: "M" }),
    ]);
    const shared = sanitizeForSharing(layout, ["  Cô dâu & chú rể  "]);

    expect(shared.elements.map((e) => e.type)).toEqual(["photo", "text", "design"]);
    expect(shared.elements[0]).toMatchObject({ photoId: null, slot: 0, x: 10, w: 30 });
    expect(shared.elements[1]).toMatchObject({
      text: "Cô dâu & chú rể",
      maskSlot: 0,
      maskPhotoId: null,
      font: "Inter",
    });
    // The caller's layout is left as it was.
    expect(layout.elements).toHaveLength(5);
    expect(layout.elements[0]).toMatchObject({ photoId: "photo-of-the-bride" });
  });

  it("fills missing or blank texts with the sample texts by position", () => {
    const layout = plainTemplate(
      "six",
      "page",
      Array.from({ length: 6 }, (_, i) => textEl(`t${i}`, { text: `real ${i}` })),
    );
    expect(textCount(layout)).toBe(6);
    expect(texts(sanitizeForSharing(layout, ["Minh ♥ Lan", "12.11.2026"]))).toEqual([
      "Minh ♥ Lan",
      "12.11.2026",
      "Một câu thật đẹp",
      "Dòng chữ mẫu",
      "Tên của bạn",
      "Ngày đáng nhớ",
    ]);
    expect(texts(sanitizeForSharing(layout, ["   ", "x".repeat(130)]))[0]).toBe("Tên của bạn");
    expect(texts(sanitizeForSharing(layout, ["   ", "x".repeat(130)]))[1]).toHaveLength(120);
  });

  it("turns monogram fields into sample initials per element and longer fields into a year", () => {
    const layout = plainTemplate("mono", "page", [
      design("m1", { first: "L", second: "Mi", third: "N", date: "2019" }),
      design("m2", { one: "Q" }),
    ]);
    const [m1, m2] = sanitizeForSharing(layout, []).elements as DesignElement[];
    expect(Object.values(m1!.fields)).toEqual(["A", "B", "A", "2026"]);
    expect(m2!.fields).toEqual({ one: "A" });
  });
});

describe("geometryKey", () => {
  const layout = (x: number, text = "A", color = "#222222") =>
    plainTemplate("g", "page", [photoEl("p", null, 0, { x, y: 20 }), textEl("t", { text, color })]);

  it("ignores texts, colours and the order of elements", () => {
    const a = layout(10);
    const b = layout(10, "Something else", "#FF0000");
    expect(geometryKey(b)).toBe(geometryKey(a));
    expect(geometryKey({ ...a, elements: [...a.elements].reverse() })).toBe(geometryKey(a));
    expect(geometryKey(a)).toBe("page|1|photo:10,20,30,20,0;text:10,10,30,20,0");
  });

  it.each([
    [10.4, true],
    [9.6, true],
    [10.6, false],
    [9.4, false],
  ])("moving an element from 10 %% to %s %% keeps the key: %s", (x, same) => {
    expect(geometryKey(layout(x)) === geometryKey(layout(10))).toBe(same);
  });

  it("tells kinds and photo counts apart and counts a missing rotation as 0", () => {
    const a = layout(10);
    expect(geometryKey({ ...a, kind: "spread" })).not.toBe(geometryKey(a));
    expect(geometryKey({ ...a, photoCount: 2 })).not.toBe(geometryKey(a));
    const bare = { kind: "page" as const, photoCount: 0, elements: [{ type: "box", x: -0.2, y: 0, w: 1, h: 1 }] };
    expect(geometryKey(bare)).toBe("page|0|box:0,0,1,1,0");
  });
});

describe("layoutSimilarity", () => {
  const two = (dx: number) =>
    plainTemplate("s", "page", [photoEl("a", null, 0, { x: 10 + dx }), photoEl("b", null, 1, { x: 50 + dx })]);

  it("is 1 for the same composition and falls as boxes move apart", () => {
    expect(layoutSimilarity(two(0), two(0))).toBe(1);
    const near = layoutSimilarity(two(0), two(1));
    expect(near).toBeGreaterThan(0.9);
    expect(near).toBeLessThan(1);
    // Each frame then covers a third of its nearest counterpart's width: 10 of 50 percent in union.
    expect(layoutSimilarity(two(0), two(20))).toBeCloseTo(0.2, 10);
  });

  it("compares only elements of the same type and of the same kind of layout", () => {
    const photos = two(0);
    const boxes = { ...photos, elements: photos.elements.map((e) => ({ ...e, type: "box" })) };
    expect(layoutSimilarity(photos, boxes)).toBe(0);
    expect(layoutSimilarity(photos, { ...photos, kind: "spread" })).toBe(0);
  });

  it("does not take a layout that adds elements for a copy", () => {
    const more = { ...two(0), elements: [...two(0).elements, textEl("t", { x: 10, y: 60 })] };
    expect(layoutSimilarity(two(0), more)).toBeCloseTo(4 / 5, 10);
    expect(layoutSimilarity(more, two(0))).toBeCloseTo(layoutSimilarity(two(0), more), 10);
  });
});

describe("pageShape", () => {
  it.each([
    [1.5, "landscape"],
    [1.061, "landscape"],
    [1.06, "square"],
    [1, "square"],
    [0.94, "square"],
    [0.939, "portrait"],
  ])("%s is %s", (aspect, shape) => {
    expect(pageShape(aspect)).toBe(shape);
  });
});

describe("validateShareMeta", () => {
  const ok = { name: "Cổng hoa", group: "Cưới", author: "Studio Ánh Dương", anonymous: false, aspect: 1 };

  it.each([
    ["a name of 3", { name: "abc" }, {}],
    ["a name of 60", { name: "n".repeat(60) }, {}],
    ["a name of 2", { name: "ab" }, { name: "Tên mẫu từ 3 đến 60 ký tự." }],
    ["a name of 61", { name: "n".repeat(61) }, { name: "Tên mẫu từ 3 đến 60 ký tự." }],
    ["a name padded to 3", { name: "  ab  " }, { name: "Tên mẫu từ 3 đến 60 ký tự." }],
    ["an unknown group", { group: "Wedding" }, { group: "Chọn nhóm cho mẫu." }],
    ["an author of 61", { author: "a".repeat(61) }, { author: "Tên hiển thị tối đa 60 ký tự." }],
    ["an author of 61 when anonymous", { author: "a".repeat(61), anonymous: true }, {}],
    ["aspect 0.2", { aspect: 0.2 }, { aspect: "Tỉ lệ trang không hợp lệ." }],
    ["aspect 5", { aspect: 5 }, { aspect: "Tỉ lệ trang không hợp lệ." }],
    ["aspect NaN", { aspect: Number.NaN }, { aspect: "Tỉ lệ trang không hợp lệ." }],
    ["aspect 4.99", { aspect: 4.99 }, {}],
  ])("%s", (_, change, errors) => {
    expect(validateShareMeta({ ...ok, ...change })).toEqual(errors);
  });
});

describe("authorLabel", () => {
  it.each([
    ["  Studio \n Ánh   Dương ", false, "Studio Ánh Dương"],
    ["Studio Ánh Dương", true, "Ẩn danh"],
    ["   ", false, "Ẩn danh"],
    ["x".repeat(70), false, "x".repeat(60)],
  ])("%j (anonymous %s) reads %j", (author, anonymous, label) => {
    expect(authorLabel(author, anonymous)).toBe(label);
  });
});
