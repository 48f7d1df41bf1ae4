import type { FaceBox, Pane, PhotoRef } from "../album/album-types";
import type { Crop, PhotoElement } from "../elements/element-types";
import { slotAspect } from "./slot-shape";

/** Half width of the fold zone, percent of the spread width. */
export const FOLD_HALF = 1.5;

/** Room around the face group as fractions of the face size, from generous to the bare faces. */
const ROOMS = [
  { top: 0.6, bottom: 0.3, sides: 0.2 },
  { top: 0.4, bottom: 0.1, sides: 0.1 },
  { top: 0.2, bottom: 0, sides: 0.05 },
  { top: 0, bottom: 0, sides: 0 },
] as const;

/** Where the face group's centre goes in the window: centred across, a little above the middle. */
const TARGET_X = 0.5;
const TARGET_Y = 0.4;
/** Faces smaller than this share of the largest are far away and may sit on the fold. */
const MAIN_FACE_SHARE = 0.25;
/** Room kept between a face and the fold, fraction of the face width. */
const FOLD_FACE_MARGIN = 0.1;
const FIT_TOLERANCE = 1e-9;
const OVERFLOW_MIN = 1e-6;

/** The fold inside a slot, as fractions of the slot's width. */
export interface SpineSpan {
  readonly at: number;
  readonly half: number;
}

/** The visible part of the photo in fractions of its width and height. */
export interface VisibleWindow {
  readonly u0: number;
  readonly v0: number;
  readonly sx: number;
  readonly sy: number;
}

interface Span {
  readonly a: number;
  readonly b: number;
}

const round3 = (value: number) => Math.round(value * 1000) / 1000;
const clamp = (value: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, value));
const area = (face: FaceBox) => face.w * face.h;

function windowSize(photoAspect: number, frameAspect: number, zoom: number): { sx: number; sy: number } {
  const k = Math.max(frameAspect / photoAspect, 1) * Math.max(1, zoom);
  return { sx: Math.min(1, frameAspect / (photoAspect * k)), sy: Math.min(1, 1 / k) };
}

export function visibleWindow(photoAspect: number, frameAspect: number, crop: Crop): VisibleWindow {
  if (!(photoAspect > 0) || !(frameAspect > 0)) return { u0: 0, v0: 0, sx: 1, sy: 1 };
  const { sx, sy } = windowSize(photoAspect, frameAspect, crop.zoom);
  return { u0: ((1 - sx) * crop.x) / 100, v0: ((1 - sy) * crop.y) / 100, sx, sy };
}

function union(faces: readonly FaceBox[]): { x: Span; y: Span } {
  return {
    x: { a: Math.min(...faces.map((f) => f.x)), b: Math.max(...faces.map((f) => f.x + f.w)) },
    y: { a: Math.min(...faces.map((f) => f.y)), b: Math.max(...faces.map((f) => f.y + f.h)) },
  };
}

const fits = (span: Span, size: number) => span.b - span.a <= size + FIT_TOLERANCE;

/**
 * The window's start on one axis: the most generous room that fits is kept in view, moving the base as little
 * as needed; a group that does not fit keeps its start (top or left) visible. Vertically, when only the bare
 * faces fit, the spare height goes above the heads.
 */
function chooseStart(
  size: number,
  core: Span,
  rooms: readonly Span[],
  base: number,
  target: number,
  vertical: boolean,
): number {
  const span = 1 - size;
  const level = rooms.findIndex((room) => fits(room, size));
  const keep = level < 0 ? core : rooms[level]!;
  const lo = Math.max(0, keep.b - size);
  const hi = Math.min(span, keep.a);
  if (lo > hi) return clamp(keep.a, 0, span);
  if (vertical && (level < 0 || level === rooms.length - 1)) return lo;
  if (base >= lo && base <= hi) return base;
  return clamp((core.a + core.b) / 2 - target * size, lo, hi);
}

/**
 * Moves the window as little as possible so that the whole face group lies on one side of the fold; a start
 * that cannot show the whole group on either side is kept. `round` is the way the stored crop may be rounded
 * without pulling the group back onto the fold: a group placed just left of it needs a window no further left.
 */
function clearFold(
  start: number,
  sx: number,
  core: Span,
  widest: number,
  spine: SpineSpan,
): { start: number; round: (value: number) => number } {
  const span = 1 - sx;
  const m = spine.half + (FOLD_FACE_MARGIN * widest) / sx;
  const left = (core.a - start) / sx;
  const right = (core.b - start) / sx;
  const kept = { start, round: Math.round };
  if (right <= spine.at - m || left >= spine.at + m) return kept;
  const candidates = [
    { start: core.b - (spine.at - m) * sx, round: Math.ceil },
    { start: core.a - (spine.at + m) * sx, round: Math.floor },
  ].filter(
    ({ start: s }) =>
      s >= -FIT_TOLERANCE &&
      s <= span + FIT_TOLERANCE &&
      s <= core.a + FIT_TOLERANCE &&
      s + sx >= core.b - FIT_TOLERANCE,
  );
  if (candidates.length === 0) return kept;
  return candidates.reduce((best, c) => (Math.abs(c.start - start) < Math.abs(best.start - start) ? c : best));
}

/**
 * The crop point {x, y} that frames the faces in a slot, or null without faces. A base that already shows the
 * faces with room is kept; the fold of a two-page slot never runs through the face group when avoidable.
 */
