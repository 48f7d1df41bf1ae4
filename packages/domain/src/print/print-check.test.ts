import { describe, expect, it } from "vitest";
import type { Album } from "../album/album-types";
import type { Element } from "../elements/element-types";
import { album, pane, photo, photoEl, spread, textEl } from "../testing/album-fixture";
import { groupPrintCheck, normalizeSampleText, printCheck, shortenText, type PrintCheckInput } from "./print-check";

const box = { x: 40, y: 40, w: 20, h: 20, rotation: 0, opacity: 1, locked: false } as const;
const asset = (id: string, extra: Partial<Element> = {}): Element =>
  ({
    ...box,
    id,
    type: "asset",
    assetId: "a".repeat(64),
    name: "logo.png",
    ratio: 1,
    shadow: false,
    ...extra,
  }) as Element;
const monogram = (fields: Record<string, string>): Element => ({
  ...box,
  id: "m",
  type: "design",
  designId: "mono-1",
  fields,
  color: "#333333",
  accent: "#B08D57",
  ratio: 1,
});

const input: PrintCheckInput = {
  originals: { missing: [], needPermission: 0 },
  samples: {
    exact: ["Ngày chung đôi"],
    contains: ["An", "12.11.2026"],
    designFields: {
      "mono-1": [
        { key: "a", value: "A" },
        { key: "b", value: "B" },
      ],
    },
  },
  colorSpace: "srgb",
};

/** An album of one spread whose left page holds the elements. */
const oneSpread = (elements: Element[], extra: Partial<Album> = {}) =>
  album({ spreads: [spread("s0", pane("l", "left", elements), pane("r", "right"))], ...extra });

function lines(a: Album, given: Partial<PrintCheckInput> = {}) {
  return printCheck(a, { ...input, ...given }).items.map(
    (item) =>
      `${item.place === null ? "book" : item.place.kind === "cover" ? "cover" : item.place.index} ${item.code} ${JSON.stringify(item.params)}`,
  );
}

