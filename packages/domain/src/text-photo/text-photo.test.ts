import { describe, expect, it } from "vitest";
import type { Album } from "../album/album-types";
import { findElement } from "../edit/element-edits";
import type { TextElement, TextTint } from "../elements/element-types";
import { album, pane, photoEl, spread, textEl } from "../testing/album-fixture";
import { clearTextPhoto, normalizeTint, setTextPhoto, setTextPhotoCrop, setTextTint } from "./text-photo";

const PATH = { spreadId: "s1", paneId: "s1l", elementId: "t" };

function withText(extra: Partial<TextElement>): Album {
  return album({
    spreads: [spread("s1", pane("s1l", "left", [photoEl("ph", "p1"), textEl("t", extra)]), pane("s1r", "right"))],
  });
}

const textOf = (a: Album) => findElement(a, PATH) as TextElement;

describe("normalizeTint", () => {
  it.each([
    ["nothing", undefined, null],
    ["null", null, null],
    [
      "a solid tint in lower case",
      { kind: "solid", color: "#abcdef", opacity: 0.3333 },
      { kind: "solid", color: "#ABCDEF", opacity: 0.333 },
    ],
    ["a three-digit colour", { kind: "solid", color: "#abc", opacity: 0.5 }, null],
    [
      "an opacity above 1",
      { kind: "solid", color: "#000000", opacity: 4 },
      { kind: "solid", color: "#000000", opacity: 1 },
    ],
    [
      "a non-finite opacity",
      { kind: "solid", color: "#000000", opacity: Number.NaN },
      { kind: "solid", color: "#000000", opacity: 0 },
    ],
    [
      "a gradient at -90 degrees",
      { kind: "gradient", from: "#c8302f", to: "#1c1c1e", angle: -90, opacity: 0.5 },
      { kind: "gradient", from: "#C8302F", to: "#1C1C1E", angle: 270, opacity: 0.5 },
    ],
    [
      "a gradient at 359.6 degrees",
      { kind: "gradient", from: "#000000", to: "#FFFFFF", angle: 359.6, opacity: 0.5 },
      { kind: "gradient", from: "#000000", to: "#FFFFFF", angle: 0, opacity: 0.5 },
    ],
    [
      "a gradient without an angle",
      { kind: "gradient", from: "#000000", to: "#FFFFFF", angle: Number.NaN, opacity: 0.5 },
      { kind: "gradient", from: "#000000", to: "#FFFFFF", angle: 0, opacity: 0.5 },
    ],
    ["a gradient with one bad colour", { kind: "gradient", from: "#000000", to: "red", angle: 0, opacity: 0.5 }, null],
  ] as [string, TextTint | null | undefined, TextTint | null][])("%s", (_name, tint, expected) => {
    expect(normalizeTint(tint)).toEqual(expected);
  });
});

describe("setTextPhoto", () => {
  it("fills a plain text with the photo, centred at zoom 1", () => {
    const next = setTextPhoto(withText({}), PATH, "p2");
    expect(textOf(next)).toMatchObject({ maskPhotoId: "p2", maskCrop: { x: 50, y: 50, zoom: 1 } });
  });

  it("keeps the zoom when the text already showed a photo", () => {
    const next = setTextPhoto(withText({ maskPhotoId: "p1", maskCrop: { x: 10, y: 90, zoom: 2 } }), PATH, "p2");
    expect(textOf(next).maskCrop).toEqual({ x: 50, y: 50, zoom: 2 });
  });

  it.each([
    ["the photo it already shows", { maskPhotoId: "p1" }, PATH, "p1"],
    ["a photo not in the album", {}, PATH, "p9"],
    ["a photo element", {}, { ...PATH, elementId: "ph" }, "p2"],
    ["a missing element", {}, { ...PATH, elementId: "zz" }, "p2"],
  ])("changes nothing for %s", (_name, extra, path, photoId) => {
    const before = withText(extra);
    expect(setTextPhoto(before, path, photoId)).toBe(before);
  });
});

describe("clearTextPhoto, setTextTint, setTextPhotoCrop", () => {
  const filled = { maskPhotoId: "p1", maskCrop: { x: 10, y: 20, zoom: 2 } };

  it("returns a filled text to its solid colour, also a template slot still waiting for a photo", () => {
    for (const extra of [
      { ...filled, maskTint: normalizeTint({ kind: "solid", color: "#000000", opacity: 1 }) },
      { maskSlot: 2 },
    ]) {
      expect(textOf(clearTextPhoto(withText(extra), PATH))).toMatchObject({
        maskSlot: null,
        maskPhotoId: null,
        maskCrop: { x: 50, y: 40, zoom: 1 },
        maskTint: null,
      });
    }
  });

  it("stores the tint normalised", () => {
    const next = setTextTint(withText(filled), PATH, {
      kind: "gradient",
      from: "#ffffff",
      to: "#000000",
      angle: 450,
      opacity: 0.5,
    });
    expect(textOf(next).maskTint).toEqual({
      kind: "gradient",
      from: "#FFFFFF",
      to: "#000000",
      angle: 90,
      opacity: 0.5,
    });
    expect(setTextTint(next, PATH, { kind: "gradient", from: "#FFFFFF", to: "#000000", angle: 90, opacity: 0.5 })).toBe(
      next,
    );
    expect(textOf(setTextTint(next, PATH, null)).maskTint).toBeNull();
  });

  it.each([
    ["zoom 7 stores 5", { zoom: 7 }, { x: 10, y: 20, zoom: 5 }],
    ["positions stay within 0 to 100", { x: -3, y: 140 }, { x: 0, y: 100, zoom: 2 }],
    [
      "a non-finite part becomes its lower bound",
      { y: Number.NaN, zoom: Number.POSITIVE_INFINITY },
      { x: 10, y: 0, zoom: 1 },
    ],
  ])("moves the photo in the letters: %s", (_name, crop, expected) => {
    expect(textOf(setTextPhotoCrop(withText(filled), PATH, crop)).maskCrop).toEqual(expected);
  });

  it.each([
    ["clearTextPhoto", (a: Album) => clearTextPhoto(a, PATH)],
    ["setTextTint", (a: Album) => setTextTint(a, PATH, { kind: "solid", color: "#000000", opacity: 0.25 })],
    ["setTextPhotoCrop", (a: Album) => setTextPhotoCrop(a, PATH, { zoom: 7 })],
  ])("%s changes nothing on a text without a photo", (_name, edit) => {
    const before = withText({});
    expect(edit(before)).toBe(before);
  });

  it("keeps the same album when the crop does not change", () => {
    const before = withText(filled);
    expect(setTextPhotoCrop(before, PATH, { x: 10 })).toBe(before);
  });
});
