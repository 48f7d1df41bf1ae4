import type { Album, Background } from "../album/album-types";
import type { Element } from "../elements/element-types";
import { exportBaseName } from "../export/file-names";
import { coverGeometry, currentCoverBasis, pctToMm } from "./cover-geometry";
import { boundsOf } from "./cover-faces";
import { coverPartOf, DEFAULT_FOIL, isFoilElement, isFoilPart } from "./cover-kinds";
import { coverView } from "./cover-view";
import type { CoverGeometry, CoverPart, CoverSpecTexts, CoverWindow, FoilPlate, MmRect } from "./cover-types";

/** Extra print around a window's cut, folded behind the leather. */
export const WINDOW_MARGIN_MM = 5;
export const ACRYLIC_MARGIN_MM = 3;
export const FOIL_PLATE_MARGIN_MM = 3;
export const FOIL_DPI = 1200;
/** Pixels of one foil plate at most: a large plate goes down to 300 dpi rather than exhausting memory. */
export const FOIL_PLATE_MAX_PIXELS = 40_000_000;
const FOIL_MIN_DPI = 300;

export const COVER_PARTS: readonly CoverPart[] = Object.freeze(["front", "spine", "back"]);
const PART_FILE: Readonly<Record<CoverPart, string>> = Object.freeze({
  front: "bia-truoc",
  spine: "gay",
  back: "bia-sau",
});

export type CoverFormatKind = "pdf" | "jpg" | "tiff";

export interface CoverSheetMm {
  readonly widthMm: number;
  readonly heightMm: number;
  readonly spineMm: number;
  readonly wrapMm: number;
}

function currentGeometry(album: Album): CoverGeometry | null {
  return album.cover ? coverGeometry(currentCoverBasis(album, album.cover)) : null;
}

export function coverSheetMm(album: Album, withBleed: boolean): CoverSheetMm | null {
  const geometry = currentGeometry(album);
  if (!geometry) return null;
  const bleed = withBleed ? 2 * album.spec.bleedMm : 0;
  return {
    widthMm: geometry.widthMm + bleed,
    heightMm: geometry.heightMm + bleed,
    spineMm: geometry.spineMm,
    wrapMm: geometry.wrapMm,
  };
}

const extensionOf = (kind: CoverFormatKind) => (kind === "tiff" ? "tif" : kind);

export function coverFileName(album: Album, kind: CoverFormatKind): string {
  return `${exportBaseName(album.name)}_bia.${extensionOf(kind)}`;
}

/** The element's turned rectangle's bounds on the sheet, in millimetres. */
export function elementBoxMm(element: Element, geometry: Pick<CoverGeometry, "widthMm" | "heightMm">): MmRect {
  return boundsOf({ ...pctToMm(element, geometry), rotation: element.rotation });
}

const grow = (rect: MmRect, by: number): MmRect => ({
  x: rect.x - by,
  y: rect.y - by,
  w: rect.w + 2 * by,
  h: rect.h + 2 * by,
});

const WHITE: Background = Object.freeze({ type: "color", color: "#FFFFFF" });

/**
 * The cover view cut down to one rectangle of the sheet: the kept elements moved into it, with the region as the
 * whole spread of a one-spread album whose pages are half the region wide.
 */
