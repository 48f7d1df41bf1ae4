import type { FaceBox } from "../album/album-types";
import type { Crop, SolidEdge } from "../elements/element-types";
import { hexToRgb } from "../palette/color-math";
import { pctToMm } from "./cover-geometry";
import type { CoverGeometry, MmRect } from "./cover-types";

/**
 * Faces and scrims of a built cover. Sheet positions are millimetres; "frame coordinates" run from 0 to 1 across
 * a photo frame, "photo coordinates" across the photo itself.
 */

export interface UnitRect {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/** A rectangle on the sheet with its rotation around its centre (degrees). */
export interface TurnedRect extends MmRect {
  readonly rotation: number;
}

/** Where a wrapped photo's subject usually is when the photo was never analysed. */
export const CENTRE_SUBJECT: UnitRect = Object.freeze({ x: 0.45, y: 0.36, w: 0.1, h: 0.28 });

export interface FaceCropChoice {
  readonly crop: Crop;
  /** Every face fits the keep zone and stays clear of the avoid zones. */
  readonly clear: boolean;
  readonly cost: number;
}

export interface ScrimBox {
  readonly rect: MmRect;
  readonly fill: string;
  readonly opacity: number;
  /** Solid at this edge, fading towards the other; none is solid throughout. */
  readonly solidEdge?: SolidEdge;
}

const ZOOMS = [1, 1.15, 1.3, 1.5, 1.75, 2];
const STEPS = 24;
/** Only the subjects matter: faces far smaller than the largest are passers-by. */
const MIN_FACE_SHARE = 0.25;
const SPINE_CLEARANCE_MM = 4;
const SPINE_FADE_MM = 6;
const ZONE_PAD = 0.02;

const clamp = (value: number, lo: number, hi: number) => (lo > hi ? (lo + hi) / 2 : Math.min(hi, Math.max(lo, value)));

function overlapArea(a: UnitRect, b: UnitRect): number {
  const w = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
  const h = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

/** Room around a face for hair above, chin below and ears, clipped to the photo. */
function faceRoom(face: UnitRect): UnitRect {
  const x0 = Math.max(0, face.x - 0.12 * face.w);
  const x1 = Math.min(1, face.x + 1.12 * face.w);
  const y0 = Math.max(0, face.y - 0.45 * face.h);
  const y1 = Math.min(1, face.y + 1.15 * face.h);
  return { x: x0, y: y0, w: Math.max(0, x1 - x0), h: Math.max(0, y1 - y0) };
}

/**
 * The crop that keeps the faces inside the keep zone and off the avoid zones, near the zone's upper-middle and
 * close to the current crop, zooming in only when that pays; none without faces.
 */
export function chooseFaceCrop(
  photoAspect: number,
  frameAspect: number,
  faces: readonly UnitRect[],
  crop: Crop,
  keep: UnitRect,
  avoid: readonly UnitRect[] = [],
  maxZoom = 1.5,
): FaceCropChoice | null {
  if (faces.length === 0 || !(photoAspect > 0) || !(frameAspect > 0)) return null;
  const largest = Math.max(...faces.map((face) => face.w * face.h));
  const rooms = faces.filter((face) => face.w * face.h >= MIN_FACE_SHARE * largest).map(faceRoom);
  const target = { x: keep.x + keep.w / 2, y: keep.y + 0.42 * keep.h };
  let best: FaceCropChoice | null = null;
  for (const z of ZOOMS) {
    if (z > maxZoom + 1e-9) break;
    const k = Math.max(frameAspect / photoAspect, 1) * z;
    const sx = Math.min(1, frameAspect / (photoAspect * k));
    const sy = Math.min(1, 1 / k);
    const spanX = 1 - sx;
    const spanY = 1 - sy;
    const xs = spanX < 1e-6 ? [crop.x / 100] : positions();
    const ys = spanY < 1e-6 ? [crop.y / 100] : positions();
    for (const tx of xs) {
      for (const ty of ys) {
        const u0 = tx * spanX;
        const v0 = ty * spanY;
        let outside = 0;
        let overlap = 0;
        let mx = 0;
        let my = 0;
        for (const room of rooms) {
          const r = { x: (room.x - u0) / sx, y: (room.y - v0) / sy, w: room.w / sx, h: room.h / sy };
          const area = Math.max(1e-12, r.w * r.h);
          outside += 1 - overlapArea(r, keep) / area;
          for (const zone of avoid) overlap += overlapArea(r, zone) / area;
          mx += r.x + r.w / 2;
          my += r.y + r.h / 2;
        }
        mx /= rooms.length;
        my /= rooms.length;
        const dist = Math.hypot(mx - target.x, my - target.y);
        const moved = Math.abs(100 * tx - crop.x) / 100 + Math.abs(100 * ty - crop.y) / 100;
        const cost = 100 * outside + 80 * overlap + 4 * (z - 1) + 0.8 * dist + 0.6 * moved;
        if (!best || cost < best.cost) {
          best = {
            crop: { x: Math.round(tx * 1000) / 10, y: Math.round(ty * 1000) / 10, zoom: z },
            clear: outside < 0.02 && overlap < 0.02,
            cost,
          };
        }
      }
    }
  }
  return best;
}

function positions(): number[] {
  return Array.from({ length: STEPS + 1 }, (_, i) => i / STEPS);
}

function geometryMm(geometry: CoverGeometry) {
  const spine = pctToMm(geometry.spine, geometry);
  return {
    spineStart: spine.x,
    spineEnd: spine.x + spine.w,
    foldTop: spine.y,
    foldBottom: spine.y + spine.h,
    front: pctToMm(geometry.front, geometry),
    back: pctToMm(geometry.back, geometry),
  };
}

export function wrapsSpine(frame: MmRect, geometry: CoverGeometry): boolean {
  const { spineStart, spineEnd } = geometryMm(geometry);
  return frame.x < spineStart && frame.x + frame.w > spineEnd;
}

/**
 * Where faces must stay, in frame coordinates: the whole frame, or for a photo wrapped round the spine the front
 * cover inset by the safe margin and kept a little further off the spine.
 */
export function keepZone(frame: MmRect, geometry: CoverGeometry, safeMm: number): UnitRect {
  if (!wrapsSpine(frame, geometry)) return { x: 0, y: 0, w: 1, h: 1 };
  const { front } = geometryMm(geometry);
  const x0 = front.x + safeMm + SPINE_CLEARANCE_MM;
  const x1 = front.x + front.w - safeMm;
  const y0 = front.y + safeMm;
  const y1 = front.y + front.h - safeMm;
  return {
    x: (x0 - frame.x) / frame.w,
    y: (y0 - frame.y) / frame.h,
    w: Math.max(0, x1 - x0) / frame.w,
    h: Math.max(0, y1 - y0) / frame.h,
  };
}

/** The axis-aligned bounds of a turned rectangle. */
export function boundsOf(rect: TurnedRect): MmRect {
  const r = (rect.rotation * Math.PI) / 180;
  const cos = Math.abs(Math.cos(r));
  const sin = Math.abs(Math.sin(r));
  const w = rect.w * cos + rect.h * sin;
  const h = rect.w * sin + rect.h * cos;
  const cx = rect.x + rect.w / 2;
  const cy = rect.y + rect.h / 2;
  return { x: cx - w / 2, y: cy - h / 2, w, h };
}

/** Texts as zones to keep faces off, in frame coordinates; only zones touching the frame count. */
export function textZones(texts: readonly TurnedRect[], frame: MmRect): UnitRect[] {
  const zones: UnitRect[] = [];
  for (const text of texts) {
    const b = boundsOf(text);
    const zone = {
      x: (b.x - frame.x) / frame.w - ZONE_PAD,
      y: (b.y - frame.y) / frame.h - ZONE_PAD,
      w: b.w / frame.w + 2 * ZONE_PAD,
      h: b.h / frame.h + 2 * ZONE_PAD,
    };
    if (overlapArea(zone, { x: 0, y: 0, w: 1, h: 1 }) > 0) zones.push(zone);
  }
  return zones;
}

/** Light ink: relative luminance above a half; a value that is not #RRGGBB only as "#fff" or "white". */
export function isLightColor(color: string): boolean {
  const rgb = /^#[0-9a-fA-F]{6}$/.test(color) ? hexToRgb(color) : undefined;
  if (!rgb) return color.toLowerCase() === "#fff" || color.toLowerCase() === "white";
  return (0.2126 * rgb.r + 0.7152 * rgb.g + 0.0722 * rgb.b) / 255 > 0.5;
}

export interface TextOnPhoto extends TurnedRect {
  readonly color: string;
}

/**
 * A graded scrim behind the unrotated texts on a photo, over the part of the photo on their face, solid at the
 * photo's nearer edge: dark under light ink, light under dark ink.
 */
export function scrimFor(texts: readonly TextOnPhoto[], photo: MmRect, geometry: CoverGeometry): ScrimBox | null {
  const flat = texts.filter((text) => text.rotation % 360 === 0);
  if (flat.length === 0) return null;
  const { spineStart, spineEnd } = geometryMm(geometry);
  const y0 = Math.min(...flat.map((t) => t.y));
  const y1 = Math.max(...flat.map((t) => t.y + t.h));
  const cx = flat.reduce((sum, t) => sum + t.x + t.w / 2, 0) / flat.length;
  const onBack = cx < (spineStart + spineEnd) / 2;
  const left = onBack ? photo.x : Math.max(photo.x, spineEnd);
  const right = onBack ? Math.min(photo.x + photo.w, spineStart) : photo.x + photo.w;
  const pad = Math.max(0.7 * (y1 - y0), 0.06 * photo.h);
  const upper = (y0 + y1) / 2 < photo.y + photo.h / 2;
  const top = upper ? photo.y : Math.max(photo.y, y0 - pad);
  const bottom = upper ? Math.min(photo.y + photo.h, y1 + pad) : photo.y + photo.h;
  if (right <= left || bottom <= top) return null;
  const light = flat.every((t) => isLightColor(t.color));
  return {
    rect: { x: left, y: top, w: right - left, h: bottom - top },
    fill: light ? "#000000" : "#FFFFFF",
    opacity: light ? 0.46 : 0.55,
    solidEdge: upper ? "top" : "bottom",
  };
}

/** Shade behind spine text on a photo wrapped round the spine: the spine solid, fading out on both sides. */
export function spineScrim(photo: MmRect, geometry: CoverGeometry, lightText: boolean): ScrimBox[] {
  const { spineStart, spineEnd } = geometryMm(geometry);
  const fill = lightText ? "#000000" : "#FFFFFF";
  const opacity = lightText ? 0.42 : 0.5;
  const bands: [number, number, SolidEdge | undefined][] = [
    [spineStart - SPINE_FADE_MM, spineStart, "right"],
    [spineStart, spineEnd, undefined],
    [spineEnd, spineEnd + SPINE_FADE_MM, "left"],
  ];
  const boxes: ScrimBox[] = [];
  for (const [a, b, solidEdge] of bands) {
    const left = Math.max(a, photo.x);
    const right = Math.min(b, photo.x + photo.w);
    if (right - left <= 0) continue;
    const rect = { x: left, y: 0, w: right - left, h: geometry.heightMm };
    boxes.push(solidEdge ? { rect, fill, opacity, solidEdge } : { rect, fill, opacity });
  }
  return boxes;
}

/**
 * The block of texts moved to the other half of the photo, as far from its other edge as it was from the near
 * one, without leaving the folds' safe area; the line order stays.
 */
export function mirrorTexts<T extends TurnedRect>(
  texts: readonly T[],
  photo: MmRect,
  geometry: CoverGeometry,
  safeMm: number,
): T[] {
  if (texts.length === 0) return [];
  const { foldTop, foldBottom } = geometryMm(geometry);
  const bounds = texts.map(boundsOf);
  const y0 = Math.min(...bounds.map((b) => b.y));
  const y1 = Math.max(...bounds.map((b) => b.y + b.h));
  const shift = clamp(2 * photo.y + photo.h - y1 - y0, foldTop + safeMm - y0, foldBottom - safeMm - y1);
  return texts.map((text) => ({ ...text, y: text.y + shift }));
}

/** Faces as the crop solver reads them. */
export function facesOf(faces: readonly FaceBox[] | undefined): UnitRect[] {
  return (faces ?? []).map(({ x, y, w, h }) => ({ x, y, w, h }));
}
