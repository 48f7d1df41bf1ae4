import { describe, expect, it } from "vitest";
import type { BoxElement, TextElement, TypoElement } from "../elements/element-types";
import type { EditFont, TypoLine, TypoLines } from "../elements/typo-lines";
import { idSequence } from "../testing/album-fixture";
import { editableFromTypo, type LineMetrics, type MeasureLine } from "./typo-editable";

const ASPECT = 1.5;

/** Art 50 % of the pane wide and 0.6 of its own width high. */
const typo = (extra: Partial<TypoElement> = {}): TypoElement => ({
  id: "art",
  type: "typo",
  x: 10,
  y: 20,
  w: 50,
  h: 0.6 * 50 * ASPECT,
  rotation: 0,
  opacity: 0.8,
  locked: false,
  assetId: "qm-en-04-love-since-day-one",
  color: "#C8302F",
  ratio: 0.6,
  ...extra,
});

const FONTS: Record<string, EditFont> = {
  SAME: { family: "WindSong", weight: 500, italic: false, same: true },
  OTHER: { family: "Libre Bodoni", weight: 400, italic: true, same: false },
};

const centred = (extra: Partial<TypoLine> = {}): TypoLine =>
  ({ t: "Hi", k: "SAME", s: 0.2, w: 0.5, tr: 0, x: 0.25, y: 0.3, a: "c", ...extra }) as TypoLine;

const measuring =
  (metrics: Partial<LineMetrics> = {}): MeasureLine =>
  () => ({ width: 250, ascent: 80, descent: 20, ...metrics });

const convert = (lines: TypoLines, art = typo(), measure = measuring()) =>
  editableFromTypo(lines, art, ASPECT, FONTS, measure, idSequence());

const only = (lines: readonly TypoLine[], art?: TypoElement, measure?: MeasureLine) =>
  convert({ lines, bars: [] }, art, measure)[0] as TextElement;

const centreOf = (e: { x: number; y: number; w: number; h: number }) => [e.x + e.w / 2, e.y + e.h / 2];

