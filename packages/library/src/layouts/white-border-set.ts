import type { GridLayer, GridNode, LayoutKind, LayoutTemplate } from "@quilmora/domain";
import { AIRY, col, framed, grid, gridLayout, halves, inset, MID, p, padded, row, SNUG, space } from "./grid-helpers";

export const WHITE_BORDER_CATEGORY = "Viền trắng";

/** The white between photos is part of the look here. */
const WIDE_GUT = 0.03;

const vt = (kind: LayoutKind, id: string, name: string, margin: number, root: GridNode, layers?: GridLayer[]) =>
  gridLayout({ category: WHITE_BORDER_CATEGORY, id, name, kind, margin, root, gutter: WIDE_GUT, layers });

export const WHITE_BORDER_LAYOUTS: readonly LayoutTemplate[] = [
  vt("spread", "vt-s6-1", "Sáu ảnh nhỏ và một ảnh lớn", MID, halves(grid(3, 2), p(0), MID)),
  vt("spread", "vt-s8-1", "Tám ảnh nhỏ và một ảnh lớn", MID, halves(grid(4, 2), p(0), MID)),
  vt("spread", "vt-s1-4", "Một ảnh lớn và bốn ảnh", MID, halves(p(0), grid(2, 2), MID)),
  vt("spread", "vt-s3-1", "Ba ảnh và một ảnh lớn", MID, halves(col([p(0), p(1), p(2)]), p(0), MID)),
  vt(
    "spread",
    "vt-s-goc",
    "Ảnh góc trang",
    AIRY,
    halves(col([row([p(0), space()], [3, 1]), space()], [3, 1]), p(0), AIRY),
  ),
  vt("spread", "vt-s-thu", "Thư thả", AIRY, halves(framed(0, 3, 2), col([p(0), p(1)]), AIRY)),
  vt("spread", "vt-s-tran-trai", "Tràn trang trái", 0, halves(p(0), padded(col([p(0), p(1)]), MID), 0)),
  vt("spread", "vt-s-tran-phai", "Tràn trang phải", 0, halves(padded(col([p(0), p(1)]), MID), p(0), 0)),
  vt("spread", "vt-s-nen", "Ảnh nền và hai ảnh viền trắng", 0, p(0), [
    inset(1, 0.3, 0.5, 0.42, 0.75, -3),
    inset(2, 0.7, 0.5, 0.42, 0.75, 3),
  ]),
  vt("spread", "vt-s-tuong", "Bức tường ảnh", SNUG, halves(grid(2, 3), grid(2, 3), SNUG)),
  vt("page", "vt-p6", "Sáu ảnh viền trắng", MID, grid(3, 2)),
  vt(
    "page",
    "vt-p4-chu",
    "Bốn ảnh và chỗ cho chữ",
    MID,
    col(
      [grid(2, 2), { text: { text: "Những ngày đẹp nhất", font: "Cormorant Garamond", size: 0.045, italic: true } }],
      [6, 1],
    ),
  ),
  vt("page", "vt-p-chong", "Hai ảnh chồng viền rộng", AIRY, col([p(0), p(1)])),
  vt("page", "vt-p-ba-giua", "Ba ảnh giữa trang", AIRY, col([space(), row([p(0), p(1), p(2)]), space()], [1, 2, 1])),
];
