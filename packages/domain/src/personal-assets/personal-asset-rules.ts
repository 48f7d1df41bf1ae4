// How the user's own images connect to albums: which files an album uses, which this machine lacks, how a new
// file is placed on a page and whether it prints sharp enough.
import type { Album, PaneSide, Spread } from "../album/album-types";
import { baseDefaults } from "../elements/element-basics";
import type { AssetElement } from "../elements/element-types";
import { MM_PER_INCH } from "../print/print-sharpness";
import { sharpness } from "../print/print-sharpness";
import type { PersonalImageCheck } from "../print/preflight";

/** What the rules need to know of a stored file. */
export interface PersonalAssetInfo {
  readonly id: string;
  readonly name: string;
  readonly kind: "raster" | "svg";
  readonly width: number;
  readonly height: number;
}

/** Nothing when this machine lacks the file. */
export type PersonalAssetLookup = (id: string) => PersonalAssetInfo | undefined;

/** Percent of the width of one page. */
export const ASSET_DEFAULT_WIDTH = 30;
/** Percent of the pane height. */
export const ASSET_MAX_HEIGHT = 60;
/** Accepted height / width. */
export const ASSET_RATIO_RANGE = { min: 0.01, max: 100 } as const;
const ASSET_NAME_MAX = 200;

export interface AssetIssue {
  readonly level: "error" | "warning";
  readonly code: "PF-107" | "PF-108" | "PF-202";
  /** Placeholders in braces. */
  readonly template: string;
  readonly params: Readonly<Record<string, string | number>>;
}

export const ASSET_MISSING_TEMPLATE =
  'Máy này không có file "{name}" của Kho ảnh của tôi. Thêm lại đúng file đó vào Kho ảnh của tôi, hoặc xoá nó khỏi trang';
export const ASSET_POOR_TEMPLATE =
  'Ảnh của tôi "{name}" nhỏ so với cỡ in ({ppi} PPI), in sẽ mờ. Thu nhỏ trên trang hoặc dùng file lớn hơn';
export const ASSET_SOFT_TEMPLATE = 'Ảnh của tôi "{name}" hơi thiếu nét ({ppi} PPI), in có thể hơi mềm';

function* assetElementsOf(spreads: readonly Spread[]): Generator<AssetElement> {
  for (const spread of spreads) {
    for (const pane of spread.panes) {
      for (const element of pane.elements) if (element.type === "asset") yield element;
    }
  }
}

const albumSpreads = (album: Album): readonly Spread[] =>
  album.cover ? [...album.spreads, album.cover.spread] : album.spreads;

/** Ids of the files used on a spread, in order of first appearance. */
export function spreadAssetIds(spread: Spread): string[] {
  return [...new Set(Array.from(assetElementsOf([spread]), (element) => element.assetId))];
}

/** Ids of the files used on the spreads, then the cover. */
export function usedAssetIds(album: Album): string[] {
  return [...new Set(Array.from(assetElementsOf(albumSpreads(album)), (element) => element.assetId))];
}

/** Files used by the album that this machine lacks, named after the first element seen. */
export function missingAssets(album: Album, lookup: PersonalAssetLookup): { id: string; name: string }[] {
  const missing = new Map<string, string>();
  for (const element of assetElementsOf(albumSpreads(album))) {
    if (!missing.has(element.assetId) && !lookup(element.assetId)) missing.set(element.assetId, element.name);
  }
  return Array.from(missing, ([id, name]) => ({ id, name }));
}

export function assetUseCount(album: Album, assetId: string): number {
  let count = 0;
  for (const element of assetElementsOf(albumSpreads(album))) if (element.assetId === assetId) count++;
  return count;
}

/** Height / width within the accepted range; 1 for a size that is not positive. */
export function assetRatio(width: number, height: number): number {
  if (!(width > 0 && height > 0)) return 1;
  return Math.min(ASSET_RATIO_RANGE.max, Math.max(ASSET_RATIO_RANGE.min, height / width));
}

/**
 * A new element showing the file: 30 % of a page wide (a full pane is two pages), shrunk when it would be taller
 * than 60 % of the pane. A drop point centres it there inside the pane; without one it sits in the middle.
 */
export function newAssetElement(
  id: string,
  asset: PersonalAssetInfo,
  paneAspect: number,
  side: PaneSide,
  at?: { readonly x: number; readonly y: number },
): AssetElement {
  const ratio = assetRatio(asset.width, asset.height);
  let w = side === "full" ? ASSET_DEFAULT_WIDTH / 2 : ASSET_DEFAULT_WIDTH;
  let h = w * ratio * paneAspect;
  if (h > ASSET_MAX_HEIGHT) {
    w = (w * ASSET_MAX_HEIGHT) / h;
    h = ASSET_MAX_HEIGHT;
  }
  const centre = at ?? { x: 50, y: 50 };
  let x = centre.x - w / 2;
  let y = centre.y - h / 2;
  if (at) {
    x = Math.min(Math.max(0, 100 - w), Math.max(0, x));
    y = Math.min(Math.max(0, 100 - h), Math.max(0, y));
  }
  return {
    ...baseDefaults(),
    id,
    type: "asset",
    x,
    y,
    w,
    h,
    assetId: asset.id,
    name: asset.name.slice(0, ASSET_NAME_MAX),
    ratio,
    shadow: false,
  };
}

export interface FrameMm {
  readonly width: number;
  readonly height: number;
}

/** Print resolution of the file fitted whole inside the frame; a vector is sharp at any size. */
export function assetPpi(asset: Pick<PersonalAssetInfo, "kind" | "width" | "height">, frameMm: FrameMm): number {
  if (asset.kind === "svg") return Infinity;
  if (!(frameMm.width > 0 && frameMm.height > 0)) return 0;
  return Math.round(
    Math.max(asset.width / (frameMm.width / MM_PER_INCH), asset.height / (frameMm.height / MM_PER_INCH)),
  );
}

/** The print finding for one element: its file missing on this machine, or too few pixels for its size. */
export function checkAssetElement(
  element: AssetElement,
  info: PersonalAssetInfo | null | undefined,
  frameMm: FrameMm,
): AssetIssue | null {
  if (!info) {
    const name = element.name || element.assetId.slice(0, 8);
    return { level: "error", code: "PF-202", template: ASSET_MISSING_TEMPLATE, params: { name } };
  }
  const ppi = assetPpi(info, frameMm);
  const level = sharpness(ppi);
  switch (level) {
    case "good":
      return null;
    case "soft":
      return { level: "warning", code: "PF-108", template: ASSET_SOFT_TEMPLATE, params: { name: info.name, ppi } };
    case "poor":
      return { level: "warning", code: "PF-107", template: ASSET_POOR_TEMPLATE, params: { name: info.name, ppi } };
    default: {
      const unknown: never = level;
      return unknown;
    }
  }
}

/** The print check of personal images against what this machine holds, in the form the preflight takes. */
export function personalImageCheck(lookup: PersonalAssetLookup): PersonalImageCheck {
  return (element, frameMm) => checkAssetElement(element, lookup(element.assetId), frameMm);
}
