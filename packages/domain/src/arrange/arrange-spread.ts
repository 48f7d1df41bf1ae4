import { MAX_PANE_ELEMENTS } from "../album/album-limits";
import { photoById } from "../album/album-queries";
import type { Album, AlbumSpec, Binding, Pane, PaneSide, PhotoRef, Spread } from "../album/album-types";
import type { Element } from "../elements/element-types";
import type { IdFactory } from "../edit/edit-types";
import { mapSpreads } from "../edit/map-panes";
import { knownAspect } from "../face-crop/slot-shape";
import { layoutForAspect } from "../grid/resolve-grid";
import { photosBySlot } from "../layout/instantiate-layout";
import { orientationOf } from "../layout/orientation";
import type { LayoutTemplate } from "../layout/layout-types";
import { buildPanes } from "../smart-plan/plan-chunks";
import type { SpreadOption } from "../smart-plan/plan-context";
import { compareNames } from "../smart-plan/time-order";
import { matchSpread } from "../slot-match/slot-match";
import { rescalePaneRelative } from "../style-copy/style-copy";

export interface ArrangeOptions {
  /** Width / height of ONE page. */
  readonly pageAspect: number;
  /** With "sheet" every page prints alone, so no photo may cross the fold. */
  readonly binding: Binding;
  /** Ranked first, such as "Chỉ ảnh"; other categories remain usable. */
  readonly preferredCategory?: string;
}

export interface Arrangement extends SpreadOption {
  /** Template ids joined by "+". */
  readonly key: string;
  /** Lower is better. */
  readonly score: number;
  readonly misfit: number;
}

export interface ArrangeResult {
  readonly album: Album;
  /** Photos laid out; fewer than given when they exceed what one spread holds. */
  readonly used: number;
}

export interface CycleResult {
  readonly album: Album;
  /** 1-based position of the new arrangement; 0 when nothing changed. */
  readonly index: number;
  readonly total: number;
}

/** At most this many of the best arrangements take part in cycling. */
export const MAX_CYCLE = 40;

const FOLD_CLEAR = 0.5;
const OTHER_CATEGORY_COST = 0.6;
const UNEVEN_MARGIN = 0.03;

/** It has photo slots and nothing but unblurred photos. */
export function isPhotoOnly(template: LayoutTemplate): boolean {
  return template.photoCount > 0 && template.elements.every((e) => e.type === "photo" && e.blur === 0);
}

/** A two-page template that, laid out for the spread, puts a photo across the fold. */
export function crossesSpine(template: LayoutTemplate, spreadAspect: number): boolean {
  if (template.kind !== "spread") return false;
  return layoutForAspect(template, spreadAspect).elements.some(
    (e) => e.type === "photo" && e.x < 50 - FOLD_CLEAR && e.x + e.w > 50 + FOLD_CLEAR,
  );
}

/** The templates an album's binding can print: all when flat, none with a photo across the fold on sheets. */
export function layoutsForBinding(templates: readonly LayoutTemplate[], spec: AlbumSpec): readonly LayoutTemplate[] {
  if (spec.binding === "flat") return templates;
  const spreadAspect = (2 * spec.pageWidthMm) / spec.pageHeightMm;
  return templates.filter((template) => !crossesSpine(template, spreadAspect));
}

export function maxSpreadPhotos(templates: readonly LayoutTemplate[]): number {
  let page = 0;
  let spread = 0;
  for (const t of templates) {
    if (t.kind === "page") page = Math.max(page, t.photoCount);
    else spread = Math.max(spread, t.photoCount);
  }
  return Math.max(0, 2 * page, spread);
}

const marginX = (template: LayoutTemplate) =>
  template.grid ? (typeof template.grid.margin === "number" ? template.grid.margin : template.grid.margin.x) : null;

