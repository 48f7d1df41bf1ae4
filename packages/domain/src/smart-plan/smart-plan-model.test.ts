import { describe, expect, it } from "vitest";
import { paneAspect } from "../album/album-queries";
import type { Album, PhotoRef, Spread } from "../album/album-types";
import { layoutsForBinding } from "../arrange/arrange-spread";
import type { PhotoElement } from "../elements/element-types";
import { facesOnFold, spineInFrame } from "../face-crop/face-crop";
import { slotAspect } from "../face-crop/slot-shape";
import { layoutForAspect } from "../grid/resolve-grid";
import { fillEmptyFrames } from "../slot-match/template-fill";
import { matchSpread, photoFitsFrame } from "../slot-match/slot-match";
import { album, idSequence } from "../testing/album-fixture";
import { FIXTURE_TEMPLATES } from "../testing/layout-fixtures";
import { randomPhotos } from "../testing/random-album";
import { mulberry32 } from "./plan-context";
import type { SmartPlanOptions } from "./plan-context";
import { planSmartAlbum } from "./smart-plan";
import { sortByTime } from "./time-order";

/**
 * Random albums through the whole planner, checked against what must always hold. A seed that once failed is
 * kept among the named cases.
 */

const PAGE_SHAPES = [0.7, 0.75, 1, 4 / 3, 1.5];

interface Case {
  readonly photos: PhotoRef[];
  readonly spec: Album["spec"];
  readonly options: SmartPlanOptions;
}

function randomCase(seed: number): Case {
  const rnd = mulberry32(seed);
  const photos = randomPhotos(rnd, {
    count: Math.floor(rnd() * 70),
    analysed: rnd() < 0.2 ? 0 : 0.8,
    favourites: rnd() < 0.5 ? 0 : 0.05,
  });
  const aspect = PAGE_SHAPES[Math.floor(rnd() * PAGE_SHAPES.length)]!;
  const spec = {
    ...album().spec,
    pageWidthMm: 200 * aspect,
    pageHeightMm: 200,
    binding: rnd() < 0.5 ? "flat" : "sheet",
  } as const;
  const options: SmartPlanOptions = {
    spreadCount: 1 + Math.floor(rnd() * 12),
    preferred: rnd() < 0.5 ? [] : ["p4-luoi", "s2-hai-nua", "p2-doc"],
    seed: Math.floor(rnd() * 100_000),
    pageAspect: aspect,
    chapters: rnd() < 0.7,
    similar: rnd() < 0.6 ? "one" : "all",
    ...(rnd() < 0.5 ? { onceCategories: ["Sáng tạo"] } : {}),
  };
  return { photos, spec, options };
}

const photoElements = (spread: Spread) =>
  spread.panes.flatMap((pane) => pane.elements.flatMap((e) => (e.type === "photo" ? [{ pane, element: e }] : [])));

/** The slot's main element: its largest unblurred one. */
function mainElements(spread: Spread) {
  const mains = new Map<string, { pane: Spread["panes"][number]; element: PhotoElement }>();
  for (const entry of photoElements(spread)) {
    if (entry.element.blur > 0) continue;
    const key = `${entry.pane.id}/${entry.element.slot}`;
    const known = mains.get(key);
    if (!known || entry.element.w * entry.element.h > known.element.w * known.element.h) mains.set(key, entry);
  }
  return [...mains.values()];
}

function checkAlbum(seed: number) {
  const { photos, spec, options } = randomCase(seed);
  const templates = layoutsForBinding(FIXTURE_TEMPLATES, spec);
  const spreads = planSmartAlbum(photos, templates, options, idSequence());
  expect(planSmartAlbum(photos, templates, options, idSequence())).toEqual(spreads);
  expect(spreads).toHaveLength(options.spreadCount);

  const byId = new Map(photos.map((photo) => [photo.id, photo]));
  const slotOf = new Map<string, string>();
  for (const spread of spreads) {
    for (const { pane, element } of photoElements(spread)) {
      expect(element.crop.x).toBeGreaterThanOrEqual(0);
      expect(element.crop.x).toBeLessThanOrEqual(100);
      expect(element.crop.y).toBeGreaterThanOrEqual(0);
      expect(element.crop.y).toBeLessThanOrEqual(100);
      expect(element.crop.zoom).toBeGreaterThanOrEqual(1);
      if (element.photoId === null) continue;
      expect(byId.has(element.photoId)).toBe(true);
      // A slot's blurred copy shows the same photo; no other slot may.
      const slot = `${spread.id}/${pane.id}/${element.slot}`;
      expect(slotOf.get(element.photoId) ?? slot).toBe(slot);
      slotOf.set(element.photoId, slot);
    }

    const laidOut = spread.panes.map((pane) => {
      const template = templates.find((t) => t.id === pane.layoutId)!;
      return layoutForAspect(template, paneAspect(spec, pane.side));
    });
    const shown = [
      ...new Set(photoElements(spread).flatMap(({ element }) => (element.photoId ? [element.photoId] : []))),
    ];
    if (
      matchSpread(
        laidOut,
        shown.map((id) => byId.get(id)!),
        options.pageAspect,
      ).misfit > 0
    )
      continue;
    for (const { pane, element } of mainElements(spread)) {
      const photo = element.photoId === null ? undefined : byId.get(element.photoId);
      if (!photo) continue;
      const aspect = paneAspect(spec, pane.side);
      expect(
        photoFitsFrame(photo.width / photo.height, slotAspect(element, aspect)),
        `${photo.id} in ${pane.layoutId}`,
      ).toBe(true);
      if (spineInFrame(pane, element))
        expect(facesOnFold(element, photo, pane, aspect), `${photo.id} on the fold`).toBe(false);
    }
  }

  // Every photo used, no chapters, no favourite: the layout keeps a prefix of the capture-time order.
  const plain = photos.map(({ favorite: _favorite, ...photo }) => photo);
  const straight = planSmartAlbum(plain, templates, { ...options, similar: "all", chapters: false }, idSequence());
  const placed = new Set(
    straight.flatMap((spread) => photoElements(spread).flatMap(({ element }) => element.photoId ?? [])),
  );
  expect(
    sortByTime(plain)
      .slice(0, placed.size)
      .map((photo) => photo.id)
      .sort(),
  ).toEqual([...placed].sort());

  const planned: Album = album({ spec, photos, spreads });
  const extra = randomPhotos(mulberry32(seed + 1), { count: 20, analysed: 0.5, favourites: 0.1 }).map((photo) => ({
    ...photo,
    id: `x${photo.id}`,
  }));
  const filled = fillEmptyFrames(planned, [...extra, ...photos.slice(0, 5)]).album;
  filled.spreads.forEach((spread, s) =>
    spread.panes.forEach((pane, p) => {
      const before = planned.spreads[s]!.panes[p]!;
      expect(pane.background).toBe(before.background);
      pane.elements.forEach((element, e) => {
        const old = before.elements[e]!;
        if (old.type !== "photo" || old.photoId !== null) expect(element).toBe(old);
      });
    }),
  );
}

describe("planSmartAlbum over random albums", () => {
  it.each(Array.from({ length: 80 }, (_, i) => i + 1))("seed %s", (seed) => {
    checkAlbum(seed);
  });

  // A face moved to just beside the fold came back onto it by a rounding step of the stored crop.
  it("seed 184: a face set just beside the fold stays off it once the crop is rounded", () => {
    checkAlbum(184);
  });
});