describe("printCheck", () => {
  it("grades an album without findings ready, warnings review and any error fix", () => {
    expect(printCheck(oneSpread([]), input)).toEqual({ items: [], grade: "ready" });
    expect(printCheck(oneSpread([photoEl("e", null)]), input).grade).toBe("review");
    expect(
      printCheck(oneSpread([photoEl("e", "p1")]), { ...input, originals: { missing: ["p1"], needPermission: 0 } })
        .grade,
    ).toBe("fix");
  });

  it.each([
    ["originals needing permission", { originals: { missing: [], needPermission: 3 } }, ['book PF-116 {"n":3}']],
    ["wide-gamut photos printed in sRGB", { colorSpace: "srgb" }, ['book PF-115 {"n":1}']],
    ["wide-gamut photos printed in Adobe RGB", { colorSpace: "adobe-rgb" }, []],
    ["originals not known yet", { originals: null }, []],
  ] as const)("checks the whole book for %s", (_case, given, expected) => {
    const a = oneSpread([photoEl("e", "p1", 0, { crop: { x: 50, y: 50, zoom: 1 } })], {
      photos: [photo("p1", { color: "display-p3" })],
    });
    expect(lines(a, { colorSpace: "adobe-rgb", ...given }).filter((line) => line.startsWith("book"))).toEqual(expected);
  });

  it("names photos whose original is gone, in frames and in text letters, once per place", () => {
    const a = oneSpread([
      photoEl("a", "p1", 0, { crop: { x: 50, y: 50, zoom: 1 } }),
      photoEl("b", "p1", 0, { crop: { x: 50, y: 50, zoom: 1 } }),
      textEl("t", { text: "Lan", maskPhotoId: "p9" }),
    ]);
    const found = printCheck(a, { ...input, originals: { missing: ["p1", "p9"], needPermission: 0 } });
    expect(found.items.map((item) => [item.code, item.category, item.level, item.params])).toEqual([
      ["PF-203", "originals", "error", { name: "p1.jpg" }],
      ["PF-203", "originals", "error", { name: "p9" }],
    ]);
  });

  it("maps the spread's preflight into categories", () => {
    const qr = {
      ...box,
      id: "q",
      type: "qr",
      url: "https://youtu.be/abc123",
      size: 25,
      modules: "",
      color: "#000000",
      bg: null,
      ratio: 1,
      w: 5,
      h: 5,
    } as Element;
    const found = printCheck(oneSpread([photoEl("e", null), photoEl("g", "deleted"), qr]), input).items;
    expect(found.map((item) => [item.code, item.category])).toEqual([
      ["PF-101", "empty"],
      ["PF-201", "originals"],
      ["PF-109", "other"],
    ]);
  });

  it.each([
    ["rotated text leaving the safe area", [textEl("t", { x: 1, y: 40, w: 30, h: 10, rotation: 30 })], ["PF-105"]],
    ["rotated text inside it", [textEl("t", { x: 40, y: 40, w: 20, h: 10, rotation: 30 })], []],
    ["a logo leaving it", [asset("l", { x: 95, y: 40 })], ["PF-110"]],
    ["a rotated logo whose corner leaves it", [asset("l", { x: 78, y: 40, w: 20, h: 20, rotation: 45 })], ["PF-110"]],
    ["a background image over the edge", [asset("bg", { x: -5, y: -5, w: 110, h: 90 })], []],
  ])("finds %s", (_case, elements, codes) => {
    expect(printCheck(oneSpread(elements), input).items.map((item) => item.code)).toEqual(codes);
  });

  it("finds text and logos across the spine of single sheets only, and never on the cover", () => {
    const across = [textEl("t", { x: 45, y: 40, w: 10, h: 10 }), asset("l", { x: 45, y: 60, w: 10, h: 10 })];
    const full = (binding: "flat" | "sheet") =>
      album({ spec: { ...album().spec, binding }, spreads: [spread("s", pane("f", "full", across))] });
    expect(lines(full("sheet"))).toEqual(["0 PF-111 {}"]);
    expect(lines(full("flat"))).toEqual([]);
    const book = full("sheet");
    expect(lines({ ...book, spreads: [] }, { cover: book })).toEqual([]);
  });

  it("collects unfilled variables per place and flags braces that are no variable", () => {
    const a = oneSpread(
      [
        textEl("t1", { text: "{{tên cô dâu}} & {{tên chú rể}}" }),
        // A date in words fills the date itself: its month part prints as nothing and is no unfilled variable.
        textEl("t2", { text: "{{ ngày trong tháng }}/{{tháng cưới}} · {{món quà}}" }),
        monogram({ a: "{{chữ đầu cô dâu}}", b: "{{chữ đầu chú rể}}" }),
      ],
      { vars: { groomName: "Minh", weddingDate: "mùa thu năm ấy" } },
    );
    const found = printCheck(a, input).items;
    expect(found.map((item) => [item.code, item.params, item.varKeys])).toEqual([
      ["PF-113", { text: "{{món quà}}" }, undefined],
      ["PF-112", { names: "tên cô dâu, chữ đầu cô dâu" }, ["brideName", "brideInitial"]],
    ]);
  });

  it.each([
    ["a sample sentence written differently", "NGÀY   chung đôi", true],
    ["a sample name as a word", "Anh yêu An.", true],
    ["a sample name inside a word", "Anh và Lan", false],
    ["a sample date with spaces", "Cưới 12 . 11 . 2026", true],
    ["text of its own", "Mãi bên nhau", false],
  ])("flags %s as sample text", (_case, text, flagged) => {
    expect(lines(oneSpread([textEl("t", { text })])).some((line) => line.includes("PF-114"))).toBe(flagged);
  });

  it("flags a monogram whose sample fields are missing or unchanged", () => {
    expect(lines(oneSpread([monogram({ a: " a " })]))).toEqual(['0 PF-114 {"text":"A · B"}']);
    expect(lines(oneSpread([monogram({ a: "L", b: "M" })]))).toEqual([]);
  });

  it("adds the client's open note after the spread's findings, shortened", () => {
    const note = "Đổi ảnh cô dâu ở trang trái sang ảnh cười tươi hơn nhé";
    const a = oneSpread([photoEl("e", null)], {
      review: { receivedAt: 1, items: [{ spreadId: "s0", ok: false, note }] },
    });
    expect(lines(a)).toEqual(["0 PF-101 {}", `0 PF-117 {"note":"${note.slice(0, 39)}…"}`]);
    const done = { ...a, review: { receivedAt: 1, items: [{ spreadId: "s0", ok: false, note, done: true }] } };
    expect(lines(done)).toEqual(["0 PF-101 {}"]);
  });

  it("checks the cover as a lay-flat spread before the inner spreads", () => {
    const book = album({ spec: { ...album().spec, binding: "sheet" } });
    const cover = album({
      spreads: [spread("c", pane("f", "full", [photoEl("e", null), photoEl("g", "p1", 0, { x: 40, w: 20 })]))],
    });
    expect(lines({ ...book, spreads: [] }, { cover })).toEqual(["cover PF-101 {}"]);
  });
});

describe("groupPrintCheck", () => {
  it("orders the whole book, the cover, then spreads by index; a group with an error is one", () => {
    const cover = oneSpread([photoEl("e", null)]);
    const a = album({
      spreads: [
        spread("s0", pane("f", "full", [photoEl("x", "gone")])),
        spread("s1", pane("f", "full", [photoEl("e", null)])),
      ],
    });
    const report = printCheck(a, { ...input, cover, originals: { missing: [], needPermission: 1 } });
    const groups = groupPrintCheck([...report.items].reverse());
    expect(groups.map((group) => [group.place, group.level, group.items.length])).toEqual([
      [null, "warning", 1],
      [{ kind: "cover" }, "warning", 1],
      [{ kind: "spread", index: 0 }, "error", 1],
      [{ kind: "spread", index: 1 }, "warning", 1],
    ]);
  });
});

describe("sample text helpers", () => {
  it("normalise and shorten as the check compares and shows them", () => {
    expect(normalizeSampleText("  Ngày 12 / 11 · HÀ  Nội. ")).toBe("ngày 12/11·hà nội.");
    expect(shortenText(" a\n b ")).toBe("a b");
    expect(shortenText("x".repeat(41))).toBe(`${"x".repeat(39)}…`);
    expect(shortenText("x".repeat(40))).toBe("x".repeat(40));
  });
});