describe("editableFromTypo", () => {
  it("places a centred line where the art drew it", () => {
    // Size 0.2 of the art: ascent 0.16 and descent 0.04 put the baseline 0.16 below the box top.
    expect(only([centred()])).toMatchObject({
      x: 10,
      y: 30.5,
      w: 50,
      h: 15,
      size: 10,
      align: "center",
      rotation: 0,
      opacity: 0.8,
      groupId: "n1",
      text: "Hi",
      font: "WindSong",
      weight: 500,
      color: "#C8302F",
      lineHeight: 1,
      vertical: false,
      maskPhotoId: null,
    });
  });

  it.each([
    ["the same font keeps its size whatever it measures", "SAME", 1000, 0.2],
    ["another font fitted to half the size stays at 0.7 of it", "OTHER", 1000, 0.7 * 0.2],
    ["another font fitted to twice the size stays at 1.3 of it", "OTHER", 125, 1.3 * 0.2],
    ["another font fitted within the range takes the fit", "OTHER", 200, 0.25],
    ["another font that measures nothing keeps the drawn size", "OTHER", 0, 0.2],
  ])("%s", (_name, k, width, size) => {
    const text = only([centred({ k })], typo(), measuring({ width }));
    expect(text.size).toBeCloseTo(size * 50, 9);
  });

  it("moves a centred line's box right by half its trailing spacing", () => {
    const plain = only([centred()]);
    // 0.1 at size 100 is 0.02 at the line's size of 0.2.
    const trailing = only([centred()], typo(), measuring({ trailing: 10 }));
    expect(centreOf(trailing)[0]! - centreOf(plain)[0]!).toBeCloseTo(0.01 * 50, 9);
  });

  it("aligns left and right lines on their drawn edge", () => {
    const left = only([centred({ a: "l", x: 0.1 })]);
    expect(left).toMatchObject({ align: "left", x: 10 + 0.1 * 50 });
    const right = only([centred({ a: "r", x: 0.3 })]);
    expect(right.align).toBe("right");
    expect(right.x + right.w).toBeCloseTo(10 + 0.8 * 50, 9);
  });

  it("turns every line and bar about the art's centre with a rotated art", () => {
    const lines: TypoLines = { lines: [centred({ a: "l", x: 0.05, y: 0.2 })], bars: [[0.2, 0.5, 0.6, 0.01]] };
    const flat = convert(lines);
    const turned = convert(lines, typo({ rotation: 90 }));
    const art = centreOf(typo());
    for (const [before, after] of flat.map((element, index) => [element, turned[index]!] as const)) {
      const [bx, by] = centreOf(before);
      // A quarter turn clockwise, measured in real units (percent of the pane width across and down).
      const dx = bx! - art[0]!;
      const dy = (by! - art[1]!) / ASPECT;
      const [ax, ay] = centreOf(after);
      expect(ax!).toBeCloseTo(art[0]! - dy, 9);
      expect(ay!).toBeCloseTo(art[1]! + dx * ASPECT, 9);
      expect([after.w, after.h, after.rotation]).toEqual([before.w, before.h, 90]);
    }
  });

  it("keeps the rotation of a vertical line on an unturned art", () => {
    const vertical = { t: "2026", k: "SAME", s: 0.1, w: 0.4, tr: 0, cx: 0.9, cy: 0.3, rot: -90 } as TypoLine;
    const text = only([vertical]);
    expect(text).toMatchObject({ rotation: -90, align: "center" });
    // Centred on the line's middle down the art.
    expect(centreOf(text)[1]).toBeCloseTo(20 + 0.3 * 50 * ASPECT, 9);
  });

  it("sets art in its own colours in dark ink", () => {
    const out = convert({ lines: [centred()], bars: [[0, 0.5, 1, 0.01]] }, typo({ color: "original" }));
    expect((out[0] as TextElement).color).toBe("#1D1D1F");
    expect(out[1]).toMatchObject({ type: "box", fill: "#1D1D1F", radius: 0, shadow: false, rotation: 0 });
  });

  it.each([
    ["LOVE", true],
    ["ANH & EM", true],
    ["Love", undefined],
    ["2026", undefined],
  ])("shows %s in capitals: %s", (t, caps) => {
    expect(only([centred({ t })]).caps).toBe(caps);
  });

  it("skips blank lines and draws the group id first, then one per text and bar", () => {
    const out = convert({
      lines: [centred({ t: "A" }), centred({ t: "  " }), centred({ t: "B" })],
      bars: [[0, 0, 1, 0.01]],
    });
    expect(out.map((element) => [element.id, element.groupId])).toEqual([
      ["n2", "n1"],
      ["n3", "n1"],
      ["n4", "n1"],
    ]);
    const ids = idSequence();
    expect(editableFromTypo({ lines: [], bars: [] }, typo(), ASPECT, FONTS, measuring(), ids)).toEqual([]);
    expect(ids()).toBe("n2");
  });

  it("sets a line whose font is not in the table in Montserrat", () => {
    expect(only([centred({ k: "NOPE" })])).toMatchObject({ font: "Montserrat", weight: 500, italic: false });
  });

  it("keeps font sizes within what an album may store", () => {
    const huge = only([centred({ s: 0.9 })], typo({ w: 100, h: 90 }));
    const tiny = only([centred({ s: 0.001 })], typo({ w: 5, h: 4.5 }));
    expect([huge.size, tiny.size]).toEqual([60, 0.1]);
  });

  it("gives bars the art's place, colour and group", () => {
    const [bar] = convert({ lines: [], bars: [[0.25, 0.3, 0.5, 0.02]] }) as BoxElement[];
    expect(bar).toMatchObject({ x: 10 + 0.25 * 50, w: 25, groupId: "n1", fill: "#C8302F", opacity: 0.8 });
    expect(bar!.y).toBeCloseTo(20 + 0.3 * 50 * ASPECT, 9);
    expect(bar!.h).toBeCloseTo(0.02 * 50 * ASPECT, 9);
  });
});
