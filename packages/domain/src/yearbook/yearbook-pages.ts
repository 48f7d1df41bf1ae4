import type { Album, ClassMember, Pane, PaneSide, Spread } from "../album/album-types";
import type { IdFactory } from "../edit/edit-types";
import { blankPane } from "../edit/spread-edits";
import type { Element } from "../elements/element-types";
import type { TextInit } from "../elements/text-init";
import { estimatedTextHeight, newPhoto, newText } from "../factories/factories";
import { MAX_CLASS_MEMBERS } from "./class-table";
import { memberPhotos } from "./member-photos";

export type PortraitsPerPage = 4 | 6 | 9 | 12;

export interface YearbookOptions {
  readonly perPage: PortraitsPerPage;
  readonly showRole: boolean;
  readonly showQuote: boolean;
  readonly font: string;
  readonly color: string;
}

export interface PortraitGrid {
  readonly cols: number;
  readonly rows: number;
}

const WIDE_PAGE = 1.1;

export function portraitGrid(perPage: PortraitsPerPage, pageAspect: number): PortraitGrid {
  const wide = pageAspect > WIDE_PAGE;
  switch (perPage) {
    case 4:
      return { cols: 2, rows: 2 };
    case 6:
      return wide ? { cols: 3, rows: 2 } : { cols: 2, rows: 3 };
    case 9:
      return { cols: 3, rows: 3 };
    case 12:
      return wide ? { cols: 4, rows: 3 } : { cols: 3, rows: 4 };
  }
}

/** An ID photo is 3:4. */
const PORTRAIT_RATIO = 4 / 3;
const LINE_HEIGHT = 1.2;

interface PortraitCell {
  readonly member: ClassMember;
  readonly photoId: string | null;
}

/** Percentages of the pane; `a` turns a length given in width percent into height percent. */
function portraitPane(
  side: PaneSide,
  cells: readonly PortraitCell[],
  options: YearbookOptions,
  a: number,
  ids: IdFactory,
): Pane {
  const pane = blankPane(side, ids);
  const { cols, rows } = portraitGrid(options.perPage, a);
  const mx = 7;
  const my = 7 * a;
  const gx = 3;
  const gy = 3 * a;
  const cellW = (100 - 2 * mx - gx * (cols - 1)) / cols;
  const cellH = (100 - 2 * my - gy * (rows - 1)) / rows;
  const lines = 1 + (options.showRole ? 1 : 0) + (options.showQuote ? 2 : 0);
  const nameSize = Math.min(3.4, cellW * 0.11);
  const textH = (nameSize * 1.25 * lines + 1) * a;
  let photoW = cellW * 0.86;
  let photoH = photoW * PORTRAIT_RATIO * a;
  if (photoH > cellH - textH) {
    photoH = Math.max(cellH * 0.4, cellH - textH);
    photoW = photoH / (PORTRAIT_RATIO * a);
  }
  const elements: Element[] = [];
  cells.forEach(({ member, photoId }, k) => {
    const x = mx + (k % cols) * (cellW + gx);
    const y = my + Math.floor(k / cols) * (cellH + gy);
    elements.push(newPhoto(ids(), photoId, x + (cellW - photoW) / 2, y, photoW, photoH));
    const texts: Omit<TextInit, "font" | "color" | "w" | "align" | "lineHeight">[] = [
      { text: member.name, size: nameSize, weight: 600 },
    ];
    if (options.showRole && member.role !== undefined) texts.push({ text: member.role, size: nameSize * 0.78 });
    if (options.showQuote && member.quote !== undefined) {
      texts.push({ text: `“${member.quote}”`, size: nameSize * 0.74, italic: true });
    }
    let top = y + photoH + a;
    for (const text of texts) {
      const init: TextInit = {
        ...text,
        font: options.font,
        color: options.color,
        w: cellW,
        align: "center",
        lineHeight: LINE_HEIGHT,
      };
      const element = { ...newText(ids(), init, a), x, y: top, h: estimatedTextHeight(init, a) };
      elements.push(element);
      top += element.h + 0.3 * a;
    }
  });
  return { ...pane, elements };
}

/** Portrait pages for the members in list order, two pages to a spread, to be appended to the album. */
export function yearbookSpreads(
  album: Album,
  members: readonly ClassMember[],
  options: YearbookOptions,
  ids: IdFactory,
): Spread[] {
  const matched = memberPhotos(members, album.photos);
  const a = album.spec.pageWidthMm / album.spec.pageHeightMm;
  const cells = members.map((member) => ({ member, photoId: matched.get(member.id)?.portrait ?? null }));
  const pages: PortraitCell[][] = [];
  for (let at = 0; at < cells.length; at += options.perPage) pages.push(cells.slice(at, at + options.perPage));
  const spreads: Spread[] = [];
  for (let page = 0; page < pages.length; page += 2) {
    const id = ids();
    const left = portraitPane("left", pages[page]!, options, a, ids);
    const rightCells = pages[page + 1];
    const right = rightCells ? portraitPane("right", rightCells, options, a, ids) : blankPane("right", ids);
    spreads.push({ id, panes: [left, right] });
  }
  return spreads;
}

export interface YearbookShortfall {
  readonly member: ClassMember;
  readonly count: number;
}

export interface YearbookAppearances {
  /** Per member id. */
  readonly counts: ReadonlyMap<string, number>;
  /** Members below the minimum, in list order. */
  readonly missing: readonly YearbookShortfall[];
}

/** Photo frames of the spreads and the cover, by photo id. */
function frameCounts(album: Album): Map<string, number> {
  const counts = new Map<string, number>();
  const spreads = album.cover ? [...album.spreads, album.cover.spread] : album.spreads;
  for (const spread of spreads) {
    for (const pane of spread.panes) {
      for (const element of pane.elements) {
        if (element.type === "photo" && element.photoId !== null) {
          counts.set(element.photoId, (counts.get(element.photoId) ?? 0) + 1);
        }
      }
    }
  }
  return counts;
}

export function yearbookAppearances(album: Album, members: readonly ClassMember[], min: number): YearbookAppearances {
  const frames = frameCounts(album);
  const matched = memberPhotos(members, album.photos);
  const counts = new Map<string, number>();
  const missing: YearbookShortfall[] = [];
  for (const member of members) {
    const own = matched.get(member.id)?.all ?? [];
    const count = own.reduce((sum, photoId) => sum + (frames.get(photoId) ?? 0), 0);
    counts.set(member.id, count);
    if (count < min) missing.push({ member, count });
  }
  return { counts, missing };
}

export const MIN_APPEARANCES = 1;
export const MAX_APPEARANCES = 20;

/** A typed minimum as the album keeps it: a whole number of 1 to 20, anything unreadable counting as 1. */
export function clampAppearances(value: number): number {
  if (!Number.isFinite(value)) return MIN_APPEARANCES;
  return Math.min(MAX_APPEARANCES, Math.max(MIN_APPEARANCES, Math.round(value)));
}

export function setYearbook(album: Album, members: readonly ClassMember[], min: number): Album {
  return { ...album, yearbook: { members: members.slice(0, MAX_CLASS_MEMBERS), min: clampAppearances(min) } };
}
