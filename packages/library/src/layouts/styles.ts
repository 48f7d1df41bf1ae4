import { usableForAutoLayout, type LayoutTemplate } from "@quilmora/domain";
import { BASIC_LAYOUTS } from "./basic-set";
import { BREATHING_LAYOUTS } from "./breathing-set";
import { CEREMONY_NEUTRAL, CEREMONY_TEXT_EN, CEREMONY_TEXT_VI } from "./ceremony-set";
import { DESIGN_LAYOUTS } from "./design-layouts";
import { EDITORIAL_LAYOUTS } from "./editorial-set";
import { LINKED_SPREAD_LAYOUTS } from "./linked-spread-set";
import { MODERN_NEUTRAL, MODERN_TEXT_EN, MODERN_TEXT_VI } from "./modern-set";
import { LAYOUTS } from "./layout-library";
import { PHOTO_ONLY_SET } from "./photos-only-set";
import { WHITE_BORDER_LAYOUTS } from "./white-border-set";

/** Below this many templates a style's pool also takes sample text in the interface language. */
export const MIN_POOL = 12;

const ids = (templates: readonly LayoutTemplate[]) => templates.map((template) => template.id);

/** Fewest photos first; the sort is stable, so ties keep library order. */
const byPhotoCount = (templates: readonly LayoutTemplate[]) =>
  ids([...templates].sort((a, b) => a.photoCount - b.photoCount));

/** Styles whose pool is exactly their own list; every other style draws on the whole library. */
const EXCLUSIVE_STYLES: ReadonlySet<string> = new Set([
  "Cơ bản tinh tế",
  "Chỉ ảnh",
  "Liền hai trang",
  "Viền trắng tinh tế",
  "Tạp chí cưới",
  "Lễ ăn hỏi",
  "Hiện đại",
]);

/** Sets only their own styles may use. */
const RESERVED_CATEGORIES: ReadonlySet<string> = new Set(["Lễ ăn hỏi", "Hiện đại"]);

const BASE_STYLES: readonly (readonly [string, readonly string[]])[] = [
  ["Cơ bản tinh tế", ids(BASIC_LAYOUTS)],
  ["Chỉ ảnh", ids(PHOTO_ONLY_SET)],
  ["Viền trắng tinh tế", [...ids(WHITE_BORDER_LAYOUTS), ...ids(BREATHING_LAYOUTS), ...ids(PHOTO_ONLY_SET)]],
  ["Liền hai trang", [...ids(LINKED_SPREAD_LAYOUTS), ...ids(PHOTO_ONLY_SET)]],
  ["Tạp chí cưới", [...ids(EDITORIAL_LAYOUTS), ...ids(WHITE_BORDER_LAYOUTS), ...ids(PHOTO_ONLY_SET)]],
  [
    "Lễ ăn hỏi",
    [...byPhotoCount(CEREMONY_TEXT_EN), ...byPhotoCount(CEREMONY_NEUTRAL), ...byPhotoCount(CEREMONY_TEXT_VI)],
  ],
  [
    "Hiện đại",
    [
      ...byPhotoCount(MODERN_TEXT_EN),
      ...byPhotoCount(MODERN_NEUTRAL),
      ...ids(MODERN_TEXT_VI),
      ...ids(WHITE_BORDER_LAYOUTS),
      ...ids(PHOTO_ONLY_SET),
    ],
  ],
  [
    "Cưới sang trọng",
    ["bang", "xuyen", "toan", "nhip", "vom", "nhoe", "tho", "cot", "khung", "sole", "chudung", "cotchu", "banco", "so"],
  ],
  [
    "Tối giản",
    [
      "cb-1-le",
      "cb-toan-le",
      "cb-2-canh",
      "cb-1-giua",
      "toan",
      "sole",
      "tho",
      "cotchu",
      "khung",
      "cb-3-cot",
      "xuyen",
      "tapchi",
      "cot",
      "vom",
      "luoi",
      "bang",
    ],
  ],
  ["Tạp chí", ["tho", "xuyen", "tapchi", "banco", "sole", "cotchu", "kimcuong", "toan", "xien", "luoi", "bang", "cot"]],
  ["Sổ lưu niệm", ["so", "bang", "nhoe", "chudung", "toan", "vom", "cot", "khung", "banco", "luoi", "sole"]],
  ["Phá cách", ["kimcuong", "xien", "nhoe", "xuyen", "nhip", "luoi", "so", "chudung", "toan", "tapchi", "cot"]],
];

const HAS_TWIN: ReadonlySet<string> = new Set(ids(DESIGN_LAYOUTS));

/** English twin first, so that automatic layout prefers English sample text. */
const withTwins = (list: readonly string[]) => list.flatMap((id) => (HAS_TWIN.has(id) ? [`${id}-en`, id] : [id]));

/** Style name to its preference list of template ids, in the order the photos page lists the styles. */
export const STYLES: ReadonlyMap<string, readonly string[]> = new Map(
  BASE_STYLES.map(([style, list]) => [style, Object.freeze(withTwins(list))] as const),
);

/** The templates automatic layout may use for a style, in library order. */
export function layoutsForStyle(
  style: string,
  ui = "vi",
  templates: readonly LayoutTemplate[] = LAYOUTS,
): LayoutTemplate[] {
  const list = EXCLUSIVE_STYLES.has(style) ? new Set(STYLES.get(style)) : undefined;
  const keep = (template: LayoutTemplate) =>
    list ? list.has(template.id) : !RESERVED_CATEGORIES.has(template.category);
  const withoutVietnamese = templates.filter((template) => template.textLang !== "vi" && keep(template));
  if (withoutVietnamese.length >= MIN_POOL) return withoutVietnamese;
  return templates.filter((template) => usableForAutoLayout(template.textLang, ui) && keep(template));
}
