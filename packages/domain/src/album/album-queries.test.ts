import { describe, expect, it } from "vitest";
import type { Album, Pane, PhotoRef } from "./album-types";
import type { Element } from "../elements/element-types";
import { DEFAULT_CROP } from "../elements/element-types";
import { paneAspect, photoById, usedPhotoIds, wideGamutPhotos } from "./album-queries";

const base = { x: 0, y: 0, w: 10, h: 10, rotation: 0, opacity: 1, locked: false };

const photoSlot = (id: string, photoId: string | null): Element => ({
  ...base,
  id,
  type: "photo",
  photoId,
  slot: 0,
  crop: DEFAULT_CROP,
  shape: "rect",
  blur: 0,
  grayscale: false,
  brightness: 1,
  border: 0,
  polaroid: false,
  shadow: false,
});

const maskedText = (id: string, maskPhotoId: string | null): Element => ({
  ...base,
  id,
  type: "text",
  text: "A",
  font: "Inter",
  size: 5,
  color: "#000000",
  align: "left",
  italic: false,
  weight: 400,
  letterSpacing: 0,
  lineHeight: 1.2,
  vertical: false,
  maskSlot: null,
  maskPhotoId,
  maskCrop: DEFAULT_CROP,
  maskGrayscale: false,
  maskBrightness: 1,
});

const pane = (id: string, elements: Element[]): Pane => ({
  id,
  side: "full",
  layoutId: null,
  background: { type: "color", color: "#FFFFFF" },
  elements,
});

const photo = (id: string, color?: PhotoRef["color"]): PhotoRef => ({
  id,
  width: 100,
  height: 100,
  takenAt: 0,
  name: `${id}.jpg`,
  ...(color ? { color } : {}),
});

const album: Album = {
  schemaVersion: 1,
  id: "a",
  ownerId: "u",
  name: "A",
  spec: { pageWidthMm: 200, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
  photos: [photo("p1", "adobe-rgb"), photo("p2", "display-p3"), photo("p3"), photo("p4", "other-rgb"), photo("")],
  spreads: [
    {
      id: "s1",
      panes: [pane("x", [photoSlot("e1", "p1"), maskedText("e2", "p2"), photoSlot("e3", null), maskedText("e4", "")])],
    },
  ],
  createdAt: 0,
  updatedAt: 0,
  cover: {
    kind: "photo",
    spread: { id: "c", panes: [pane("cp", [photoSlot("c1", "p4")])] },
    leafThicknessMm: 0.5,
    wrapMm: 15,
    basis: { pageWidthMm: 200, pageHeightMm: 300, spineMm: 10, wrapMm: 15 },
  },
};

describe("album queries", () => {
  it("gives the pane aspect of one page and of a full spread", () => {
    expect(paneAspect(album.spec, "left")).toBeCloseTo(0.6667, 4);
    expect(paneAspect(album.spec, "right")).toBeCloseTo(0.6667, 4);
    expect(paneAspect(album.spec, "full")).toBeCloseTo(1.3333, 4);
  });

  it("finds no photo for a null or empty id, even when a photo has an empty id", () => {
    expect(photoById(album, null)).toBeUndefined();
    expect(photoById(album, "")).toBeUndefined();
    expect(photoById(album, "p3")?.name).toBe("p3.jpg");
  });

  it("counts photos inside text letters but not photos used only on the cover", () => {
    expect([...usedPhotoIds(album)].sort()).toEqual(["p1", "p2"]);
  });

  it("lists the used wide-gamut photos in album order", () => {
    expect(wideGamutPhotos(album).map((p) => p.id)).toEqual(["p1", "p2"]);
  });
});