export function regionView(
  album: Album,
  rect: MmRect,
  keep: (element: Element) => boolean,
  background?: Background,
  recolour?: (element: Element) => Element,
): Album | null {
  const view = coverView(album);
  const geometry = currentGeometry(album);
  if (!view || !geometry) return null;
  const spread = view.spreads[0]!;
  const pane = spread.panes[0]!;
  const sheetW = geometry.widthMm;
  const sheetH = geometry.heightMm;
  const elements = pane.elements.filter(keep).map((element) => {
    const e = recolour ? recolour(element) : element;
    const moved = {
      ...e,
      x: (((e.x / 100) * sheetW - rect.x) / rect.w) * 100,
      y: (((e.y / 100) * sheetH - rect.y) / rect.h) * 100,
      w: (((e.w / 100) * sheetW) / rect.w) * 100,
      h: (((e.h / 100) * sheetH) / rect.h) * 100,
    };
    if (moved.type === "text") return { ...moved, size: (moved.size * sheetW) / rect.w };
    if (moved.type === "box" && typeof moved.radius === "number") {
      return { ...moved, radius: (moved.radius * sheetW) / rect.w };
    }
    return moved;
  });
  const id = `${spread.id}-vung`;
  return {
    ...view,
    spec: { ...view.spec, pageWidthMm: rect.w / 2, pageHeightMm: rect.h, bleedMm: 0 },
    spreads: [{ id, panes: [{ ...pane, id, side: "full", background: background ?? pane.background, elements }] }],
  };
}

function centreOn(element: Element, geometry: CoverGeometry): CoverPart {
  return coverPartOf(element, geometry);
}

/** Photo windows of a material cover: every photo frame centred on the front. */
export function coverWindows(album: Album, marginMm = WINDOW_MARGIN_MM): CoverWindow[] {
  const view = coverView(album);
  const geometry = currentGeometry(album);
  if (!view || !geometry || album.cover?.kind !== "material") return [];
  const front = pctToMm(geometry.front, geometry);
  const windows: CoverWindow[] = [];
  for (const element of view.spreads[0]!.panes.flatMap((pane) => pane.elements)) {
    if (element.type !== "photo" || centreOn(element, geometry) !== "front") continue;
    const box = elementBoxMm(element, geometry);
    windows.push({
      elementId: element.id,
      photoId: element.photoId,
      shape: element.shape,
      onFront: { x: box.x - front.x, y: box.y - front.y, w: box.w, h: box.h },
      print: grow(box, marginMm),
    });
  }
  return windows;
}

/** A window's print: the frame alone, unrotated and stretched over the whole print area on white. */
export function windowView(album: Album, window: CoverWindow): Album | null {
  const view = regionView(
    album,
    window.print,
    (element) => element.id === window.elementId,
    WHITE,
    (element) => ({
      ...element,
      rotation: 0,
    }),
  );
  if (!view) return null;
  const spread = view.spreads[0]!;
  const pane = spread.panes[0]!;
  const elements = pane.elements.map((element) => ({ ...element, x: 0, y: 0, w: 100, h: 100, rotation: 0 }));
  return { ...view, spreads: [{ ...spread, panes: [{ ...pane, elements }] }] };
}

/** The print under an acrylic front: everything centred on the front, a little beyond it, on white. */
export function acrylicView(album: Album, marginMm = ACRYLIC_MARGIN_MM): Album | null {
  const geometry = currentGeometry(album);
  if (!geometry || album.cover?.kind !== "acrylic") return null;
  const rect = grow(pctToMm(geometry.front, geometry), marginMm);
  return regionView(album, rect, (element) => centreOn(element, geometry) === "front", WHITE);
}

