import type { GridNode, LayoutKind, LayoutTemplate } from "@quilmora/domain";
import { AIRY, col, framed, gridLayout, halves, p, row, space } from "./grid-helpers";

export const BREATHING_CATEGORY = "Khoảng thở";

const kt = (kind: LayoutKind, id: string, name: string, margin: number, root: GridNode) =>
  gridLayout({ category: BREATHING_CATEGORY, id, name, kind, margin, root });

// The empty cells are where the photographer's own words go.
export const BREATHING_LAYOUTS: readonly LayoutTemplate[] = [
  kt("page", "kt-1-tren", "Ảnh trên, chỗ trống dưới", AIRY, col([p(0), space()], [3, 2])),
  kt("page", "kt-1-duoi", "Chỗ trống trên, ảnh dưới", AIRY, col([space(), p(0)], [2, 3])),
  kt("page", "kt-1-nho", "Một ảnh nhỏ", AIRY, framed(0, 2, 2, 2, 1)),
  kt("page", "kt-2-tren", "Hai ảnh trên", AIRY, col([row([p(0), p(1)]), space()], [3, 2])),
  kt("page", "kt-3-day", "Dãy ba ảnh dưới", AIRY, col([space(), row([p(0), p(1), p(2)])], [3, 2])),
  kt("page", "kt-2-cheo", "Hai ảnh chéo", AIRY, col([row([p(0), space()]), row([space(), p(1)])])),
  kt("spread", "kt-s-tran-phai", "Trang phải tràn ảnh", 0, halves(space(), p(0), 0)),
  kt("spread", "kt-s-tran-trai", "Trang trái tràn ảnh", 0, halves(p(0), space(), 0)),
  kt("spread", "kt-s-dai", "Dải ảnh và khoảng trắng", AIRY, col([space(), p(0), space()], [2, 3, 2])),
  kt("spread", "kt-s-toan-chu", "Ảnh rộng và cột trống", AIRY, row([p(0), space()], [3, 1])),
  kt("spread", "kt-s2-phai", "Hai ảnh trang phải", AIRY, halves(space(), col([p(0), p(1)]), AIRY)),
  kt("spread", "kt-s3-day", "Dãy ba ảnh", AIRY, col([space(), row([p(0), p(1), p(2)])])),
  kt("spread", "kt-s-lech", "Hai ảnh lệch", AIRY, halves(framed(0, 2, 2, 2, 1), framed(0, 2, 2, 1, 2), AIRY)),
  kt("spread", "kt-s4-tren", "Bốn ảnh trên", AIRY, col([row([p(0), p(1), p(2), p(3)]), space()])),
  kt("spread", "kt-s-doi-xung", "Đối xứng nhiều khoảng trắng", AIRY, halves(framed(0, 3, 3), framed(0, 3, 3), AIRY)),
];
