import { describe, expect, it } from "vitest";
import type { Album, AlbumCover, Spread } from "../album/album-types";
import type { Element, TextElement } from "../elements/element-types";
import { album as baseAlbum, pane, photoEl, spread, textEl } from "../testing/album-fixture";
import { autoSpineMm, coverGeometry, currentCoverBasis, pctToMm } from "./cover-geometry";
import { addCoverWindow, foilHex, setCoverFoil, setCoverKind, setCoverMaterial } from "./cover-kinds";
import {
  coverPhotoIds,
  coverView,
  editThroughCover,
  placePhotosOnCover,
  removeCover,
  updateCoverSettings,
} from "./cover-view";
import type { CoverBasis } from "./cover-types";

const BASIS: CoverBasis = { pageWidthMm: 300, pageHeightMm: 300, spineMm: 10, wrapMm: 15 };

function spreads(n: number): Spread[] {
  return Array.from({ length: n }, (_, i) => spread(`s${i}`, pane(`f${i}`, "full")));
}

/** A cover stored at `basis` with a manual spine of the basis' thickness. */
function withCover(elements: readonly Element[], cover: Partial<AlbumCover> = {}, basis = BASIS): Album {
  return baseAlbum({
    spec: { pageWidthMm: basis.pageWidthMm, pageHeightMm: basis.pageHeightMm, binding: "flat", bleedMm: 3, safeMm: 5 },
    spreads: spreads(10),
    cover: {
      kind: "photo",
      spread: spread("cover", pane("coverPane", "full", elements)),
      spineMm: basis.spineMm,
      leafThicknessMm: 1,
      wrapMm: basis.wrapMm,
      basis,
      ...cover,
    },
  });
}

/** An element's rectangle in mm on the sheet of that basis. */
function mmOf(element: Element, basis: CoverBasis) {
  return pctToMm(element, coverGeometry(basis));
}

/** Elements placed in mm on the sheet of BASIS. */
function at(element: Element, x: number, y: number, w: number, h: number, basis = BASIS): Element {
  const g = coverGeometry(basis);
  return {
    ...element,
    x: (x / g.widthMm) * 100,
    y: (y / g.heightMm) * 100,
    w: (w / g.widthMm) * 100,
    h: (h / g.heightMm) * 100,
  };
}

const coverElements = (a: Album) => coverView(a)!.spreads[0]!.panes[0]!.elements;
const byId = (a: Album, id: string) => coverElements(a).find((e) => e.id === id)!;

describe("spine and sheet", () => {
  it.each([
    { spreads: 20, leaf: 1, spine: 24 },
    { spreads: 20, leaf: 0.2, spine: 8 },
    { spreads: 0, leaf: 1, spine: 4 },
    { spreads: 200, leaf: 5, spine: 150 },
  ])("$spreads spreads of $leaf mm leaves make a $spine mm spine", ({ spreads: n, leaf, spine }) => {
    expect(autoSpineMm({ spreads: spreads(n) }, leaf)).toBe(spine);
  });

  it.each([
    [{ spineMm: 1 }, "spineMm", 2],
    [{ spineMm: 200 }, "spineMm", 150],
    [{ wrapMm: 45 }, "wrapMm", 40],
    [{ leafThicknessMm: 0 }, "leafThicknessMm", 0.05],
  ] as const)("settings %o are stored clamped", (patch, field, stored) => {
    const next = updateCoverSettings(withCover([]), patch);
    expect(next.cover![field]).toBe(stored);
    expect(next.cover!.basis).toEqual(BASIS);
  });

  it("removing the manual spine returns to the automatic one; unchanged settings keep the album", () => {
    const a = withCover([]);
    const auto = updateCoverSettings(a, { spineMm: null });
    expect(auto.cover!.spineMm).toBeUndefined();
    expect(currentCoverBasis(auto, auto.cover!).spineMm).toBe(14);
    expect(updateCoverSettings(a, { spineMm: 10, wrapMm: 15, leafThicknessMm: 1 })).toBe(a);
    expect(updateCoverSettings(auto, { spineMm: null })).toBe(auto);
  });

  it("a 300 mm square page with a 24 mm spine and 15 mm wrap is a 654 × 330 mm sheet", () => {
    const g = coverGeometry({ pageWidthMm: 300, pageHeightMm: 300, spineMm: 24, wrapMm: 15 });
    expect([g.widthMm, g.heightMm]).toEqual([654, 330]);
    expect(g.x.spineStart).toBeCloseTo(48.17, 2);
    expect(g.front.x + g.front.w).toBeCloseTo(g.x.foldRight, 9);
    const view = coverView(withCover([], {}, { pageWidthMm: 300, pageHeightMm: 300, spineMm: 24, wrapMm: 15 }))!;
    expect([view.spec.pageWidthMm, view.spec.pageHeightMm]).toEqual([327, 330]);
    expect(view.spreads).toHaveLength(1);
  });
});

