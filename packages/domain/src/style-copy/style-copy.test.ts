import { describe, expect, it } from "vitest";
import type { Album } from "../album/album-types";
import type { ElementPath } from "../edit/edit-types";
import { findElement } from "../edit/element-edits";
import type { BoxElement, DesignElement, Element, TextElement, TypoElement } from "../elements/element-types";
import { album, pane, photoEl, spread, textEl } from "../testing/album-fixture";
import { applyStyle, copyStyle, copyStyleAt, pasteStyle, styleFor } from "./style-copy";

const base = { x: 10, y: 10, w: 30, h: 20, rotation: 0, opacity: 1, locked: false } as const;

const typoEl = (id: string, extra: Partial<TypoElement> = {}): TypoElement => ({
  ...base,
  id,
  type: "typo",
  assetId: "qm-en-01-our-story",
  color: "#000000",
  ratio: 0.3,
  ...extra,
});

const designEl = (id: string, extra: Partial<DesignElement> = {}): DesignElement => ({
  ...base,
  id,
  type: "design",
  designId: "mono-01",
  fields: { a: "L" },
  color: "#111111",
  accent: "#222222",
  ratio: 1,
  ...extra,
});

const boxEl = (id: string, extra: Partial<BoxElement> = {}): BoxElement => ({
  ...base,
  id,
  type: "box",
  fill: "#EEEEEE",
  radius: 0,
  shadow: false,
  ...extra,
});

/** A single page (300 mm) on spread "s1" and a whole-spread pane (600 mm) on "s2". */
function twoPanes(page: readonly Element[], full: readonly Element[]): Album {
  return album({
    spreads: [spread("s1", pane("s1l", "left", page), pane("s1r", "right")), spread("s2", pane("s2f", "full", full))],
  });
}

const onPage = (elementId: string): ElementPath => ({ spreadId: "s1", paneId: "s1l", elementId });
const onFull = (elementId: string): ElementPath => ({ spreadId: "s2", paneId: "s2f", elementId });

