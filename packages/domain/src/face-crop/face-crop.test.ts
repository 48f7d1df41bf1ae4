import { describe, expect, it } from "vitest";
import type { FaceBox, PhotoRef } from "../album/album-types";
import type { PhotoElement } from "../elements/element-types";
import { pane, photo, photoEl } from "../testing/album-fixture";
import { faceCrop, facesOnFold, fitFacesInPane, spineInFrame, visibleWindow } from "./face-crop";

const face = (x: number, y: number, w: number, h: number): FaceBox => ({ x, y, w, h, s: 0.9 });
const base = { x: 50, y: 40 };
const withFaces = (id: string, faces: FaceBox[], width = 6000, height = 4000): PhotoRef =>
  photo(id, { width, height, analysis: { v: 2, hash: "0", sharp: 1, faces } });
const slot = (extra: Partial<PhotoElement>) =>
  photoEl("e", "p", 0, { crop: { x: 50, y: 40, zoom: 1 }, ...extra }) as PhotoElement;

describe("faceCrop", () => {
  it.each([
    ["no faces", 1.5, 1, [], null],
    ["a photo of no size", 0, 1, [face(0.4, 0.4, 0.1, 0.1)], null],
    ["a crop that already shows the faces with room stays", 1.5, 1, [face(0.45, 0.4, 0.1, 0.1)], { x: 30, y: 20 }],
    // Ears and neck do not fit the narrow slot; the tighter sides (0.05 of the face) are kept in view.
    ["a narrow slot keeps the tighter room", 1.5, 0.5, [face(0.3, 0.4, 0.3, 0.3)], { x: 42.5, y: 20 }],
    // Only the bare faces fit the height: the spare height goes above the heads.
    ["only bare faces fit: spare height above", 0.5, 1, [face(0.4, 0.3, 0.2, 0.45)], { x: 30, y: 50 }],
    // The small face at the far left cannot join the large one; the largest is always kept.
    [
      "faces that cannot all fit keep the largest",
      3,
      1.5,
      [face(0, 0.4, 0.1, 0.1), face(0.8, 0.4, 0.15, 0.15)],
      { x: 100, y: 20 },
    ],
  ])("%s", (_name, photoAspect, frameAspect, faces, expected) => {
    expect(faceCrop(photoAspect, frameAspect, 1, faces, { x: 30, y: 20 })).toEqual(expected);
  });

  it("moves a face off the fold to the nearer side, and leaves a group too wide for either side", () => {
    const spine = { at: 0.5, half: 0.03 };
    const centred = [face(0.46, 0.3, 0.1, 0.2)];
    expect(faceCrop(3, 1.5, 1, centred, base)).toEqual({ x: 50, y: 40 });
    // Window 0.185-0.685: the face's left edge sits just right of the fold with its tenth to spare.
    expect(faceCrop(3, 1.5, 1, centred, base, spine)).toEqual({ x: 37, y: 40 });
    const couple = [face(0.3, 0.3, 0.1, 0.2), face(0.6, 0.3, 0.1, 0.2)];
    expect(faceCrop(3, 1.5, 1, couple, base, spine)).toEqual(faceCrop(3, 1.5, 1, couple, base));
  });
});

describe("fold and panes", () => {
  it.each([
    ["a full pane slot over the centre", "full", { x: 10, w: 80 }, { at: 0.5, half: 1.5 / 80 }],
    ["a page", "left", { x: 10, w: 80 }, null],
    ["a slot touching the fold zone only", "full", { x: 49, w: 2.6 }, null],
    ["a rotated slot", "full", { x: 10, w: 80, rotation: 3 }, null],
  ] as const)("spineInFrame of %s", (_name, side, geometry, expected) => {
    expect(spineInFrame({ side }, slot(geometry))).toEqual(expected);
  });

  it("finds a main face on the fold only when the crop cannot move it away", () => {
    const full = { side: "full" as const };
    const across = slot({ x: 0, y: 0, w: 100, h: 100 });
    // The slot has the photo's own shape (3:1 on a 3:1 spread), so nothing overflows and the face stays central.
    const pano = (faces: FaceBox[]) => withFaces("p", faces, 9000, 3000);
    expect(facesOnFold(across, pano([face(0.47, 0.3, 0.06, 0.2)]), full, 3)).toBe(true);
    expect(facesOnFold(across, pano([face(0.2, 0.3, 0.06, 0.2)]), full, 3)).toBe(false);
    // A small face far behind may sit on the fold.
    expect(facesOnFold(across, pano([face(0.1, 0.3, 0.1, 0.3), face(0.49, 0.3, 0.02, 0.05)]), full, 3)).toBe(false);
    // A 3:2 photo zoomed in overflows across as well, so its face moves off the fold.
    expect(
      facesOnFold(
        { ...across, crop: { x: 50, y: 40, zoom: 2 } },
        withFaces("q", [face(0.47, 0.3, 0.06, 0.1)]),
        full,
        3,
      ),
    ).toBe(false);
    expect(facesOnFold(across, pano([face(0.47, 0.3, 0.06, 0.2)]), { side: "left" }, 3)).toBe(false);
  });

  it("frames unblurred slots of photos with faces and keeps the pane otherwise", () => {
    const p = withFaces("p", [face(0.05, 0.7, 0.1, 0.15)]);
    const value = pane("x", "left", [
      photoEl("bg", "p", 0, { x: 0, y: 0, w: 100, h: 100, blur: 2, crop: { x: 50, y: 40, zoom: 1 } }),
      photoEl("main", "p", 0, { x: 10, y: 10, w: 30, h: 80, crop: { x: 50, y: 40, zoom: 1 } }),
      photoEl("other", "q", 1, { crop: { x: 50, y: 40, zoom: 1 } }),
    ]);
    const fitted = fitFacesInPane(value, [p, photo("q")], 1.5);
    expect(fitted.elements[0]).toBe(value.elements[0]);
    expect(fitted.elements[1]).toMatchObject({ crop: { x: 0, y: 40, zoom: 1 } });
    expect(fitted.elements[2]).toBe(value.elements[2]);
    expect(fitFacesInPane(value, [photo("p"), photo("q")], 1.5)).toBe(value);
  });

  it("gives the visible window of a crop", () => {
    const view = visibleWindow(1.5, 1, { x: 100, y: 0, zoom: 2 });
    expect([view.u0, view.v0, view.sx, view.sy].map((v) => v.toFixed(6))).toEqual([
      "0.666667",
      "0.000000",
      "0.333333",
      "0.500000",
    ]);
  });
});
