import { MAX_PANE_ELEMENTS } from "../album/album-limits";
import type { Pane, PaneSide, PhotoRef } from "../album/album-types";
import type { Crop, Element } from "../elements/element-types";
import { DEFAULT_CROP } from "../elements/element-types";
import type { IdFactory } from "../edit/edit-types";
import { fitFacesInPane } from "../face-crop/face-crop";
import { layoutForAspect } from "../grid/resolve-grid";
import type { LayoutTemplate } from "./layout-types";

export { orientationOf } from "./orientation";

const ZOOM_MIN = 1;
const ZOOM_MAX = 10;

const finiteOr = (value: number, fallback: number): number => (Number.isFinite(value) ? value : fallback);
const clamp = (value: number, min: number, max: number): number => Math.min(max, Math.max(min, value));

function cleanCrop(crop: Crop): Crop {
  const zoom = clamp(finiteOr(crop.zoom, ZOOM_MIN), ZOOM_MIN, ZOOM_MAX);
  const x = finiteOr(crop.x, DEFAULT_CROP.x);
  const y = finiteOr(crop.y, DEFAULT_CROP.y);
  return x === crop.x && y === crop.y && zoom === crop.zoom ? crop : { x, y, zoom };
}

/**
 * A template recomputed for another aspect may come back with sizes below zero, values that are not finite
 * or zooms outside what an album stores; those are held to the stored ranges so the placed pane always saves.
 */
function cleanGeometry(element: Element): Element {
  const x = finiteOr(element.x, 0);
  const y = finiteOr(element.y, 0);
  const w = Math.max(0, finiteOr(element.w, 0));
  const h = Math.max(0, finiteOr(element.h, 0));
  const rotation = finiteOr(element.rotation, 0);
  const opacity = clamp(finiteOr(element.opacity, 1), 0, 1);
  let next: Element = element;
  if (
    x !== element.x ||
    y !== element.y ||
    w !== element.w ||
    h !== element.h ||
    rotation !== element.rotation ||
    opacity !== element.opacity
  ) {
    next = { ...element, x, y, w, h, rotation, opacity };
  }
  if (next.type === "photo") {
    const crop = cleanCrop(next.crop);
    if (crop !== next.crop) next = { ...next, crop };
  } else if (next.type === "text") {
    const maskCrop = cleanCrop(next.maskCrop);
    if (maskCrop !== next.maskCrop) next = { ...next, maskCrop };
  }
  return next;
}

/**
 * A new pane from a template: elements first (each a copy with a new id, photos taken by slot number), then the
 * pane's own id. `photos` is indexed by slot number. Given the pane's true aspect, a grid template is laid out
 * for it and the photos entering their slots are framed on their faces.
 */
export function instantiateLayout(
  template: LayoutTemplate,
  side: PaneSide,
  photos: readonly (PhotoRef | null)[],
  newId: IdFactory,
  aspect?: number,
): Pane {
  const fitted = aspect === undefined ? template : layoutForAspect(template, aspect);
  const photoAt = (slot: number | null): string | null => (slot === null ? null : (photos[slot]?.id ?? null));
  const elements = fitted.elements.slice(0, MAX_PANE_ELEMENTS).map((source): Element => {
    // Nested records (crops, fields) are immutable values, so the copy may share them with the template.
    const element = cleanGeometry({ ...source, id: newId() });
    if (element.type === "photo") return { ...element, photoId: photoAt(element.slot) };
    if (element.type === "text" && element.maskSlot !== null) {
      return { ...element, maskPhotoId: photoAt(element.maskSlot) };
    }
    return element;
  });
  const pane: Pane = {
    id: newId(),
    side,
    layoutId: template.id,
    background: fitted.background,
    elements,
  };
  if (aspect === undefined) return pane;
  const entering = photos.filter((photo): photo is PhotoRef => photo !== null);
  return fitFacesInPane(pane, entering, aspect);
}

/**
 * The pane's photo ids by slot number, ascending: for each slot a photo element uses, the first such element
 * in stacking order decides; an empty slot gives null, an unused slot number no entry.
 */
export function photosBySlot(pane: Pane): (string | null)[] {
  const bySlot = new Map<number, string | null>();
  for (const element of pane.elements) {
    if (element.type === "photo" && !bySlot.has(element.slot)) bySlot.set(element.slot, element.photoId);
  }
  return [...bySlot.entries()].sort(([a], [b]) => a - b).map(([, photoId]) => photoId);
}