describe("reflow", () => {
  const front = at(photoEl("front", "p1"), 15 + 300 + 10 + 50, 60, 100, 80);
  const back = at(photoEl("back", "p2"), 15 + 40, 60, 100, 80);
  const background = at(photoEl("bg", "p3"), -3, -3, 640 + 6, 330 + 6);
  const spineText = at(textEl("spine", { rotation: 90, size: 1 }), 15 + 300 + 5 - 100, 165 - 3, 200, 6);

  it("a 10 mm thicker spine moves the front 10 mm and keeps the back, the background and the spine text centred", () => {
    const a = updateCoverSettings(withCover([front, back, background, spineText]), { spineMm: 20 });
    const to = { ...BASIS, spineMm: 20 };
    expect(mmOf(byId(a, "front"), to).x).toBeCloseTo(mmOf(front, BASIS).x + 10, 6);
    expect(mmOf(byId(a, "front"), to).w).toBeCloseTo(100, 6);
    expect(mmOf(byId(a, "back"), to)).toMatchObject({ x: expect.closeTo(55, 6), w: expect.closeTo(100, 6) });
    const bg = mmOf(byId(a, "bg"), to);
    expect([bg.x, bg.x + bg.w]).toEqual([expect.closeTo(-3, 6), expect.closeTo(650 + 3, 6)]);
    const spine = mmOf(byId(a, "spine"), to);
    expect(spine.x + spine.w / 2).toBeCloseTo(15 + 300 + 10, 6);
    expect([spine.w, spine.h]).toEqual([expect.closeTo(200, 6), expect.closeTo(6, 6)]);
    const sizeMm = ((byId(a, "spine") as { size: number }).size / 100) * 650;
    expect(sizeMm).toBeCloseTo((1 / 100) * 640, 6);
  });

  it("keeps text sizes inside the stored limits when the pages shrink a lot", () => {
    const big: CoverBasis = { pageWidthMm: 800, pageHeightMm: 800, spineMm: 10, wrapMm: 0 };
    const title = at(textEl("title", { size: 50 }), 900, 100, 600, 300, big);
    const a = withCover([title], {}, big);
    const small = { ...a, spec: { ...a.spec, pageWidthMm: 50, pageHeightMm: 50 } };
    const size = (byId(small, "title") as { size: number }).size;
    expect(size).toBeLessThanOrEqual(60);
    expect(size).toBeGreaterThanOrEqual(0.1);
  });
});

