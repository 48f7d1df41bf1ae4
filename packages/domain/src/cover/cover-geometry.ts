import type { Album, AlbumCover, AlbumSpec, Binding } from "../album/album-types";
import { spineWidthMm } from "../print/print-geometry";
import type { CoverBasis, CoverGeometry, Limits, MmRect, PctRect } from "./cover-types";

/** Lay-flat albums have thick boarded leaves; loose sheets are photo paper. */
export const DEFAULT_LEAF_MM: Readonly<Record<Binding, number>> = Object.freeze({ flat: 1, sheet: 0.2 });
/** The customary wrap of a wrapped cover; a new cover starts at 0. */
export const DEFAULT_WRAP_MM = 15;
export const SPINE_LIMITS: Limits = Object.freeze({ min: 2, max: 150 });
export const WRAP_LIMITS: Limits = Object.freeze({ min: 0, max: 40 });
export const LEAF_LIMITS: Limits = Object.freeze({ min: 0.05, max: 5 });

const BASIS_EPS = 1e-6;

export function clampTo(value: number, limits: Limits): number {
  return Math.min(limits.max, Math.max(limits.min, value));
}

export function albumPageCount(album: Pick<Album, "spreads">): number {
  return album.spreads.length * 2;
}

export function autoSpineMm(album: Pick<Album, "spreads">, leafThicknessMm: number): number {
  return clampTo(spineWidthMm(albumPageCount(album), leafThicknessMm), SPINE_LIMITS);
}

export type CoverSizeSettings = Pick<AlbumCover, "spineMm" | "leafThicknessMm" | "wrapMm">;

/** The size the cover has now: the album's page size and the cover's own settings. */
export function currentCoverBasis(album: Pick<Album, "spec" | "spreads">, cover: CoverSizeSettings): CoverBasis {
  return {
    pageWidthMm: album.spec.pageWidthMm,
    pageHeightMm: album.spec.pageHeightMm,
    spineMm:
      cover.spineMm !== undefined ? clampTo(cover.spineMm, SPINE_LIMITS) : autoSpineMm(album, cover.leafThicknessMm),
    wrapMm: clampTo(cover.wrapMm, WRAP_LIMITS),
  };
}

export function sameBasis(a: CoverBasis, b: CoverBasis): boolean {
  return (
    Math.abs(a.pageWidthMm - b.pageWidthMm) <= BASIS_EPS &&
    Math.abs(a.pageHeightMm - b.pageHeightMm) <= BASIS_EPS &&
    Math.abs(a.spineMm - b.spineMm) <= BASIS_EPS &&
    Math.abs(a.wrapMm - b.wrapMm) <= BASIS_EPS
  );
}

export function coverGeometry(basis: CoverBasis): CoverGeometry {
  const { pageWidthMm: page, pageHeightMm: pageH, spineMm: spine, wrapMm: wrap } = basis;
  const W = 2 * wrap + 2 * page + spine;
  const H = 2 * wrap + pageH;
  const x = {
    foldLeft: (wrap / W) * 100,
    spineStart: ((wrap + page) / W) * 100,
    spineEnd: ((wrap + page + spine) / W) * 100,
    foldRight: ((W - wrap) / W) * 100,
  };
  const y = { foldTop: (wrap / H) * 100, foldBottom: ((H - wrap) / H) * 100 };
  const band = (from: number, to: number): PctRect => ({
    x: from,
    y: y.foldTop,
    w: to - from,
    h: y.foldBottom - y.foldTop,
  });
  return {
    ...basis,
    widthMm: W,
    heightMm: H,
    x,
    y,
    back: band(x.foldLeft, x.spineStart),
    spine: band(x.spineStart, x.spineEnd),
    front: band(x.spineEnd, x.foldRight),
  };
}

/** The album's page settings as seen through its cover: a spread is the whole sheet. */
export function coverSpec(album: Pick<Album, "spec">, basis: CoverBasis): AlbumSpec {
  const geometry = coverGeometry(basis);
  return { ...album.spec, pageWidthMm: geometry.widthMm / 2, pageHeightMm: geometry.heightMm };
}

export function pctToMm(rect: PctRect, geometry: Pick<CoverGeometry, "widthMm" | "heightMm">): MmRect {
  const sx = geometry.widthMm / 100;
  const sy = geometry.heightMm / 100;
  return { x: rect.x * sx, y: rect.y * sy, w: rect.w * sx, h: rect.h * sy };
}

export function mmToPct(rect: MmRect, geometry: Pick<CoverGeometry, "widthMm" | "heightMm">): PctRect {
  const sx = 100 / geometry.widthMm;
  const sy = 100 / geometry.heightMm;
  return { x: rect.x * sx, y: rect.y * sy, w: rect.w * sx, h: rect.h * sy };
}