/** Every way to lay out exactly these photos on one spread, best first; the same input gives the same order. */
export function arrangementsFor(
  photos: readonly PhotoRef[],
  templates: readonly LayoutTemplate[],
  options: ArrangeOptions,
): Arrangement[] {
  const n = photos.length;
  if (n === 0) return [];
  const spreadAspect = options.pageAspect * 2;
  const candidates: LayoutTemplate[][] = [];
  for (const t of templates) {
    if (t.kind !== "spread" || t.photoCount !== n) continue;
    if (options.binding === "sheet" && crossesSpine(t, spreadAspect)) continue;
    candidates.push([t]);
  }
  const pages = templates.filter((t) => t.kind === "page");
  for (const a of pages) for (const b of pages) if (a.photoCount + b.photoCount === n) candidates.push([a, b]);

  const resolved = new Map<LayoutTemplate, LayoutTemplate>();
  const resolve = (t: LayoutTemplate, aspect: number) => {
    let laidOut = resolved.get(t);
    if (!laidOut) {
      laidOut = layoutForAspect(t, aspect);
      resolved.set(t, laidOut);
    }
    return laidOut;
  };

  const arrangements = candidates.map((list): Arrangement => {
    const pair = list.length === 2;
    const laidOut = list.map((t) => resolve(t, pair ? options.pageAspect : spreadAspect));
    const match = matchSpread(laidOut, photos, options.pageAspect);
    let mismatch = 0;
    match.photos.forEach((slots, at) =>
      slots.forEach((photo, slot) => {
        if (!photo) return;
        const declared = laidOut[at]!.slotOrientation[slot] ?? "square";
        const own = orientationOf(photo.width, photo.height);
        if (declared !== own) mismatch += declared === "square" || own === "square" ? 0.5 : 1;
      }),
    );
    const onPage = (at: number) => match.photos[at]!.filter((photo) => photo !== null).length;
    const balance = pair ? 0.35 * Math.abs(onPage(0) - onPage(1)) : 0;
    const category = options.preferredCategory
      ? list.reduce((sum, t) => sum + (t.category === options.preferredCategory ? 0 : OTHER_CATEGORY_COST), 0) /
        list.length
      : 0;
    const same = pair && list[0]!.id === list[1]!.id ? 0.1 : 0;
    const [left = null, right = null] = list.map(marginX);
    const uneven = pair && left !== null && right !== null && Math.abs(left - right) > UNEVEN_MARGIN ? 1 : 0;
    return {
      templates: list,
      count: n,
      key: list.map((t) => t.id).join("+"),
      score: match.misfit * 20 + mismatch * 2 + balance + category + same + uneven,
      misfit: match.misfit,
    };
  });
  return arrangements.sort((a, b) => a.score - b.score || compareNames(a.key, b.key));
}

/** The spread's photo ids, left pane first, each pane in slot order, without repeats. */
export function spreadPhotoIds(spread: Spread): string[] {
  const order = (side: string) => (side === "right" ? 1 : 0);
  const panes = [...spread.panes].sort((a, b) => order(a.side) - order(b.side));
  const ids = panes.flatMap((pane) => photosBySlot(pane)).filter((id): id is string => id !== null);
  return [...new Set(ids)];
}

export function spreadArrangementKey(spread: Spread): string {
  return spread.panes.map((pane) => pane.layoutId ?? "").join("+");
}

function arrangeOptions(album: Album, preferredCategory: string | undefined): ArrangeOptions {
  return {
    pageAspect: album.spec.pageWidthMm / album.spec.pageHeightMm,
    binding: album.spec.binding,
    ...(preferredCategory !== undefined ? { preferredCategory } : {}),
  };
}

/** Where a pane lies across its spread, in percent of the spread's width. */
function paneSpan(side: PaneSide): { readonly from: number; readonly width: number } {
  return side === "full" ? { from: 0, width: 100 } : { from: side === "left" ? 0 : 50, width: 50 };
}

/** The element in another pane of the same spread, at the same place and size on the paper. */
function moveToPane<E extends Element>(element: E, from: PaneSide, to: PaneSide): E {
  if (from === to) return element;
  const a = paneSpan(from);
  const b = paneSpan(to);
  const x = ((a.from + (element.x * a.width) / 100 - b.from) * 100) / b.width;
  return rescalePaneRelative({ ...element, x, w: (element.w * a.width) / b.width }, a.width / b.width);
}

/** The pane of `panes` that a spread element from a pane on `side` belongs in: the same side, else by its centre. */
function landingPane(element: Element, side: PaneSide, panes: readonly Pane[]): Pane {
  const same = panes.find((pane) => pane.side === side);
  if (same || panes.length === 1) return same ?? panes[0]!;
  const span = paneSpan(side);
  const centre = span.from + ((element.x + element.w / 2) * span.width) / 100;
  return panes.find((pane) => pane.side === (centre < 50 ? "left" : "right")) ?? panes[0]!;
}

/** What an arrangement leaves alone: every element of the spread that is not a photo frame. */
const isKept = (element: Element) => element.type !== "photo";

