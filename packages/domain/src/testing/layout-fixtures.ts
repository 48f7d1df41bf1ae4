import type { Element } from "../elements/element-types";
import type { GridNode, GridSpec } from "../grid/grid-types";
import { layoutForAspect } from "../grid/resolve-grid";
import type { LayoutKind, LayoutTemplate } from "../layout/layout-types";
import { orientationOf } from "../layout/orientation";

/**
 * A small template library for the automatic layout's tests and benchmark: page and spread templates, grids
 * that adapt to portrait, square and landscape pages, a creative template, templates printing a sentence, a
 * blurred background slot, a two-page photo across the fold and ordinary (non-grid) templates.
 */

const WHITE = { type: "color", color: "#FFFFFF" } as const;

/** An ordinary template from its elements; photo count and slot shapes from the photo elements as drawn. */
export function plainTemplate(
  id: string,
  kind: LayoutKind,
  elements: readonly Element[],
  extra: Partial<LayoutTemplate> = {},
): LayoutTemplate {
  const photos = elements.filter((e) => e.type === "photo");
  const photoCount = photos.length === 0 ? 0 : Math.max(...photos.map((e) => e.slot)) + 1;
  const paneAspect = kind === "spread" ? 1.5 : 0.75;
  const slotOrientation = Array.from({ length: photoCount }, (_, slot) => {
    const main = photos.find((e) => e.slot === slot && e.blur === 0) ?? photos.find((e) => e.slot === slot);
    return main ? orientationOf(main.w * paneAspect, main.h) : "square";
  });
  return {
    id,
    name: id,
    category: "Cơ bản",
    kind,
    photoCount,
    background: WHITE,
    elements,
    slotOrientation,
    ...extra,
  };
}

/** A grid template, laid out once for a 3:4 page or a 3:2 spread as the library stores it. */
export function gridTemplate(
  id: string,
  kind: LayoutKind,
  grid: GridSpec,
  extra: Partial<LayoutTemplate> = {},
): LayoutTemplate {
  const bare: LayoutTemplate = {
    id,
    name: id,
    category: "Cơ bản",
    kind,
    photoCount: 0,
    background: WHITE,
    elements: [],
    slotOrientation: [],
    grid,
    ...extra,
  };
  return layoutForAspect(bare, kind === "spread" ? 1.5 : 0.75);
}

/** A photo element of the given box in percent; the rest as a template stores it. */
export function slotEl(id: string, slot: number, x: number, y: number, w: number, h: number, blur = 0): Element {
  return {
    id,
    type: "photo",
    x,
    y,
    w,
    h,
    rotation: 0,
    opacity: 1,
    locked: false,
    photoId: null,
    slot,
    crop: { x: 50, y: 40, zoom: 1 },
    shape: "rect",
    blur,
    grayscale: false,
    brightness: 1,
    border: 0,
    polaroid: false,
    shadow: false,
  };
}

const p = (slot: number): GridNode => ({ slot });
const row = (...children: GridNode[]): GridNode => ({ row: children });
const col = (...children: GridNode[]): GridNode => ({ col: children });
const MARGIN = 0.06;
const GUT = 0.012;
const caption = (text: string): GridNode => ({ text: { text, font: "Cormorant Garamond", size: 0.05, italic: true } });

export const FIXTURE_PAGE_TEMPLATES: readonly LayoutTemplate[] = [
  gridTemplate("p1-tran", "page", { margin: 0, gutter: 0, root: p(0) }, { category: "Chỉ ảnh" }),
  gridTemplate("p1-vien", "page", { margin: MARGIN, gutter: GUT, root: p(0) }),
  gridTemplate("p2-doc", "page", { margin: MARGIN, gutter: GUT, root: col(p(0), p(1)) }, { category: "Chỉ ảnh" }),
  gridTemplate("p2-ngang", "page", { margin: MARGIN, gutter: GUT, root: row(p(0), p(1)) }, { category: "Chỉ ảnh" }),
  gridTemplate("p3-tren", "page", {
    margin: MARGIN,
    gutter: GUT,
    root: { col: [p(0), row(p(1), p(2))], sizes: [2, 1] },
  }),
  gridTemplate(
    "p4-luoi",
    "page",
    { margin: MARGIN, gutter: GUT, root: col(row(p(0), p(1)), row(p(2), p(3))) },
    { category: "Chỉ ảnh" },
  ),
  gridTemplate("p6-luoi", "page", {
    margin: { x: 0.04, y: 0.05 },
    gutter: GUT,
    root: col(row(p(0), p(1)), row(p(2), p(3)), row(p(4), p(5))),
  }),
  gridTemplate(
    "p1-chu",
    "page",
    { margin: MARGIN, gutter: GUT, root: { col: [p(0), caption("Ngày chung đôi")], sizes: [5, 1] } },
    { textLang: "vi" },
  ),
  gridTemplate(
    "p2-chu",
    "page",
    { margin: MARGIN, gutter: GUT, root: { col: [row(p(0), p(1)), caption("Mãi bên nhau")], sizes: [5, 1] } },
    { textLang: "vi" },
  ),
  gridTemplate(
    "p-polaroid",
    "page",
    {
      margin: 0,
      gutter: 0,
      root: { space: true },
      layers: [
        { slot: 0, cx: 0.35, cy: 0.32, w: 0.55, ratio: 0.86, polaroid: true, shadow: true, rotation: -4 },
        { slot: 1, cx: 0.62, cy: 0.7, w: 0.55, ratio: 0.86, polaroid: true, shadow: true, rotation: 3 },
      ],
    },
    { category: "Sáng tạo" },
  ),
  gridTemplate(
    "p-nhoe",
    "page",
    {
      margin: 0,
      gutter: 0,
      root: { slot: 0, blur: 2.4, crop: { x: 50, y: 50 } },
      layers: [{ slot: 0, cx: 0.5, cy: 0.5, w: 0.7, ratio: 0.8, border: 0.012, shadow: true }],
    },
    { category: "Sáng tạo" },
  ),
  plainTemplate("p2-tay", "page", [slotEl("a", 0, 8, 6, 84, 50), slotEl("b", 1, 30, 60, 40, 34)]),
];