export function faceCrop(
  photoAspect: number,
  frameAspect: number,
  zoom: number,
  faces: readonly FaceBox[],
  base: { readonly x: number; readonly y: number },
  spine?: SpineSpan,
): { x: number; y: number } | null {
  if (faces.length === 0 || !(photoAspect > 0) || !(frameAspect > 0)) return null;
  const { sx, sy } = windowSize(photoAspect, frameAspect, zoom);
  const sorted = [...faces].sort((a, b) => area(b) - area(a));
  let kept = sorted;
  const all = union(sorted);
  if (!fits(all.x, sx) || !fits(all.y, sy)) {
    kept = [sorted[0]!];
    for (const face of sorted.slice(1)) {
      const next = union([...kept, face]);
      if (fits(next.x, sx) && fits(next.y, sy)) kept = [...kept, face];
    }
  }
  const core = union(kept);
  const largest = kept[0]!;
  const rooms = ROOMS.map((room) => ({
    x: { a: Math.max(0, core.x.a - room.sides * largest.w), b: Math.min(1, core.x.b + room.sides * largest.w) },
    y: { a: Math.max(0, core.y.a - room.top * largest.h), b: Math.min(1, core.y.b + room.bottom * largest.h) },
  }));

  let x = base.x;
  let y = base.y;
  const spanX = 1 - sx;
  if (spanX > OVERFLOW_MIN) {
    const start = chooseStart(
      sx,
      core.x,
      rooms.map((r) => r.x),
      (base.x / 100) * spanX,
      TARGET_X,
      false,
    );
    const placed = spine
      ? clearFold(start, sx, core.x, Math.max(...kept.map((f) => f.w)), spine)
      : { start, round: Math.round };
    x = clamp(placed.round((placed.start / spanX) * 100_000) / 1000, 0, 100);
  }
  const spanY = 1 - sy;
  if (spanY > OVERFLOW_MIN) {
    const start = chooseStart(
      sy,
      core.y,
      rooms.map((r) => r.y),
      (base.y / 100) * spanY,
      TARGET_Y,
      true,
    );
    y = round3((start / spanY) * 100);
  }
  return { x, y };
}

/** The fold within a photo slot of a whole-spread pane, when the slot covers it with room to spare. */
export function spineInFrame(pane: Pick<Pane, "side">, element: PhotoElement): SpineSpan | null {
  if (pane.side !== "full" || element.rotation !== 0 || !(element.w > 0)) return null;
  if (!(element.x < 50 - FOLD_HALF && element.x + element.w > 50 + FOLD_HALF)) return null;
  return { at: (50 - element.x) / element.w, half: FOLD_HALF / element.w };
}

const hasFaces = (photo: PhotoRef | undefined): photo is PhotoRef & { analysis: { faces: readonly FaceBox[] } } =>
  (photo?.analysis?.faces?.length ?? 0) > 0;

/** The slot's crop framed on the photo's faces, keeping the base zoom; null without the photo or its faces. */
export function faceCropFor(
  element: PhotoElement,
  photo: PhotoRef | undefined,
  pane: Pick<Pane, "side">,
  paneAspect: number,
  base: Crop = element.crop,
): Crop | null {
  if (!hasFaces(photo)) return null;
  const point = faceCrop(
    photo.width / photo.height,
    slotAspect(element, paneAspect),
    base.zoom,
    photo.analysis.faces,
    base,
    spineInFrame(pane, element) ?? undefined,
  );
  return point ? { x: point.x, y: point.y, zoom: base.zoom } : null;
}

/**
 * Whether a main face of the photo, once face-cropped from the base, lies on the fold of a two-page slot
 * (with a tenth of its width to spare on each side).
 */
export function facesOnFold(
  element: PhotoElement,
  photo: PhotoRef,
  pane: Pick<Pane, "side">,
  paneAspect: number,
  base: Crop = element.crop,
): boolean {
  const spine = spineInFrame(pane, element);
  if (!spine || !hasFaces(photo)) return false;
  const crop = faceCropFor(element, photo, pane, paneAspect, base) ?? base;
  const view = visibleWindow(photo.width / photo.height, slotAspect(element, paneAspect), crop);
  const faces = photo.analysis.faces;
  const largest = Math.max(...faces.map(area));
  return faces.some((face) => {
    if (area(face) < MAIN_FACE_SHARE * largest) return false;
    const visible =
      face.x < view.u0 + view.sx &&
      face.x + face.w > view.u0 &&
      face.y < view.v0 + view.sy &&
      face.y + face.h > view.v0;
    if (!visible) return false;
    const from = (face.x - FOLD_FACE_MARGIN * face.w - view.u0) / view.sx;
    const to = (face.x + face.w + FOLD_FACE_MARGIN * face.w - view.u0) / view.sx;
    return from < spine.at + spine.half && to > spine.at - spine.half;
  });
}

/**
 * Every unblurred photo slot of the pane that shows one of the given photos gets its face crop (a blurred copy is
 * background texture: centring it on a face would pull a blurred face into the middle). The same pane comes back
 * when nothing changes.
 */
export function fitFacesInPane(pane: Pane, photos: readonly PhotoRef[], paneAspect: number): Pane {
  const withFaces = new Map(photos.filter(hasFaces).map((photo) => [photo.id, photo]));
  if (withFaces.size === 0) return pane;
  let changed = false;
  const elements = pane.elements.map((element) => {
    if (element.type !== "photo" || element.photoId === null || element.blur > 0) return element;
    const crop = faceCropFor(element, withFaces.get(element.photoId), pane, paneAspect);
    if (!crop || (crop.x === element.crop.x && crop.y === element.crop.y)) return element;
    changed = true;
    return { ...element, crop };
  });
  return changed ? { ...pane, elements } : pane;
}