describe("pasteStyle", () => {
  it("rescales a font size between a page and a whole spread so its printed size stays", () => {
    const start = twoPanes([textEl("a", { size: 3 })], [textEl("b", { size: 8 })]);
    const there = pasteStyle(start, [onFull("b")], copyStyleAt(start, onPage("a"))!);
    expect((findElement(there.album, onFull("b")) as TextElement).size).toBe(1.5);
    expect(there).toMatchObject({ changed: 1, partial: false });

    const page = twoPanes([textEl("a", { size: 9 })], [findElement(there.album, onFull("b"))!]);
    const back = pasteStyle(page, [onPage("a")], copyStyleAt(page, onFull("b"))!);
    expect((findElement(back.album, onPage("a")) as TextElement).size).toBe(3);
  });

  it("copies every style field between texts and nothing of their content or place", () => {
    const source = textEl("a", {
      font: "Lora",
      color: "#C8302F",
      italic: true,
      weight: 700,
      caps: true,
      x: 1,
      text: "A",
    });
    const start = twoPanes([source, textEl("b", { x: 50, text: "B" })], []);
    const { album: next } = pasteStyle(start, [onPage("b")], copyStyleAt(start, onPage("a"))!);
    expect(findElement(next, onPage("b"))).toMatchObject({
      font: "Lora",
      color: "#C8302F",
      italic: true,
      weight: 700,
      caps: true,
      x: 50,
      text: "B",
    });
  });

  it("pastes a photo's style on a text as its opacity only", () => {
    const start = twoPanes([photoEl("p", "p1", 0, { opacity: 0.5, shadow: true, border: 2 }), textEl("t")], []);
    const result = pasteStyle(start, [onPage("t")], copyStyleAt(start, onPage("p"))!);
    const before = findElement(start, onPage("t"))!;
    expect(findElement(result.album, onPage("t"))).toEqual({ ...before, opacity: 0.5 });
    expect(result).toMatchObject({ changed: 1, partial: true });
  });

  it("pastes a text colour on a gold art and takes the metal away", () => {
    const start = twoPanes([textEl("t", { color: "#D4AF37" }), typoEl("g", { metal: "gold" })], []);
    const result = pasteStyle(start, [onPage("g")], copyStyleAt(start, onPage("t"))!);
    expect(findElement(result.album, onPage("g"))).toMatchObject({ color: "#D4AF37", metal: null });
    expect(result.partial).toBe(true);
  });

  it("carries no ink from an art in its original colours", () => {
    const art = typoEl("o", { color: "original", opacity: 0.6, shadow: true });
    const start = twoPanes([art, textEl("t"), designEl("d")], []);
    const result = pasteStyle(start, [onPage("t"), onPage("d")], copyStyleAt(start, onPage("o"))!);
    expect(findElement(result.album, onPage("t"))).toEqual({ ...findElement(start, onPage("t"))!, opacity: 0.6 });
    expect(findElement(result.album, onPage("d"))).toEqual({ ...designEl("d"), opacity: 0.6, shadow: true });
    expect(result.changed).toBe(2);
  });

  it("returns the same album when every target already looks the same", () => {
    const start = twoPanes([textEl("a", { caps: false, paraSpacing: 0 }), textEl("b"), photoEl("p", null)], []);
    const style = copyStyleAt(start, onPage("a"))!;
    // "b" lacks caps and paraSpacing: receiving their absent values is no change.
    const result = pasteStyle(start, [onPage("b"), onPage("missing"), { ...onPage("b"), paneId: "gone" }], style);
    expect(result).toEqual({ album: start, changed: 0, partial: false });
    expect(result.album).toBe(start);
  });

  it("keeps a circle a circle on any pane", () => {
    const start = twoPanes([boxEl("c", { radius: "circle", fill: "#123456" })], [boxEl("r", { radius: 4 })]);
    const { album: next } = pasteStyle(start, [onFull("r")], copyStyleAt(start, onPage("c"))!);
    expect(findElement(next, onFull("r"))).toMatchObject({ radius: "circle", fill: "#123456" });
  });

  it("keeps rescaled sizes within what an album may store", () => {
    const start = twoPanes(
      [textEl("small", { size: 0.1 }), photoEl("thin", null, 0, { border: 0.1 })],
      [textEl("big", { size: 45 }), photoEl("wide", null, 0, { border: 15, blur: 12 })],
    );
    const grown = pasteStyle(start, [onPage("small"), onPage("thin")], copyStyleAt(start, onFull("big"))!);
    expect((findElement(grown.album, onPage("small")) as TextElement).size).toBe(60);
    const blurred = pasteStyle(start, [onPage("thin")], copyStyleAt(start, onFull("wide"))!);
    expect(findElement(blurred.album, onPage("thin"))).toMatchObject({ border: 20, blur: 20 });
    const shrunk = pasteStyle(start, [onFull("big")], copyStyleAt(start, onPage("small"))!);
    expect((findElement(shrunk.album, onFull("big")) as TextElement).size).toBe(0.1);
  });
});

describe("copyStyle", () => {
  it("fills the fields an older album lacks with the values they stand for", () => {
    expect(copyStyle(photoEl("p", null), 300).values).toMatchObject({ contrast: 1, saturation: 1, warmth: 0 });
    expect(copyStyle(typoEl("t"), 300).values).toEqual({
      opacity: 1,
      color: "#000000",
      metal: null,
      shadow: false,
      glow: false,
    });
  });

  it("finds nothing at a missing path", () => {
    expect(copyStyleAt(album(), onPage("nope"))).toBeNull();
  });
});

describe("styleFor", () => {
  it("rounds rescaled sizes to four decimals", () => {
    const style = copyStyle(textEl("t", { size: 5 }), 300);
    expect(styleFor("text", style, 1 / 3).size).toBe(1.6667);
  });

  it("gives a box's shadow but no colour when the source is a box", () => {
    expect(styleFor("design", copyStyle(boxEl("b", { shadow: true, opacity: 0.4 }), 300))).toEqual({
      opacity: 0.4,
      shadow: true,
    });
  });
});

describe("applyStyle", () => {
  it("leaves the very element when the paste changes nothing", () => {
    const element = textEl("t");
    expect(applyStyle(element, copyStyle(element, 600), 600)).toBe(element);
  });
});