function keptCount(spread: Spread): number {
  return spread.panes.reduce((sum, pane) => sum + pane.elements.filter(isKept).length, 0);
}

/**
 * The new panes with the old panes' texts, decorations and other non-photo elements where they were on the
 * paper; an element that lay under its pane's first photo frame stays under the new frames, the rest on top.
 */
function keepOthers(before: readonly Pane[], after: readonly Pane[]): Pane[] {
  const under = new Map<Pane, Element[]>(after.map((pane) => [pane, []]));
  const over = new Map<Pane, Element[]>(after.map((pane) => [pane, []]));
  for (const pane of before) {
    const firstFrame = pane.elements.findIndex((element) => !isKept(element));
    pane.elements.forEach((element, at) => {
      if (!isKept(element)) return;
      const target = landingPane(element, pane.side, after);
      const layer = firstFrame >= 0 && at < firstFrame ? under : over;
      layer.get(target)!.push(moveToPane(element, pane.side, target.side));
    });
  }
  return after.map((pane) => {
    const below = under.get(pane)!;
    const above = over.get(pane)!;
    return below.length + above.length === 0 ? pane : { ...pane, elements: [...below, ...pane.elements, ...above] };
  });
}

/** An arrangement that, with the spread's other elements, keeps every pane within the album's element cap. */
function leavesRoom(arrangement: SpreadOption, kept: number): boolean {
  return arrangement.templates.every((template) => template.elements.length + kept <= MAX_PANE_ELEMENTS);
}

function rebuild(album: Album, spreadId: string, option: SpreadOption, photos: readonly PhotoRef[], ids: IdFactory) {
  const aspect = album.spec.pageWidthMm / album.spec.pageHeightMm;
  const built = buildPanes(option, photos, ids, knownAspect(aspect) ? aspect : undefined);
  return mapSpreads(album, (spread) =>
    spread.id === spreadId ? { ...spread, panes: keepOthers(spread.panes, built) } : spread,
  );
}

/**
 * The spread laid out again with exactly these photos (the first ones when one spread cannot hold them all),
 * keeping its id and its other elements. The album is unchanged with `used` 0 when no template takes any of them.
 */
export function arrangeSpread(
  album: Album,
  spreadId: string,
  photoIds: readonly string[],
  templates: readonly LayoutTemplate[],
  ids: IdFactory,
  preferredCategory?: string,
): ArrangeResult {
  if (!album.spreads.some((spread) => spread.id === spreadId)) return { album, used: 0 };
  const photos = [...new Set(photoIds)]
    .map((id) => photoById(album, id))
    .filter((photo): photo is PhotoRef => photo !== undefined);
  const options = arrangeOptions(album, preferredCategory);
  const kept = keptCount(album.spreads.find((spread) => spread.id === spreadId)!);
  for (let n = Math.min(photos.length, maxSpreadPhotos(templates)); n >= 1; n--) {
    const first = photos.slice(0, n);
    const best = arrangementsFor(first, templates, options).find((option) => leavesRoom(option, kept));
    if (best) return { album: rebuild(album, spreadId, best, first, ids), used: n };
  }
  return { album, used: 0 };
}

/** The next (or previous) of the spread's best arrangements for the same photos, keeping its id and other elements. */
export function cycleSpreadLayout(
  album: Album,
  spreadId: string,
  templates: readonly LayoutTemplate[],
  ids: IdFactory,
  step: 1 | -1 = 1,
  preferredCategory?: string,
): CycleResult {
  const spread = album.spreads.find((candidate) => candidate.id === spreadId);
  if (!spread) return { album, index: 0, total: 0 };
  const photos = spreadPhotoIds(spread)
    .map((id) => photoById(album, id))
    .filter((photo): photo is PhotoRef => photo !== undefined);
  const kept = keptCount(spread);
  const all = arrangementsFor(photos, templates, arrangeOptions(album, preferredCategory)).filter((option) =>
    leavesRoom(option, kept),
  );
  const fitting = all.filter((arrangement) => arrangement.misfit === 0);
  const list = (fitting.length > 0 ? fitting : all).slice(0, MAX_CYCLE);
  if (list.length === 0) return { album, index: 0, total: 0 };
  const current = list.findIndex((arrangement) => arrangement.key === spreadArrangementKey(spread));
  const next =
    current < 0 ? (step === 1 ? 0 : list.length - 1) : (((current + step) % list.length) + list.length) % list.length;
  return { album: rebuild(album, spreadId, list[next]!, photos, ids), index: next + 1, total: list.length };
}
