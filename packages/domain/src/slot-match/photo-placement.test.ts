import { describe, expect, it } from "vitest";
import type { Album, FaceBox, PhotoAnalysis } from "../album/album-types";
import { album, pane, photo, photoEl, spread } from "../testing/album-fixture";
import { applyPhotoAnalysis, placePhoto, swapFramePhotos } from "./photo-placement";

const faces: FaceBox[] = [{ x: 0.05, y: 0.3, w: 0.1, h: 0.15, s: 0.9 }];
const analysis = (extra: Partial<PhotoAnalysis> = {}): PhotoAnalysis => ({ v: 2, hash: "0", sharp: 1, ...extra });
const elementOf = (value: Album, spreadIndex: number, paneIndex: number, elementIndex: number) =>
  value.spreads[spreadIndex]!.panes[paneIndex]!.elements[elementIndex];

// A tall slot on a 1.5:1 page: a 3:2 photo overflows sideways, so faces at its left edge pull the crop left.
const tall = { x: 10, y: 10, w: 30, h: 80, crop: { x: 50, y: 40, zoom: 1 } };
const base = () =>
  album({
    photos: [photo("p1"), photo("face", { analysis: analysis({ faces }) }), photo("p3")],
    spreads: [
      spread(
        "s1",
        pane("l", "left", [
          photoEl("a", "p1", 0, tall),
          photoEl("b", null, 1, { ...tall, crop: { x: 20, y: 20, zoom: 2 } }),
        ]),
        pane("r", "right"),
      ),
    ],
  });
const path = (elementId: string) => ({ spreadId: "s1", paneId: "l", elementId });

describe("placePhoto", () => {
  it("keeps the album for the same photo, a missing slot or an element that holds no photo", () => {
    const before = base();
    expect(placePhoto(before, path("a"), "p1")).toBe(before);
    expect(placePhoto(before, path("zz"), "p3")).toBe(before);
    const withText = album();
    expect(placePhoto(withText, { spreadId: "s1", paneId: "s1l", elementId: "e2" }, "p2")).toBe(withText);
  });

  it("gives a fresh crop with the slot's zoom, framed on faces when the photo has them", () => {
    expect(elementOf(placePhoto(base(), path("b"), "p3"), 0, 0, 1)).toMatchObject({
      photoId: "p3",
      crop: { x: 50, y: 40, zoom: 2 },
    });
    expect(elementOf(placePhoto(base(), path("a"), "face"), 0, 0, 0)).toMatchObject({
      photoId: "face",
      crop: { x: 0, y: 40, zoom: 1 },
    });
  });
});

describe("swapFramePhotos", () => {
  it("moves a photo into an empty slot and leaves the other empty with the default crop", () => {
    const next = swapFramePhotos(base(), path("a"), path("b"));
    expect(elementOf(next, 0, 0, 0)).toMatchObject({ photoId: null, crop: { x: 50, y: 40, zoom: 1 } });
    expect(elementOf(next, 0, 0, 1)).toMatchObject({ photoId: "p1", crop: { x: 50, y: 40, zoom: 2 } });
    const before = base();
    expect(swapFramePhotos(before, path("a"), path("missing"))).toBe(before);
  });
});

describe("applyPhotoAnalysis", () => {
  it("frames slots of photos whose faces arrive now, unless the user re-cropped them", () => {
    const before = album({
      photos: [photo("p1", { analysis: analysis() }), photo("p2")],
      spreads: [
        spread(
          "s1",
          pane("l", "left", [
            photoEl("a", "p1", 0, tall),
            photoEl("b", "p1", 1, { ...tall, crop: { x: 30, y: 40, zoom: 1 } }),
          ]),
        ),
        spread("s2", pane("f", "full", [photoEl("c", "p2", 0)])),
      ],
    });
    const next = applyPhotoAnalysis(before, new Map([["p1", analysis({ faces })]]));
    expect(next.photos[0]!.analysis?.faces).toEqual(faces);
    expect(elementOf(next, 0, 0, 0)).toMatchObject({ crop: { x: 0, y: 40, zoom: 1 } });
    expect(elementOf(next, 0, 0, 1)).toBe(elementOf(before, 0, 0, 1));
    expect(next.spreads[1]).toBe(before.spreads[1]);

    // Faces known before are not searched again: the analysis is stored and the crops stay.
    const again = applyPhotoAnalysis(next, new Map([["p1", analysis({ faces, sharp: 7 })]]));
    expect(again.spreads).toBe(next.spreads);
    expect(applyPhotoAnalysis(before, new Map())).toBe(before);
  });
});
