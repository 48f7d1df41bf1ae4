import type { Album, AlbumCover, Pane, Spread } from "../album/album-types";
import type { Element, PhotoElement } from "../elements/element-types";
import { removePhoto } from "../edit/photo-edits";
import {
  clampTo,
  coverGeometry,
  coverSpec,
  currentCoverBasis,
  LEAF_LIMITS,
  SPINE_LIMITS,
  WRAP_LIMITS,
} from "./cover-geometry";
import { clampTextSize, hasFixedRatio, isUnrotated, reflowCover } from "./cover-reflow";
import type { CoverBasis, CoverSettingsPatch, PctRect } from "./cover-types";

/** The album seen through its cover: page size half the sheet, the cover as its only spread. */
export function coverView(album: Album): Album | null {
  const cover = album.cover;
  if (!cover) return null;
  const basis = currentCoverBasis(album, cover);
  const spread = reflowCover(cover.spread, cover.basis, basis);
  return { ...album, spec: coverSpec(album, basis), spreads: [spread] };
}

/**
 * Writes an edited cover view back. Everything but the page size, the spreads and the cover comes from the view,
 * so names, photos and text variables edited on the cover reach the album; the stored basis becomes the size the
 * view was built for.
 */
export function applyCoverView(album: Album, view: Album, spread?: Spread): Album {
  const cover = album.cover;
  if (!cover) return album;
  const next =
    spread ?? view.spreads.find((candidate) => candidate.id === cover.spread.id) ?? view.spreads[0] ?? cover.spread;
  const settings = view.cover ?? cover;
  return {
    ...view,
    spec: { ...album.spec, binding: view.spec.binding },
    spreads: album.spreads,
    cover: { ...settings, spread: next, basis: currentCoverBasis(album, cover) },
  };
}

/** Spine, leaf thickness or wrap; the stored basis stays, so the next view reflows the elements. */
export function updateCoverSettings(album: Album, patch: CoverSettingsPatch): Album {
  const cover = album.cover;
  if (!cover) return album;
  let next: AlbumCover = cover;
  if ("spineMm" in patch) {
    if (patch.spineMm === null || patch.spineMm === undefined) {
      if (next.spineMm !== undefined) {
        const { spineMm: _automatic, ...rest } = next;
        next = rest;
      }
    } else {
      const spineMm = clampTo(patch.spineMm, SPINE_LIMITS);
      if (spineMm !== next.spineMm) next = { ...next, spineMm };
    }
  }
  if (patch.leafThicknessMm !== undefined) {
    const leafThicknessMm = clampTo(patch.leafThicknessMm, LEAF_LIMITS);
    if (leafThicknessMm !== next.leafThicknessMm) next = { ...next, leafThicknessMm };
  }
  if (patch.wrapMm !== undefined) {
    const wrapMm = clampTo(patch.wrapMm, WRAP_LIMITS);
    if (wrapMm !== next.wrapMm) next = { ...next, wrapMm };
  }
  return next === cover ? album : { ...album, cover: next };
}

export function removeCover(album: Album): Album {
  if (!album.cover) return album;
  const { cover: _removed, ...rest } = album;
  return rest;
}

const centreInside = (element: Element, rect: PctRect) => {
  const cx = element.x + element.w / 2;
  const cy = element.y + element.h / 2;
  return cx >= rect.x && cx <= rect.x + rect.w && cy >= rect.y && cy <= rect.y + rect.h;
};

/** A page's element moved into one face of the sheet; art of a fixed shape keeps its shape on the wider sheet. */
function intoFace(element: Element, face: PctRect, sheetAspect: number): Element {
  const x = face.x + (element.x * face.w) / 100;
  const y = face.y + (element.y * face.h) / 100;
  const w = (element.w * face.w) / 100;
  let h = (element.h * face.h) / 100;
  let top = y;
  if (hasFixedRatio(element)) {
    const cy = y + h / 2;
    h = w * element.ratio * sheetAspect;
    top = cy - h / 2;
  }
  const moved = { ...element, x, y: top, w, h };
  return moved.type === "text" ? { ...moved, size: clampTextSize((moved.size * face.w) / 100) } : moved;
}

const isBlank = (pane: Pane) => pane.elements.length === 0 && pane.layoutId === null;

/** New items land where the editor puts them: centred on the sheet, which on a cover is the spine. */
const LANDING_TOLERANCE = 0.5;