describe("editing through the cover", () => {
  it("an operation that changes nothing gives the very same album", () => {
    const a = withCover([photoEl("x", "p1")], {}, { ...BASIS, spineMm: 30 });
    expect(editThroughCover(a, (view) => view, true)).toBe(a);
  });

  it("a two-page layout puts its left page onto the back and its right page onto the front, keeping the spine", () => {
    const front = at(photoEl("oldFront", "p1"), 400, 60, 100, 80);
    const back = at(photoEl("oldBack", "p2"), 60, 60, 100, 80);
    const spineText = at(textEl("spine", { rotation: 90 }), 220, 160, 200, 6);
    const a = withCover([front, back, spineText]);
    const layout = (view: Album): Album => ({
      ...view,
      spreads: [
        spread(
          "cover",
          pane("L", "left", [photoEl("left", "p3", 0, { x: 0, y: 0, w: 100, h: 100 })]),
          pane("R", "right", [textEl("right", { x: 10, y: 40, w: 80, h: 20, size: 10 })]),
        ),
      ],
    });
    const out = editThroughCover(a, layout, true);
    const g = coverGeometry(BASIS);
    const ids = coverElements(out).map((e) => e.id);
    expect(ids).toEqual(["spine", "left", "right"]);
    expect(out.cover!.spread.panes).toHaveLength(1);
    expect(out.cover!.spread.panes[0]).toMatchObject({ id: "coverPane", side: "full" });
    expect(byId(out, "left")).toMatchObject({ x: expect.closeTo(g.back.x, 9), w: expect.closeTo(g.back.w, 9) });
    const right = byId(out, "right") as { x: number; size: number };
    expect(right.x).toBeCloseTo(g.front.x + 0.1 * g.front.w, 9);
    expect(right.size).toBeCloseTo((10 * g.front.w) / 100, 9);
    expect(out.spreads).toBe(a.spreads);
  });

  it("lands a new item placed in the middle of the sheet on the front cover", () => {
    const a = withCover([photoEl("old", "p1")]);
    const out = editThroughCover(
      a,
      (view) => ({
        ...view,
        spreads: [
          spread("cover", {
            ...view.spreads[0]!.panes[0]!,
            elements: [...view.spreads[0]!.panes[0]!.elements, textEl("new", { x: 10, w: 80, size: 4 })],
          }),
        ],
      }),
      true,
    );
    const g = coverGeometry(BASIS);
    const landed = byId(out, "new") as { x: number; w: number; size: number };
    expect(landed.x + landed.w / 2).toBeCloseTo(g.front.x + g.front.w / 2, 9);
    expect(landed.w).toBeCloseTo(0.9 * g.front.w, 9);
    expect(landed.size).toBeCloseTo((4 * 0.9 * g.front.w) / 80, 9);
  });

  it("a photo removed on the cover leaves the pages too; an operation that drops the cover spread runs on the album", () => {
    const a = withCover([photoEl("c", "p1")]);
    const pageUse = a.spreads.length;
    const withPage = {
      ...a,
      spreads: [spread("inner", pane("ip", "full", [photoEl("i", "p1")])), ...a.spreads.slice(1)],
    };
    const out = editThroughCover(
      withPage,
      (view) => ({ ...view, photos: view.photos.filter((p) => p.id !== "p1") }),
      false,
    );
    expect(out.photos.map((p) => p.id)).toEqual(["p2", "p3"]);
    expect(out.spreads[0]!.panes[0]!.elements[0]).toMatchObject({ photoId: null });
    expect(out.spreads).toHaveLength(pageUse);

    const renamed = editThroughCover(a, (album) => ({ ...album, spreads: [], name: "khác" }), false);
    expect(renamed.spreads).toEqual([]);
    expect(renamed.cover).toBe(a.cover);
  });

  it("places photos in the empty frames, largest first, and reports how many", () => {
    const s = spread(
      "cover",
      pane("p", "full", [
        photoEl("small", null, 0, { w: 10, h: 10 }),
        photoEl("full", "p1", 0, { w: 90, h: 90 }),
        photoEl("large", null, 1, { w: 30, h: 30 }),
      ]),
    );
    const { spread: placed, used } = placePhotosOnCover(s, ["a", "b", "c"]);
    expect(used).toBe(2);
    expect(placed.panes[0]!.elements.map((e) => (e.type === "photo" ? e.photoId : null))).toEqual(["b", "p1", "a"]);
    const none = spread("cover", pane("p", "full", [photoEl("full", "p1")]));
    expect(placePhotosOnCover(none, ["a"])).toEqual({ spread: none, used: 0 });
  });

  it("lists the cover's photos from frames and letter masks once, in first-use order; removing the cover", () => {
    const a = withCover([
      photoEl("a", "p2"),
      textEl("t", { maskPhotoId: "p1" }),
      photoEl("b", "p2"),
      photoEl("c", null),
    ]);
    expect(coverPhotoIds(a)).toEqual(["p2", "p1"]);
    expect(removeCover(a).cover).toBeUndefined();
    const none = removeCover(a);
    expect(removeCover(none)).toBe(none);
    expect(coverPhotoIds(none)).toEqual([]);
  });
});

