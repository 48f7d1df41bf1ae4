import { describe, expect, it } from "vitest";
import type { Album, PhotoRef } from "../album/album-types";
import { album, pane, photo, photoEl, spread, textEl } from "../testing/album-fixture";
import { emptyFrames, fillEmptyFrames } from "./template-fill";

const wide = (id: string, extra: Partial<PhotoRef> = {}) => photo(id, { width: 6000, height: 4000, ...extra });
const tall = (id: string, extra: Partial<PhotoRef> = {}) => photo(id, { width: 4000, height: 6000, ...extra });
const box = (x: number, y: number, w: number, h: number) => ({ x, y, w, h, crop: { x: 50, y: 40, zoom: 1 } });

// Pages of 300 × 200 mm. Spread 0: one pane, a blurred copy behind the main photo of slot 0 and a text whose
// letters show slot 1. Spread 1: a filled slot and an empty wide one on the left, an empty tall one on the right.
const template = (): Album =>
  album({
    photos: [photo("p1")],
    spreads: [
      spread(
        "a",
        pane("af", "full", [
          photoEl("bg", null, 0, { ...box(0, 0, 100, 100), blur: 2 }),
          photoEl("main", null, 0, box(10, 10, 30, 80)),
          photoEl("side", null, 1, box(60, 10, 20, 80)),
          textEl("letters", { maskSlot: 1 }),
        ]),
      ),
      spread(
        "b",
        pane("bl", "left", [
          photoEl("kept", "p1", 0, box(10, 10, 80, 40)),
          photoEl("low", null, 1, box(10, 50, 40, 40)),
        ]),
        pane("br", "right", [photoEl("right", null, 0, box(10, 5, 50, 90))]),
      ),
    ],
  });

const shown = (value: Album) =>
  value.spreads.flatMap((s) =>
    s.panes.flatMap((p) =>
      p.elements.map((e) => [e.id, e.type === "photo" ? e.photoId : e.type === "text" ? e.maskPhotoId : null]),
    ),
  );

describe("emptyFrames", () => {
  it("lists each empty slot once with the size of its largest element, in spread and slot order", () => {
    expect(emptyFrames(template())).toEqual([
      { spreadIndex: 0, paneId: "af", slot: 0, area: 28_800, orientation: "landscape" },
      { spreadIndex: 0, paneId: "af", slot: 1, area: 19_200, orientation: "portrait" },
      { spreadIndex: 1, paneId: "bl", slot: 1, area: 9_600, orientation: "landscape" },
      { spreadIndex: 1, paneId: "br", slot: 0, area: 27_000, orientation: "portrait" },
    ]);
  });
});

describe("fillEmptyFrames", () => {
  it("fills every slot by orientation within the look-ahead and reports the rest as unused", () => {
    const before = template();
    const photos = [wide("L1"), tall("P1"), wide("L2"), wide("L2"), tall("P2"), wide("L3")];
    const result = fillEmptyFrames(before, photos);
    expect(result).toMatchObject({ filled: 4, emptyLeft: 0, unused: ["L3"] });
    expect(shown(result.album)).toEqual([
      ["bg", "L1"],
      ["main", "L1"],
      ["side", "P1"],
      ["letters", "P1"],
      ["kept", "p1"],
      ["low", "L2"],
      ["right", "P2"],
    ]);
    expect(result.album.photos.map((p) => p.id)).toEqual(["p1", "L1", "P1", "L2", "P2"]);
    const letters = result.album.spreads[0]!.panes[0]!.elements[3]!;
    expect(letters).toMatchObject({ maskCrop: { x: 50, y: 40, zoom: 1 } });
    // What held a photo, and the background, are the very same values.
    expect(result.album.spreads[1]!.panes[0]!.elements[0]).toBe(before.spreads[1]!.panes[0]!.elements[0]);
    expect(result.album.spreads[1]!.panes[1]!.background).toBe(before.spreads[1]!.panes[1]!.background);
  });

  it("gives favourites the largest slots and reports the slots left when photos run out", () => {
    const result = fillEmptyFrames(template(), [wide("L1"), tall("P1"), tall("F", { favorite: true })]);
    expect(result).toMatchObject({ filled: 3, emptyLeft: 1, unused: [] });
    expect(shown(result.album).filter(([, id]) => id !== null)).toEqual([
      ["bg", "F"],
      ["main", "F"],
      ["side", "P1"],
      ["letters", "P1"],
      ["kept", "p1"],
      ["right", "L1"],
    ]);
  });

  it("keeps the album when nothing can be filled", () => {
    const before = template();
    expect(fillEmptyFrames(before, [])).toEqual({ album: before, filled: 0, emptyLeft: 4, unused: [] });
    expect(fillEmptyFrames(before, []).album).toBe(before);
    const full = album({ spreads: [] });
    expect(fillEmptyFrames(full, [wide("x")])).toMatchObject({ album: full, filled: 0, emptyLeft: 0, unused: ["x"] });
  });
});
