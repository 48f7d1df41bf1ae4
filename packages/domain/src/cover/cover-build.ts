import type { Album, Pane, PhotoRef } from "../album/album-types";
import type { IdFactory } from "../edit/edit-types";
import type { BoxElement, Element, PhotoElement, TextElement } from "../elements/element-types";
import { baseDefaults } from "../elements/element-basics";
import { newPhoto } from "../factories/factories";
import { photoFitsFrame } from "../slot-match/slot-match";
import { photoRank } from "../smart-plan/photo-rank";
import { similarGroups } from "../smart-plan/similar-photos";
import { setAlbumVar, varsIn } from "../text-vars/text-vars";
import { DEFAULT_CROP } from "../elements/element-types";
import { coverGeometry, currentCoverBasis, DEFAULT_LEAF_MM, pctToMm, type CoverSizeSettings } from "./cover-geometry";
import {
  CENTRE_SUBJECT,
  chooseFaceCrop,
  wrapsSpine,
  facesOf,
  isLightColor,
  keepZone,
  mirrorTexts,
  scrimFor,
  spineScrim,
  textZones,
  type ScrimBox,
  type TextOnPhoto,
  type UnitRect,
} from "./cover-faces";
import { clampTextSize } from "./cover-reflow";
import type {
  CoverBasis,
  CoverBox,
  CoverGeometry,
  CoverItem,
  CoverPanel,
  CoverPhotoItem,
  CoverTemplate,
  CoverTextItem,
  MmRect,
} from "./cover-types";

/** Spine text is dropped on a spine thinner than this unless the item says otherwise. */
const DEFAULT_MIN_SPINE_MM = 5;
const DEFAULT_TEXT_LINE_HEIGHT = 1.2;
const SPINE_TEXT_MM = { min: 2, max: 9 };
/** Within this many percent of a panel's outer edge an item bleeds over the wrap. */
const BLEED_EDGE = 0.05;
const PANE_RELATIVE_MAX = 20;

export function coverTemplatePhotoCount(template: CoverTemplate): number {
  return new Set(template.items.flatMap((item) => (item.kind === "photo" ? [item.slot] : []))).size;
}

const clamp = (value: number, lo: number, hi: number) => (lo > hi ? (lo + hi) / 2 : Math.min(hi, Math.max(lo, value)));

function panelMm(panel: CoverPanel, geometry: CoverGeometry): MmRect {
  if (panel === "sheet") return { x: 0, y: 0, w: geometry.widthMm, h: geometry.heightMm };
  return pctToMm(geometry[panel], geometry);
}