export const FIXTURE_SPREAD_TEMPLATES: readonly LayoutTemplate[] = [
  gridTemplate("s1-toan", "spread", { margin: 0, gutter: 0, root: p(0) }, { category: "Liền hai trang" }),
  gridTemplate(
    "s2-hai-nua",
    "spread",
    { margin: MARGIN, gutter: MARGIN * 2, root: row(p(0), p(1)) },
    { category: "Chỉ ảnh" },
  ),
  gridTemplate("s3-trai-lon", "spread", {
    margin: MARGIN,
    gutter: MARGIN * 2,
    root: row(p(0), { col: [p(1), p(2)], gap: GUT }),
  }),
  gridTemplate(
    "s4-cot",
    "spread",
    { margin: MARGIN, gutter: GUT, root: { row: [p(0), p(1), p(2), p(3)], sizes: [1, 1, 1, 1] } },
    { category: "Chỉ ảnh" },
  ),
  gridTemplate(
    "s5-giua",
    "spread",
    { margin: MARGIN, gutter: GUT, root: { row: [col(p(1), p(2)), p(0), col(p(3), p(4))], sizes: [1, 2, 1] } },
    { category: "Liền hai trang" },
  ),
  gridTemplate(
    "s8-luoi",
    "spread",
    { margin: 0.04, gutter: GUT, root: col(row(p(0), p(1), p(2), p(3)), row(p(4), p(5), p(6), p(7))) },
    { category: "Chỉ ảnh" },
  ),
  gridTemplate(
    "s-nhoe-3",
    "spread",
    {
      margin: 0,
      gutter: 0,
      root: { slot: 0, blur: 2.4 },
      layers: [
        { slot: 1, cx: 0.25, cy: 0.5, w: 0.6, ratio: 0.8, border: 0.012, shadow: true },
        { slot: 2, cx: 0.75, cy: 0.5, w: 0.6, ratio: 0.8, border: 0.012, shadow: true },
      ],
    },
    { category: "Sáng tạo" },
  ),
  gridTemplate(
    "s-tieu-de",
    "spread",
    {
      margin: MARGIN,
      gutter: MARGIN * 2,
      root: row(p(0), { col: [caption("Chuyện tình của chúng mình"), p(1)], sizes: [1, 3] }),
    },
    { category: "Tạp chí", textLang: "vi" },
  ),
  gridTemplate(
    "s-chu-lon",
    "spread",
    {
      margin: MARGIN,
      gutter: MARGIN * 2,
      root: row(p(0), p(1)),
      texts: [{ text: { text: "&", font: "Libre Bodoni", size: 0.3, color: "#FFFFFF" }, cx: 0.5, cy: 0.5, w: 0.4 }],
    },
    { category: "Tạp chí" },
  ),
  plainTemplate("s2-tay", "spread", [slotEl("a", 0, 4, 8, 44, 84), slotEl("b", 1, 52, 20, 44, 60)]),
];

/** Pages before spreads, as a library lists them. */
export const FIXTURE_TEMPLATES: readonly LayoutTemplate[] = [...FIXTURE_PAGE_TEMPLATES, ...FIXTURE_SPREAD_TEMPLATES];

export const fixtureTemplate = (id: string): LayoutTemplate => {
  const found = FIXTURE_TEMPLATES.find((template) => template.id === id);
  if (!found) throw new Error(`no fixture template ${id}`);
  return found;
};
