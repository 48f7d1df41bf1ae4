import { usableForAutoLayout, type LayoutTemplate } from "@quilmora/domain";
import { BASIC_LAYOUTS } from "./basic-set";
import { BREATHING_LAYOUTS } from "./breathing-set";
import { LINKED_SPREAD_LAYOUTS } from "./linked-spread-set";
import { LAYOUTS } from "./layout-library";
import { PHOTO_ONLY_SET } from "./photos-only-set";
import { WHITE_BORDER_LAYOUTS } from "./white-border-set";

/** Below this many templates a style's pool also takes sample text in the interface language. */
export const MIN_POOL = 12;

const ids = (templates: readonly LayoutTemplate[]) => templates.map((template) => template.id);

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
  ["Tạp chí cưới", [...ids(WHITE_BORDER_LAYOUTS), ...ids(PHOTO_ONLY_SET)]],
  ["Lễ ăn hỏi", []],
  ["Hiện đại", [...ids(WHITE_BORDER_LAYOUTS), ...ids(PHOTO_ONLY_SET)]],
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

/** Style name to its preference list of template ids, in the order the photos page lists the styles. */
export const STYLES: ReadonlyMap<string, readonly string[]> = new Map(BASE_STYLES);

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