function union(rects: readonly MmRect[]): MmRect {
  const x0 = Math.min(...rects.map((r) => r.x));
  const y0 = Math.min(...rects.map((r) => r.y));
  const x1 = Math.max(...rects.map((r) => r.x + r.w));
  const y1 = Math.max(...rects.map((r) => r.y + r.h));
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

/** One foil plate per part with foil elements, front, spine, back. */
export function foilPlates(album: Album, marginMm = FOIL_PLATE_MARGIN_MM): FoilPlate[] {
  const cover = album.cover;
  const view = coverView(album);
  const geometry = currentGeometry(album);
  if (!cover || !view || !geometry || cover.kind === "photo") return [];
  const elements = view.spreads[0]!.panes.flatMap((pane) => pane.elements).filter(isFoilElement);
  const plates: FoilPlate[] = [];
  for (const part of COVER_PARTS) {
    if (!isFoilPart(cover.kind, part)) continue;
    const on = elements.filter((element) => centreOn(element, geometry) === part);
    if (on.length === 0) continue;
    const bounds = union(on.map((element) => elementBoxMm(element, geometry)));
    const partRect = pctToMm(geometry[part], geometry);
    plates.push({
      part,
      rect: grow(bounds, marginMm),
      onPart: { x: bounds.x - partRect.x, y: bounds.y - partRect.y, w: bounds.w, h: bounds.h },
      elementIds: on.map((element) => element.id),
    });
  }
  return plates;
}

const BLACK = "#000000";

function inBlack(element: Element): Element {
  switch (element.type) {
    case "text":
      return { ...element, color: BLACK, shadow: false, maskPhotoId: null, maskSlot: null, maskTint: null };
    case "typo":
      return { ...element, color: BLACK, metal: null, shadow: false, glow: false };
    case "design":
      return { ...element, color: BLACK, accent: BLACK, shadow: false };
    default:
      return element;
  }
}

/** A plate as the engraver needs it: its elements in pure black on white. */
export function foilView(album: Album, plate: FoilPlate): Album | null {
  const ids = new Set(plate.elementIds);
  return regionView(album, plate.rect, (element) => ids.has(element.id), WHITE, inBlack);
}

/** Plates are sharp line art: as fine as 1200 dpi allows within the pixel budget, never under 300. */
export function foilDpi(widthMm: number, heightMm: number): number {
  const fit = Math.sqrt(FOIL_PLATE_MAX_PIXELS / ((widthMm / 25.4) * (heightMm / 25.4)));
  return Math.max(FOIL_MIN_DPI, Math.min(FOIL_DPI, Math.floor(fit / 50) * 50));
}

export interface CoverPartNames {
  readonly windows: readonly string[];
  readonly acrylic: string;
  readonly plates: Readonly<Record<CoverPart, string>>;
  readonly spec: string;
  readonly bundle: string;
}

/** File names of a workshop bundle; `extension` is the images' ("pdf", "jpg" or "tif"). */
export function coverPartNames(album: Album, extension: string): CoverPartNames {
  const base = exportBaseName(album.name);
  const count = coverWindows(album).length;
  return {
    windows: Array.from({ length: count }, (_, i) => `${base}_bia_cua-so-${i + 1}.${extension}`),
    acrylic: `${base}_bia_mica.${extension}`,
    plates: {
      front: `${base}_bia_ep-kim-${PART_FILE.front}.tif`,
      spine: `${base}_bia_ep-kim-${PART_FILE.spine}.tif`,
      back: `${base}_bia_ep-kim-${PART_FILE.back}.tif`,
    },
    spec: `${base}_bia_quy-cach.txt`,
    bundle: `${base}_bia-${album.cover?.kind === "acrylic" ? "mica" : "da"}.zip`,
  };
}

const MM = new Intl.NumberFormat("en-US", { maximumFractionDigits: 1 });
const mm = (value: number) => MM.format(Math.round(value * 10) / 10);
const size = (w: number, h: number) => `${mm(w)} × ${mm(h)} mm`;
const at = (template: string, x: number, y: number) => template.replace("{x}", mm(x)).replace("{y}", mm(y));

/** The plain-text sheet the workshop works from; empty for a printed photo cover. */
export function coverSpecText(
  album: Album,
  texts: CoverSpecTexts,
  extension: string,
  windowMarginMm = WINDOW_MARGIN_MM,
  acrylicMarginMm = ACRYLIC_MARGIN_MM,
): string {
  const cover = album.cover;
  const geometry = currentGeometry(album);
  if (!cover || !geometry || cover.kind === "photo") return "";
  const names = coverPartNames(album, extension);
  const lines: string[] = [texts.title, "", `${texts.album}: ${album.name}`, texts.kinds[cover.kind]];
  if (cover.material) {
    lines.push(`${texts.material}: ${texts.materialNames[cover.material.type]}`);
    lines.push(`${texts.color}: ${cover.material.color} (${texts.colorNote})`);
  }
  lines.push(
    `${texts.foil}: ${texts.foilNames[cover.foil ?? DEFAULT_FOIL]}`,
    `${texts.faceSize}: ${size(geometry.pageWidthMm, geometry.pageHeightMm)}`,
    `${texts.spine}: ${mm(geometry.spineMm)} mm`,
    `${texts.wrap}: ${mm(geometry.wrapMm)} mm`,
    `${texts.coverSize}: ${size(geometry.widthMm, geometry.heightMm)}`,
    "",
  );
  if (cover.kind === "material") {
    lines.push(`${texts.windows}:`);
    const windows = coverWindows(album, windowMarginMm);
    if (windows.length === 0) lines.push(`  ${texts.noWindow}`);
    windows.forEach((window, i) => {
      const { onFront, print } = window;
      lines.push(
        `  ${texts.window} ${i + 1} (${texts.shapeNames[window.shape]}): ${size(onFront.w, onFront.h)}; ` +
          at(texts.fromFrontEdge, onFront.x, onFront.y),
      );
      lines.push(`    ${texts.printFile}: ${names.windows[i]} (${size(print.w, print.h)})`);
    });
  } else {
    const side = 2 * acrylicMarginMm;
    lines.push(
      `${texts.acrylic}: ${names.acrylic} (${size(geometry.pageWidthMm + side, geometry.pageHeightMm + side)})`,
    );
  }
  lines.push("", `${texts.plates}:`);
  const plates = foilPlates(album);
  if (plates.length === 0) lines.push(`  ${texts.noFoil}`);
  for (const plate of plates) {
    const { onPart } = plate;
    lines.push(
      `  ${texts.partNames[plate.part]}: ${size(onPart.w, onPart.h)}; ${at(texts.fromPartEdge, onPart.x, onPart.y)}`,
    );
    lines.push(`    ${names.plates[plate.part]} (${foilDpi(plate.rect.w, plate.rect.h)} DPI)`);
  }
  return lines.map((line) => `${line}\r\n`).join("");
}

/** Vietnamese labels of the cover data sheet; the export page supplies them translated. */
export const COVER_SPEC_TEXTS_VI: CoverSpecTexts = Object.freeze({
  title: "PHIẾU QUY CÁCH BÌA (Quilmora)",
  album: "Album",
  kinds: { photo: "Loại bìa: bìa in ảnh", material: "Loại bìa: bìa da, vải", acrylic: "Loại bìa: bìa mica" },
  material: "Chất liệu",
  materialNames: { leather: "Da", linen: "Vải lanh", velvet: "Nhung" },
  color: "Màu",
  colorNote: "màu minh hoạ, chọn theo bảng màu của xưởng",
  foil: "Ép kim",
  foilNames: {
    gold: "Kim vàng",
    silver: "Kim bạc",
    rose: "Vàng hồng",
    copper: "Đồng",
    black: "Đen",
    white: "Trắng",
    blind: "Ép chìm",
  },
  coverSize: "Cỡ tấm bìa",
  faceSize: "Cỡ bìa trước, bìa sau",
  spine: "Gáy",
  wrap: "Gấp mép mỗi cạnh",
  windows: "Cửa sổ ảnh",
  window: "Cửa sổ",
  shapeNames: { rect: "chữ nhật", arch: "vòm", circle: "tròn", diamond: "hình thoi" },
  fromFrontEdge: "cách mép trái bìa trước {x} mm, cách mép trên {y} mm",
  printFile: "File ảnh in",
  plates: "Khuôn ép kim",
  partNames: { front: "Bìa trước", spine: "Gáy", back: "Bìa sau" },
  fromPartEdge: "cách mép trái {x} mm, cách mép trên {y} mm",
  acrylic: "Ảnh in dưới mica",
  files: "Các file",
  noWindow: "Không có cửa sổ ảnh",
  noFoil: "Không có chữ ép kim",
});
