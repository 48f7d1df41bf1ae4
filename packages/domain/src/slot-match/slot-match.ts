import type { PaneSide, PhotoRef } from "../album/album-types";
import type { PhotoElement } from "../elements/element-types";
import { facesOnFold } from "../face-crop/face-crop";
import { knownAspect, slotAspect } from "../face-crop/slot-shape";
import { orientationOf } from "../layout/orientation";
import type { LayoutTemplate, SlotOrientation } from "../layout/layout-types";
import { comparePhotoQuality } from "../smart-plan/similar-photos";

/** One photo slot of a spread as laid out. */
export interface FrameSlot {
  /** 0: the left page or the whole spread; 1: the right page. */
  readonly pane: number;
  readonly slot: number;
  /** Share of the spread, 0-1; a blurred copy counts a fifth. */
  readonly area: number;
  /** True width / height of the main element; null when the pane's shape is unknown. */
  readonly aspect: number | null;
  readonly side: PaneSide;
  readonly paneAspect: number | null;
  /** The largest unblurred element of the slot. */
  readonly frame: PhotoElement | null;
  readonly orientation: SlotOrientation;
}

/** Per template of the spread, the photo of each slot; `misfit` photos found no fitting slot. */
export interface SpreadMatch {
  readonly photos: (PhotoRef | null)[][];
  readonly misfit: number;
}

/** A blurred copy of a slot's photo is texture, not subject. */
export const BLURRED_AREA_SHARE = 0.2;

/** Whether the program may put a photo of that shape in that slot: a portrait is never cut into a wide strip. */
export function photoFitsFrame(photoAspect: number, frameAspect: number): boolean {
  const orientation = orientationOf(photoAspect, 1);
  switch (orientation) {
    case "portrait":
      return frameAspect <= 1.2;
    case "landscape":
      return frameAspect >= 0.75;
    case "square":
      return frameAspect >= 0.6 && frameAspect <= 1.7;
    default: {
      const never: never = orientation;
      return never;
    }
  }
}

/** A lone template is the whole spread; two templates are the left and right pages. */
export function frameSlots(templates: readonly LayoutTemplate[], pageAspect?: number): FrameSlot[] {
  const pair = templates.length > 1;
  const paneAspect = knownAspect(pageAspect) ? (pair ? pageAspect : pageAspect * 2) : null;
  return templates.flatMap((template, pane) => {
    const side: PaneSide = pair ? (pane === 0 ? "left" : "right") : "full";
    return Array.from({ length: template.photoCount }, (_, slot): FrameSlot => {
      let largest = 0;
      let frame: PhotoElement | null = null;
      for (const element of template.elements) {
        if (element.type !== "photo" || element.slot !== slot) continue;
        const size = element.w * element.h;
        largest = Math.max(largest, element.blur > 0 ? size * BLURRED_AREA_SHARE : size);
        if (element.blur === 0 && (!frame || size > frame.w * frame.h)) frame = element;
      }
      const aspect = frame && paneAspect !== null ? slotAspect(frame, paneAspect) : null;
      return {
        pane,
        slot,
        area: (largest / 10_000) * (pair ? 0.5 : 1),
        aspect,
        side,
        paneAspect,
        frame,
        orientation: aspect !== null ? orientationOf(aspect, 1) : (template.slotOrientation[slot] ?? "square"),
      };
    });
  });
}

/** How many slots only a portrait, or only a landscape, photo can fill. */
export function orientationDemand(slots: readonly FrameSlot[]): { portrait: number; landscape: number } {
  let portrait = 0;
  let landscape = 0;
  for (const slot of slots) {
    if (slot.aspect === null) continue;
    if (!photoFitsFrame(3 / 2, slot.aspect)) portrait += 1;
    else if (!photoFitsFrame(2 / 3, slot.aspect)) landscape += 1;
  }
  return { portrait, landscape };
}

/** The photo's shape suits the slot and, across the fold, none of its main faces lands on it. */
export function canPlace(slot: FrameSlot, photo: PhotoRef): boolean {
  if (slot.aspect === null) return true;
  if (!photoFitsFrame(photo.width / photo.height, slot.aspect)) return false;
  if (!slot.frame || slot.paneAspect === null) return true;
  return !facesOnFold(slot.frame, photo, { side: slot.side }, slot.paneAspect);
}

/** Size of a maximum matching of rows to columns over `allowed` (Kuhn's augmenting paths). */
function maxMatching(rows: readonly number[], columns: readonly number[], allowed: readonly boolean[][]): number {
  const owner = new Map<number, number>();
  const augment = (row: number, seen: Set<number>): boolean => {
    for (const column of columns) {
      if (!allowed[row]![column] || seen.has(column)) continue;
      seen.add(column);
      const current = owner.get(column);
      if (current === undefined || augment(current, seen)) {
        owner.set(column, row);
        return true;
      }
    }
    return false;
  };
  let size = 0;
  for (const row of rows) if (augment(row, new Set())) size += 1;
  return size;
}

/**
 * Puts the photos into the spread's slots: the largest slot gets the best photo, the others prefer photos of
 * their own orientation, and when some assignment meets every rule (shape, faces off the fold) one is found.
 * Otherwise the photos are still placed in the same greedy order and `misfit` tells how many could not fit.
 */
export function matchSpread(
  templates: readonly LayoutTemplate[],
  photos: readonly PhotoRef[],
  pageAspect?: number,
): SpreadMatch {
  const slots = frameSlots(templates, pageAspect)
    .map((slot, position) => ({ slot, position }))
    .sort((a, b) => b.slot.area - a.slot.area || a.position - b.position)
    .map(({ slot }) => slot);
  const n = Math.min(photos.length, slots.length);
  const allowed = slots.map((slot) => photos.map((photo) => canPlace(slot, photo)));
  const columns = photos.map((_, j) => j);
  const best = maxMatching(
    slots.map((_, k) => k),
    columns,
    allowed,
  );
  const strict = best >= n;

  const result = templates.map((template) => Array.from({ length: template.photoCount }, (): PhotoRef | null => null));
  const free = new Set(columns);
  let placed = 0;
  for (let k = 0; k < slots.length && placed < n; k++) {
    const slot = slots[k]!;
    const candidates = [...free].filter((j) => !strict || allowed[k]![j]);
    if (k === 0) candidates.sort((a, b) => comparePhotoQuality(photos[b]!, photos[a]!) || a - b);
    else {
      const own = (j: number) => (orientationOf(photos[j]!.width, photos[j]!.height) === slot.orientation ? 0 : 1);
      candidates.sort((a, b) => own(a) - own(b) || a - b);
    }
    const rest = slots.map((_, r) => r).slice(k + 1);
    const chosen = candidates.find(
      (j) =>
        !strict ||
        maxMatching(
          rest,
          [...free].filter((c) => c !== j),
          allowed,
        ) >=
          n - placed - 1,
    );
    if (chosen === undefined) continue;
    free.delete(chosen);
    result[slot.pane]![slot.slot] = photos[chosen]!;
    placed += 1;
  }
  return { photos: result, misfit: n - best };
}

/** The photo of each slot of one template alone, for previews: no page shape, so shapes and faces are not checked. */
export function matchSlots(template: LayoutTemplate, photos: readonly PhotoRef[]): (PhotoRef | null)[] {
  return matchSpread([template], photos).photos[0]!;
}