describe("cover kinds, materials and foil", () => {
  const onFront = at(textEl("front", { color: "#123456" }), 400, 100, 100, 20);
  const onBack = at(textEl("back", { color: "#123456" }), 60, 100, 100, 20);

  it("a material cover turned into a photo cover loses material and foil; turned back it is tan leather in gold", () => {
    const material = setCoverKind(withCover([onFront]), "material");
    expect(material.cover).toMatchObject({
      kind: "material",
      material: { type: "leather", color: "#6B4630" },
      foil: "gold",
    });
    expect(material.cover!.spread.panes[0]!.background).toEqual({ type: "color", color: "#6B4630" });
    const photoCover = setCoverKind(setCoverFoil(material, "silver"), "photo");
    expect(photoCover.cover!.material).toBeUndefined();
    expect(photoCover.cover!.foil).toBeUndefined();
    expect(photoCover.cover!.spread.panes[0]!.background).toEqual({ type: "color", color: "#FFFFFF" });
    expect(setCoverKind(photoCover, "material").cover).toMatchObject({ material: { color: "#6B4630" }, foil: "gold" });
    expect(setCoverKind(photoCover, "photo")).toBe(photoCover);
  });

  it("on an acrylic cover only text off the front takes the foil colour", () => {
    const acrylic = setCoverKind(withCover([onFront, onBack]), "acrylic");
    const texts = acrylic.cover!.spread.panes[0]!.elements as readonly TextElement[];
    expect(texts.map((t) => [t.id, t.color])).toEqual([
      ["front", "#123456"],
      ["back", "#C9A54A"],
    ]);
  });

  it("linen is the tinted linen texture; a three-digit colour changes nothing; blind foil on tan is #4D3223", () => {
    const material = setCoverKind(withCover([onBack]), "material");
    const linen = setCoverMaterial(material, { type: "linen", color: "#6B4630" });
    expect(linen.cover!.spread.panes[0]!.background).toEqual({
      type: "texture",
      assetId: "p-linen",
      tint: { ground: "#6B4630", ink: "#583927" },
    });
    expect(setCoverMaterial(material, { type: "linen", color: "#abc" })).toBe(material);
    expect(foilHex("blind", { type: "leather", color: "#6B4630" })).toBe("#4D3223");
    const blind = setCoverFoil(material, "blind");
    expect((blind.cover!.spread.panes[0]!.elements[0] as { color: string }).color).toBe("#4D3223");
  });

  it("adds a 3:2 window centred on the front, 60 % of the page wide", () => {
    const a = withCover([], { kind: "material" });
    const out = addCoverWindow(a, () => "w1");
    const g = coverGeometry(BASIS);
    const frame = mmOf(byId(out, "w1"), BASIS);
    const front = pctToMm(g.front, g);
    expect(frame.w).toBeCloseTo(180, 6);
    expect(frame.h).toBeCloseTo(120, 6);
    expect(frame.x + frame.w / 2).toBeCloseTo(front.x + front.w / 2, 6);
    expect(frame.y + frame.h / 2).toBeCloseTo(15 + 0.42 * 300, 6);
    expect(byId(out, "w1")).toMatchObject({ type: "photo", photoId: null });
  });
});