function landOnFront(pane: Pane, previous: Pane, front: PctRect): Pane {
  const before = new Set(previous.elements.map((element) => element.id));
  let changed = false;
  const elements = pane.elements.map((element) => {
    if (before.has(element.id) || !isUnrotated(element.rotation)) return element;
    if (Math.abs(element.x + element.w / 2 - 50) >= LANDING_TOLERANCE) return element;
    const k = Math.min(1, (0.9 * front.w) / Math.max(0.01, element.w));
    const w = element.w * k;
    const h = element.h * k;
    const landed = {
      ...element,
      x: front.x + front.w / 2 - w / 2,
      y: element.y + element.h / 2 - h / 2,
      w,
      h,
    };
    changed = true;
    return landed.type === "text" ? { ...landed, size: clampTextSize(landed.size * k) } : landed;
  });
  return changed ? { ...pane, elements } : pane;
}

/**
 * Fits the outcome of a page tool to the cover: a page layout that split the sheet into two pages goes onto the
 * back and front covers, and (with `landNew`) items the editor just added in the middle land on the front.
 */
export function normalizeCoverEdit(prev: Spread, next: Spread, basis: CoverBasis, landNew: boolean): Spread {
  const geometry = coverGeometry(basis);
  const previous = prev.panes.length === 1 && prev.panes[0]!.side === "full" ? prev.panes[0]! : null;
  let pane: Pane;
  if (next.panes.length === 1 && next.panes[0]!.side === "full") {
    pane = next.panes[0]!;
  } else {
    const first = next.panes[0];
    if (!first) return next;
    let base: Pane = previous ?? { ...first, side: "full", elements: [] };
    const used = next.panes.filter((candidate) => !isBlank(candidate));
    const targets: [PctRect, Pane][] =
      used.length === 1
        ? [[geometry.front, used[0]!]]
        : used.length > 1
          ? [
              [geometry.back, used.find((p) => p.side === "left") ?? used[0]!],
              [geometry.front, used.find((p) => p.side === "right") ?? used[1]!],
            ]
          : [];
    const sheetAspect = geometry.widthMm / geometry.heightMm;
    for (const [face, source] of targets) {
      base = {
        ...base,
        elements: [
          ...base.elements.filter((element) => !centreInside(element, face)),
          ...source.elements.map((element) => intoFace(element, face, sheetAspect)),
        ],
      };
    }
    pane = base;
  }
  if (landNew && previous) pane = landOnFront(pane, previous, geometry.front);
  return next.panes.length === 1 && next.panes[0] === pane ? next : { ...next, panes: [pane] };
}

/**
 * Runs an editing operation on the cover view and writes the outcome back; an operation that replaced the whole
 * album or dropped the cover spread was not aimed at the cover and runs on the album itself.
 */
export function editThroughCover(album: Album, fn: (album: Album) => Album, landNew: boolean): Album {
  const view = coverView(album);
  const cover = album.cover;
  if (!view || !cover) return fn(album);
  const result = fn(view);
  if (result === view) return album;
  const after = result.spreads.find((spread) => spread.id === cover.spread.id);
  if (!after) return fn(album);
  const basis = currentCoverBasis(album, cover);
  let out = applyCoverView(album, result, normalizeCoverEdit(view.spreads[0]!, after, basis, landNew));
  const kept = new Set(result.photos.map((photo) => photo.id));
  for (const photo of album.photos) if (!kept.has(photo.id)) out = removePhoto(out, photo.id);
  return out;
}

/** Fills the empty frames, largest first; a drop onto a filled frame replaces its photo elsewhere. */
export function placePhotosOnCover(
  spread: Spread,
  photoIds: readonly string[],
): { readonly spread: Spread; readonly used: number } {
  const empty: { pane: number; element: PhotoElement; order: number }[] = [];
  spread.panes.forEach((pane, p) =>
    pane.elements.forEach((element) => {
      if (element.type === "photo" && element.photoId === null) empty.push({ pane: p, element, order: empty.length });
    }),
  );
  empty.sort((a, b) => b.element.w * b.element.h - a.element.w * a.element.h || a.order - b.order);
  const fill = new Map<PhotoElement, string>();
  empty.slice(0, photoIds.length).forEach((slot, i) => fill.set(slot.element, photoIds[i]!));
  if (fill.size === 0) return { spread, used: 0 };
  const panes = spread.panes.map((pane) => ({
    ...pane,
    elements: pane.elements.map((element) => {
      const photoId = element.type === "photo" ? fill.get(element) : undefined;
      return photoId === undefined ? element : { ...element, photoId };
    }),
  }));
  return { spread: { ...spread, panes }, used: fill.size };
}

/** Photos on the cover, frames and letter masks alike, in first-use order. */
export function coverPhotoIds(album: Album): string[] {
  const ids = new Set<string>();
  for (const pane of album.cover?.spread.panes ?? []) {
    for (const element of pane.elements) {
      if (element.type === "photo" && element.photoId !== null) ids.add(element.photoId);
      if (element.type === "text" && element.maskPhotoId !== null) ids.add(element.maskPhotoId);
    }
  }
  return [...ids];
}