/** An item's box on the sheet; with `bleed`, edges on a panel's outer edge reach the sheet's edge. */
function boxMm(panel: CoverPanel, box: CoverBox, geometry: CoverGeometry, bleed: boolean): MmRect {
  const p = panelMm(panel, geometry);
  let x0 = p.x + (box.x / 100) * p.w;
  let x1 = x0 + (box.w / 100) * p.w;
  let y0 = p.y + (box.y / 100) * p.h;
  let y1 = y0 + (box.h / 100) * p.h;
  if (bleed && panel !== "sheet") {
    if (box.y <= BLEED_EDGE) y0 = 0;
    if (box.y + box.h >= 100 - BLEED_EDGE) y1 = geometry.heightMm;
    if (panel === "back" && box.x <= BLEED_EDGE) x0 = 0;
    if (panel === "front" && box.x + box.w >= 100 - BLEED_EDGE) x1 = geometry.widthMm;
  }
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

/** The largest box of that height / width ratio centred in the rectangle. */
function contain(rect: MmRect, ratio: number): MmRect {
  const w = rect.h / rect.w > ratio ? rect.w : rect.h / ratio;
  const h = w * ratio;
  return { x: rect.x + (rect.w - w) / 2, y: rect.y + (rect.h - h) / 2, w, h };
}

const isRotated = (item: CoverItem) => (item.rotation ?? 0) % 360 !== 0;

function photoFrameMm(item: CoverPhotoItem, geometry: CoverGeometry, bleed: boolean): MmRect {
  if (item.ratio !== undefined) return contain(boxMm(item.panel, item.box, geometry, false), item.ratio);
  return boxMm(item.panel, item.box, geometry, bleed && !isRotated(item));
}

interface SlotFrame {
  readonly slot: number;
  readonly aspect: number;
  readonly area: number;
  readonly wraps: boolean;
}

function slotFrames(template: CoverTemplate, geometry: CoverGeometry): SlotFrame[] {
  const slots = new Map<number, SlotFrame>();
  for (const item of template.items) {
    if (item.kind !== "photo") continue;
    const known = slots.get(item.slot);
    if ((item.blur ?? 0) > 0) {
      if (!known) slots.set(item.slot, { slot: item.slot, aspect: 1, area: 0, wraps: false });
      continue;
    }
    const frame = photoFrameMm(item, geometry, false);
    const area = frame.w * frame.h;
    if (known && known.area >= area) continue;
    slots.set(item.slot, {
      slot: item.slot,
      aspect: frame.h > 0 ? frame.w / frame.h : 1,
      area,
      wraps: wrapsSpine(frame, geometry),
    });
  }
  return [...slots.values()];
}

/** Similar groups of a photo list; the template browser builds a hundred covers from the same list at once. */
const groupCache = new WeakMap<readonly PhotoRef[], ReadonlyMap<string, number>>();

function groupsOf(photos: readonly PhotoRef[]): ReadonlyMap<string, number> {
  const cached = groupCache.get(photos);
  if (cached) return cached;
  const groups = new Map<string, number>();
  similarGroups(photos).forEach((group, i) => group.forEach((photo) => groups.set(photo.id, i)));
  groupCache.set(photos, groups);
  return groups;
}

/**
 * A photo for every slot, largest frame first: kept photos, then the best-ranked, then album order; each slot
 * prefers a photo of a similar group not used yet, of a fitting orientation and, for a frame wrapped round the
 * spine, one with faces, relaxing these wishes one by one.
 */
export function pickPhotos(
  album: Album,
  template: CoverTemplate,
  basis: CoverBasis,
  keep: readonly string[] = [],
): Map<number, PhotoRef | null> {
  const geometry = coverGeometry(basis);
  const byId = new Map(album.photos.map((photo) => [photo.id, photo]));
  const pool: PhotoRef[] = [];
  const seen = new Set<string>();
  const add = (photo: PhotoRef | undefined) => {
    if (!photo || seen.has(photo.id)) return;
    seen.add(photo.id);
    pool.push(photo);
  };
  keep.forEach((id) => add(byId.get(id)));
  album.photos
    .map((photo, order) => ({ photo, rank: photoRank(photo), order }))
    .filter((entry) => entry.rank >= 2)
    .sort((a, b) => b.rank - a.rank || a.order - b.order)
    .forEach((entry) => add(entry.photo));
  album.photos.forEach(add);

  const groups = groupsOf(album.photos);
  const groupOf = (photo: PhotoRef) => {
    const group = groups.get(photo.id);
    return group === undefined ? `p:${photo.id}` : `g:${group}`;
  };
  const used = new Set<string>();
  const usedGroups = new Set<string>();
  const chosen = new Map<number, PhotoRef | null>();
  const frames = slotFrames(template, geometry).sort((a, b) => b.area - a.area || a.slot - b.slot);
  for (const frame of frames) {
    const fresh = (photo: PhotoRef) => !used.has(photo.id) && !usedGroups.has(groupOf(photo));
    const fits = (photo: PhotoRef) => photo.height > 0 && photoFitsFrame(photo.width / photo.height, frame.aspect);
    const faced = (photo: PhotoRef) => !frame.wraps || (photo.analysis?.faces?.length ?? 0) > 0;
    const wishes: ((photo: PhotoRef) => boolean)[] = [
      (photo) => fresh(photo) && fits(photo) && faced(photo),
      (photo) => fresh(photo) && fits(photo),
      fresh,
      (photo) => !used.has(photo.id),
    ];
    let winner: PhotoRef | null = null;
    for (const wish of wishes) {
      winner = pool.find(wish) ?? null;
      if (winner) break;
    }
    if (winner) {
      used.add(winner.id);
      usedGroups.add(groupOf(winner));
    }
    chosen.set(frame.slot, winner);
  }
  return chosen;
}

/** One element while the pane is built: positions and sizes in millimetres on the sheet. */
interface Built {
  element: Element;
  readonly item: CoverItem;
}

function textBuilt(
  item: CoverTextItem,
  id: string,
  geometry: CoverGeometry,
  short: number,
  safe: number,
): TextElement | null {
  const spine = geometry.spineMm;
  if (item.panel === "spine" && spine < (item.minSpineMm ?? DEFAULT_MIN_SPINE_MM)) return null;
  const size =
    item.panel === "spine"
      ? clamp((item.size / 100) * spine, SPINE_TEXT_MM.min, SPINE_TEXT_MM.max)
      : (item.size / 100) * short;
  const lineHeight = item.lineHeight ?? DEFAULT_TEXT_LINE_HEIGHT;
  const lines = item.lines ?? item.text.split("\n").length;
  const height = lines * size * lineHeight;
  const rotation = item.rotation ?? 0;
  const turned = Math.abs(rotation % 180) === 90;
  const panel = panelMm(item.panel, geometry);
  let width = (item.w / 100) * (turned ? panel.h : panel.w);
  let cx = panel.x + (item.cx / 100) * panel.w;
  let cy = panel.y + (item.cy / 100) * panel.h;
  if (turned) {
    width = Math.min(width, geometry.pageHeightMm - 2 * safe);
  } else if (item.panel !== "spine") {
    const spineMiddle = ((geometry.x.spineStart + geometry.x.spineEnd) / 200) * geometry.widthMm;
    const face = panelMm(cx < spineMiddle ? "back" : "front", geometry);
    width = Math.min(width, face.w - 2 * safe);
    cx = clamp(cx, face.x + safe + width / 2, face.x + face.w - safe - width / 2);
    cy = clamp(cy, face.y + safe + height / 2, face.y + face.h - safe - height / 2);
  }
  return {
    id,
    type: "text",
    x: cx - width / 2,
    y: cy - height / 2,
    w: width,
    h: height,
    ...baseDefaults(),
    rotation,
    opacity: item.opacity ?? 1,
    text: item.text,
    font: item.font,
    size,
    color: item.color,
    align: item.align ?? "center",
    italic: item.italic ?? false,
    weight: item.weight ?? 400,
    letterSpacing: item.letterSpacing ?? 0,
    lineHeight,
    vertical: false,
    maskSlot: null,
    maskPhotoId: null,
    maskCrop: DEFAULT_CROP,
    maskGrayscale: false,
    maskBrightness: 1,
    ...(item.caps === true ? { caps: true } : {}),
    ...(item.onPhoto !== undefined ? { shadow: true } : {}),
  };
}

function boxElement(id: string, rect: MmRect, fill: string, extra: Partial<BoxElement> = {}): BoxElement {
  return {
    id,
    type: "box",
    ...rect,
    ...baseDefaults(),
    fill,
    radius: 0,
    shadow: false,
    ...extra,
  };
}

function itemElements(
  item: CoverItem,
  newId: IdFactory,
  geometry: CoverGeometry,
  photos: ReadonlyMap<number, PhotoRef | null>,
  short: number,
  safe: number,
): Element[] {
  const rotation = item.rotation ?? 0;
  const look = { rotation, opacity: item.opacity ?? 1 };
  switch (item.kind) {
    case "photo": {
      const rect = photoFrameMm(item, geometry, true);
      const photo = photos.get(item.slot) ?? null;
      const element: PhotoElement = {
        ...newPhoto(newId(), photo?.id ?? null, rect.x, rect.y, rect.w, rect.h),
        ...look,
        slot: item.slot,
        shape: item.shape ?? "rect",
        border: ((item.border ?? 0) / 100) * short,
        blur: ((item.blur ?? 0) / 100) * short,
        polaroid: item.polaroid ?? false,
        shadow: item.shadow ?? false,
        grayscale: item.grayscale ?? false,
        brightness: item.brightness ?? 1,
      };
      return [element];
    }
    case "text": {
      const element = textBuilt(item, newId(), geometry, short, safe);
      return element ? [element] : [];
    }
    case "frame": {
      const p = panelMm(item.panel, geometry);
      const x0 = p.x + item.inset;
      const y0 = p.y + item.inset;
      const w = p.w - 2 * item.inset;
      const h = p.h - 2 * item.inset;
      const t = item.thickness;
      const edges: MmRect[] = [
        { x: x0, y: y0, w, h: t },
        { x: x0, y: y0 + h - t, w, h: t },
        { x: x0, y: y0, w: t, h },
        { x: x0 + w - t, y: y0, w: t, h },
      ];
      return edges.map((edge) => boxElement(newId(), edge, item.color, { opacity: look.opacity }));
    }
    case "box": {
      const hairline = item.hMm !== undefined || item.wMm !== undefined;
      let rect = boxMm(item.panel, item.box, geometry, !hairline && rotation % 360 === 0);
      if (item.hMm !== undefined) rect = { ...rect, y: rect.y + (rect.h - item.hMm) / 2, h: item.hMm };
      if (item.wMm !== undefined) rect = { ...rect, x: rect.x + (rect.w - item.wMm) / 2, w: item.wMm };
      const radius = item.radius === "circle" ? "circle" : ((item.radius ?? 0) / 100) * short;
      return [boxElement(newId(), rect, item.fill, { ...look, radius })];
    }
    case "typo": {
      const rect = contain(boxMm(item.panel, item.box, geometry, false), item.ratio);
      return [
        {
          id: newId(),
          type: "typo",
          ...rect,
          ...baseDefaults(),
          ...look,
          assetId: item.assetId,
          color: item.color,
          ratio: item.ratio,
        },
      ];
    }
    case "design": {
      const rect = contain(boxMm(item.panel, item.box, geometry, false), item.ratio);
      return [
        {
          id: newId(),
          type: "design",
          ...rect,
          ...baseDefaults(),
          ...look,
          designId: item.designId,
          fields: item.fields,
          color: item.color,
          accent: item.accent,
          ratio: item.ratio,
        },
      ];
    }
    default: {
      const never: never = item;
      return never;
    }
  }
}

const rectOf = (element: Element): MmRect => ({ x: element.x, y: element.y, w: element.w, h: element.h });

function scrimElement(scrim: ScrimBox, newId: IdFactory): BoxElement {
  return boxElement(newId(), scrim.rect, scrim.fill, {
    opacity: scrim.opacity,
    ...(scrim.solidEdge ? { solidEdge: scrim.solidEdge } : {}),
  });
}

/**
 * Frames the faces of every slot's main photo so they stay clear of the text on it (and, on a photo wrapped
 * round the spine, on the front cover), mirroring the text to the photo's other half when that frames better,
 * then lays scrims under text that sits on a photo.
 */
function placeFacesAndScrims(
  built: Built[],
  photos: ReadonlyMap<number, PhotoRef | null>,
  geometry: CoverGeometry,
  safe: number,
  newId: IdFactory,
): Built[] {
  const texts = () => built.filter((b) => b.element.type === "text");
  const mains = new Map<number, Built>();
  for (const b of built) {
    const e = b.element;
    if (e.type !== "photo" || e.photoId === null || e.rotation % 360 !== 0 || e.blur > 0) continue;
    const known = mains.get(e.slot);
    if (!known || known.element.w * known.element.h < e.w * e.h) mains.set(e.slot, b);
  }
  for (const [slot, main] of mains) {
    const photo = photos.get(slot);
    const element = main.element as PhotoElement;
    if (!photo || photo.height <= 0) continue;
    const frame = rectOf(element);
    const wraps = wrapsSpine(frame, geometry);
    const found = facesOf(photo.analysis?.faces);
    const faces: UnitRect[] = found.length > 0 ? found : wraps ? [CENTRE_SUBJECT] : [];
    if (faces.length === 0) continue;
    const keep = keepZone(frame, geometry, safe);
    const zoom = wraps ? 2 : 1.5;
    const aspect = photo.width / photo.height;
    const solve = (zones: UnitRect[]) =>
      chooseFaceCrop(aspect, frame.w / frame.h, faces, element.crop, keep, zones, zoom);
    const turned = (e: Element) => ({ ...rectOf(e), rotation: e.rotation });
    let result = solve(
      textZones(
        texts().map((b) => turned(b.element)),
        frame,
      ),
    );
    const onIt = texts().filter(
      (b) => b.item.kind === "text" && b.item.onPhoto === slot && b.element.rotation % 360 === 0,
    );
    if (result && !result.clear && onIt.length > 0) {
      const mirrored = mirrorTexts(
        onIt.map((b) => turned(b.element)),
        frame,
        geometry,
        safe,
      );
      const others = texts().filter((b) => !onIt.includes(b));
      const second = solve(textZones([...others.map((b) => turned(b.element)), ...mirrored], frame));
      if (second && (second.clear || second.cost < result.cost)) {
        onIt.forEach((b, i) => (b.element = { ...b.element, y: mirrored[i]!.y }));
        result = second;
      }
    }
    if (result) main.element = { ...element, crop: result.crop };
  }
  const out = [...built];
  for (const [slot, main] of mains) {
    const onIt = texts().filter((b) => b.item.kind === "text" && b.item.onPhoto === slot);
    if (onIt.length === 0) continue;
    const frame = rectOf(main.element);
    const spineTexts = onIt.filter((b) => b.element.rotation % 360 !== 0);
    const above: Built[] = [];
    if (spineTexts.length > 0 && wrapsSpine(frame, geometry)) {
      const light = spineTexts.every((b) => isLightColor((b.element as TextElement).color));
      for (const scrim of spineScrim(frame, geometry, light)) {
        above.push({ element: scrimElement(scrim, newId), item: main.item });
      }
    }
    const flat: TextOnPhoto[] = onIt.map((b) => ({
      ...rectOf(b.element),
      rotation: b.element.rotation,
      color: (b.element as TextElement).color,
    }));
    const scrim = scrimFor(flat, frame, geometry);
    if (scrim) above.unshift({ element: scrimElement(scrim, newId), item: main.item });
    out.splice(out.indexOf(main) + 1, 0, ...above);
  }
  return out;
}

/** From millimetres on the sheet to percent of it; sizes measured across go by the sheet width. */
function toPercent(element: Element, geometry: CoverGeometry): Element {
  const W = geometry.widthMm;
  const H = geometry.heightMm;
  const base = {
    ...element,
    x: (element.x / W) * 100,
    y: (element.y / H) * 100,
    w: (element.w / W) * 100,
    h: (element.h / H) * 100,
  };
  const across = (mm: number) => Math.min(PANE_RELATIVE_MAX, (mm / W) * 100);
  switch (base.type) {
    case "text":
      return { ...base, size: clampTextSize((base.size / W) * 100) };
    case "photo":
      return { ...base, border: across(base.border), blur: across(base.blur) };
    case "box":
      return base.radius === "circle" ? base : { ...base, radius: (base.radius / W) * 100 };
    default:
      return base;
  }
}

/** The cover pane of a template for a sheet of that size; photos in `keep` are preferred, in that order. */
export function buildCoverPane(
  album: Album,
  template: CoverTemplate,
  basis: CoverBasis,
  newId: IdFactory,
  keep: readonly string[] = [],
): Pane {
  const geometry = coverGeometry(basis);
  const short = Math.min(basis.pageWidthMm, basis.pageHeightMm);
  const safe = album.spec.safeMm;
  const photos = pickPhotos(album, template, basis, keep);
  const paneId = newId();
  const built: Built[] = template.items.flatMap((item) =>
    itemElements(item, newId, geometry, photos, short, safe).map((element) => ({ element, item })),
  );
  const placed = placeFacesAndScrims(built, photos, geometry, safe, newId);
  return {
    id: paneId,
    side: "full",
    layoutId: null,
    background: template.background,
    elements: placed.map((b) => toPercent(b.element, geometry)),
  };
}

/** Photos now on the cover, largest frame first; blurred copies are texture, not a choice. */
function photosOnCover(album: Album): string[] {
  const frames = (album.cover?.spread.panes ?? [])
    .flatMap((pane) => pane.elements)
    .filter((e): e is PhotoElement => e.type === "photo" && e.photoId !== null && !(e.blur > 0))
    .map((e, order) => ({ id: e.photoId!, area: e.w * e.h, order }))
    .sort((a, b) => b.area - a.area || a.order - b.order);
  return [...new Set(frames.map((frame) => frame.id))];
}

function templateVars(template: CoverTemplate, album: Album): Set<string> {
  const keys = new Set<string>();
  for (const item of template.items) {
    const texts = item.kind === "text" ? [item.text] : item.kind === "design" ? Object.values(item.fields) : [];
    for (const text of texts) for (const key of varsIn(text, album.vars)) keys.add(key);
  }
  return keys;
}

/**
 * The album with the template as its cover: a printed photo cover keeping the cover's size settings and the
 * photos on it; variables the template uses are filled only where the album leaves them blank.
 */
export function applyCoverTemplate(
  album: Album,
  template: CoverTemplate,
  newId: IdFactory,
  defaults: Readonly<Record<string, string>> = {},
): Album {
  const old = album.cover;
  const settings: CoverSizeSettings = old
    ? {
        leafThicknessMm: old.leafThicknessMm,
        wrapMm: old.wrapMm,
        ...(old.spineMm !== undefined ? { spineMm: old.spineMm } : {}),
      }
    : { leafThicknessMm: DEFAULT_LEAF_MM[album.spec.binding], wrapMm: 0 };
  const basis = currentCoverBasis(album, settings);
  const pane = buildCoverPane(album, template, basis, newId, photosOnCover(album));
  const spreadId = old?.spread.id ?? newId();
  let next: Album = {
    ...album,
    cover: {
      kind: "photo",
      spread: { id: spreadId, panes: [pane] },
      ...settings,
      basis,
      templateId: template.id,
    },
  };
  const used = templateVars(template, album);
  const fills: Record<string, string> = { albumTitle: album.name, ...defaults };
  for (const [key, value] of Object.entries(fills)) {
    if (!used.has(key) || (next.vars?.[key] ?? "").trim() !== "") continue;
    next = setAlbumVar(next, key, value);
  }
  return next;
}
