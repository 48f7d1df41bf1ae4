import type { GridNode, LayoutTemplate } from "@quilmora/domain";
import { col, gridLayout, HAIR, MID, p, row, SNUG, space } from "./grid-helpers";

export const LINKED_SPREAD_CATEGORY = "Liền hai trang";

const lh = (id: string, name: string, margin: number | { x: number; y: number }, root: GridNode, gutter?: number) =>
  gridLayout({ category: LINKED_SPREAD_CATEGORY, id, name, kind: "spread", margin, root, gutter });

// Every template here puts at least one photo across the fold, so it only suits lay-flat binding.
export const LINKED_SPREAD_LAYOUTS: readonly LayoutTemplate[] = [
  lh("lh-toan-1n", "Một ảnh tràn hai trang", 0, p(0)),
  lh("lh-toan-1t", "Một ảnh hai trang viền trắng", MID, p(0)),
  lh("lh-toan-2n", "Ảnh lớn qua gáy và một ảnh", 0, row([p(0), p(1)], [3, 1]), HAIR),
  lh("lh-toan-4n", "Ảnh lớn qua gáy và ba ảnh", 0, col([p(0), row([p(1), p(2), p(3)])], [3, 1]), HAIR),
  lh("lh-lon-trai", "Ảnh lớn từ trái qua gáy", SNUG, row([p(0), col([p(1), p(2)])], [2, 1])),
  lh("lh-lon-phai", "Ảnh lớn từ phải qua gáy", SNUG, row([col([p(0), p(1)]), p(2)], [1, 2])),
  lh("lh-giua", "Ảnh giữa qua gáy", SNUG, row([col([p(0), p(1)]), p(2), col([p(3), p(4)])], [1, 2, 1])),
  lh("lh-tran-giua", "Dải ảnh tràn ngang", { x: 0, y: MID }, col([space(), p(0), space()], [1, 4, 1])),
  lh("lh-toan-duoi", "Ảnh lớn và dải ảnh dưới", SNUG, col([p(0), row([p(1), p(2), p(3), p(4)])], [2, 1])),
  lh("lh-toan-tren", "Dải ảnh trên và ảnh lớn", SNUG, col([row([p(0), p(1), p(2), p(3)]), p(4)], [1, 2])),
  lh("lh-dai-giua", "Dải ảnh giữa hai trang", MID, col([space(), p(0), space()], [1, 2, 1])),
  lh("lh-toan-tran-dai", "Ảnh tràn và dải ảnh", 0, col([p(0), p(1)], [3, 1]), HAIR),
];
