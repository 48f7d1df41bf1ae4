import { describe, expect, it } from "vitest";
import type { PhotoRef } from "../album/album-types";
import { photo } from "../testing/album-fixture";
import { plainTemplate, slotEl } from "../testing/layout-fixtures";
import { frameSlots, matchSpread, orientationDemand, photoFitsFrame } from "./slot-match";

const portrait = (id: string, extra: Partial<PhotoRef> = {}) => photo(id, { width: 4000, height: 6000, ...extra });
const landscape = (id: string, extra: Partial<PhotoRef> = {}) => photo(id, { width: 6000, height: 4000, ...extra });
const sharp = (value: number) => ({ analysis: { v: 2, hash: "0", sharp: value } });
const placed = (photos: (PhotoRef | null)[][]) => photos.map((list) => list.map((p) => p?.id ?? null));

// On a 3:2 spread (pages 0.75): a 2:1 slot across the top half of the left page and two tall slots.
const wideAndTall = plainTemplate("wt", "spread", [
  slotEl("a", 0, 2, 2, 46, 34.5),
  slotEl("b", 1, 52, 2, 20, 90),
  slotEl("c", 2, 76, 2, 20, 90),
]);

describe("photoFitsFrame", () => {
  it.each([
    [2 / 3, 1.3, false],
    [2 / 3, 1.2, true],
    [3 / 2, 0.7, false],
    [3 / 2, 0.75, true],
    [1, 0.59, false],
    [1, 0.6, true],
    [1, 1.7, true],
    [1, 1.71, false],
  ])("a photo of %s in a slot of %s: %s", (photoAspect, frameAspect, expected) => {
    expect(photoFitsFrame(photoAspect, frameAspect)).toBe(expected);
  });
});

describe("frameSlots and orientationDemand", () => {
  it("halves areas on page pairs, counts a blurred copy a fifth and takes shapes from the main element", () => {
    const page = plainTemplate("pg", "page", [slotEl("bg", 0, 0, 0, 100, 100, 2), slotEl("m", 0, 20, 20, 60, 30)]);
    const [slot] = frameSlots([page, page], 0.75);
    expect(slot).toMatchObject({ pane: 0, side: "left", area: 0.1, aspect: 1.5, orientation: "landscape" });
    expect(slot!.frame?.id).toBe("m");
    // Without the page's shape the slot takes the template's declared orientation.
    expect(frameSlots([page], undefined)[0]).toMatchObject({ side: "full", aspect: null, area: 0.2 });
    expect(orientationDemand(frameSlots([wideAndTall], 0.75))).toEqual({ portrait: 2, landscape: 1 });
  });
});

describe("matchSpread", () => {
  it("places three portraits greedily when one wide slot cannot take any, and counts one misfit", () => {
    const photos = [portrait("a"), portrait("b", sharp(9)), portrait("c")];
    const match = matchSpread([wideAndTall], photos, 0.75);
    expect(match.misfit).toBe(1);
    // The tall slots 1 and 2 come first: the sharpest, then the next in order; the wide slot 0 gets the last.
    expect(placed(match.photos)).toEqual([["c", "b", "a"]]);
  });

  it("gives the largest slot to a favourite over a sharper photo", () => {
    const big = plainTemplate("big", "spread", [slotEl("a", 0, 2, 2, 60, 96), slotEl("b", 1, 64, 2, 34, 46)]);
    const photos = [landscape("s", sharp(50)), landscape("f", { ...sharp(1), favorite: true })];
    expect(placed(matchSpread([big], photos, 0.75).photos)).toEqual([["f", "s"]]);
  });

  it("lets the best photo give up the largest slot when that is the only way every photo fits", () => {
    // The large slot is square and takes anything; the smaller one is 2.25:1 and refuses a portrait.
    const template = plainTemplate("sq", "spread", [slotEl("a", 0, 2, 2, 48, 72), slotEl("b", 1, 52, 2, 45, 30)]);
    const photos = [portrait("p"), landscape("l", sharp(99))];
    const match = matchSpread([template], photos, 0.75);
    expect(match.misfit).toBe(0);
    expect(placed(match.photos)).toEqual([["p", "l"]]);
  });

  it("without a page shape, fills by area and quality and prefers the slot's declared orientation", () => {
    const photos = [portrait("a"), landscape("b"), portrait("c", sharp(5))];
    const match = matchSpread([wideAndTall], photos);
    expect(match.misfit).toBe(0);
    // The tall slots (largest) come first: the sharpest, then a portrait; the landscape is left for the wide slot.
    expect(placed(match.photos)).toEqual([["b", "c", "a"]]);
  });

  it("keeps a face off the fold of a two-page slot by choosing a photo without one there", () => {
    const across = plainTemplate("x", "spread", [slotEl("a", 0, 0, 0, 100, 100), slotEl("b", 1, 4, 4, 10, 10)]);
    // On 1.5:1 pages a 3:1 panorama fills the spread exactly, so its centred face cannot move off the fold.
    const face = { x: 0.47, y: 0.3, w: 0.06, h: 0.2, s: 0.9 };
    const onFold = photo("fold", {
      width: 9000,
      height: 3000,
      analysis: { v: 2, hash: "0", sharp: 50, faces: [face] },
    });
    const other = photo("plain", { width: 9000, height: 3000 });
    const match = matchSpread([across], [onFold, other], 1.5);
    expect(match.misfit).toBe(0);
    expect(placed(match.photos)).toEqual([["plain", "fold"]]);
  });
});
