import type { GridNode, LayoutKind, LayoutTemplate } from "@quilmora/domain";
import { AIRY, col, grid, gridLayout, HAIR, halves, MID, p, row, SNUG, space } from "./grid-helpers";

export const PHOTO_ONLY_CATEGORY = "Chỉ ảnh";

const ca = (kind: LayoutKind, id: string, name: string, margin: number, root: GridNode, gutter?: number) =>
  gridLayout({ category: PHOTO_ONLY_CATEGORY, id, name, kind, margin, root, gutter });

export const PHOTO_ONLY_SET: readonly LayoutTemplate[] = [
  ca("page", "ca-1-gon", "Một ảnh gọn", MID, p(0)),
  ca("page", "ca-2-tran", "Hai ảnh tràn", 0, col([p(0), p(1)]), HAIR),
  ca("page", "ca-2-doc", "Hai ảnh dọc", MID, col([space(), row([p(0), p(1)]), space()], [1, 5, 1])),
  ca("page", "ca-2-ngang", "Hai ảnh ngang", MID, col([p(0), p(1)])),
  ca("page", "ca-3-tren", "Ba ảnh, lớn trên", SNUG, col([p(0), row([p(1), p(2)])], [3, 2])),
  ca("page", "ca-3-duoi", "Ba ảnh, lớn dưới", SNUG, col([row([p(0), p(1)]), p(2)], [2, 3])),
  ca("page", "ca-3-phai", "Ba ảnh, lớn phải", SNUG, row([col([p(0), p(1)]), p(2)], [2, 3])),
  ca("page", "ca-3-dai", "Ba dải ảnh", MID, col([p(0), p(1), p(2)])),
  ca("page", "ca-4-tran", "Bốn ảnh tràn", 0, grid(2, 2), HAIR),
  ca("page", "ca-4-doc", "Bốn ảnh dọc", MID, col([space(), row([p(0), p(1), p(2), p(3)]), space()], [1, 4, 1])),
  ca("page", "ca-4-lech", "Bốn ảnh so le", SNUG, row([col([p(0), p(1)], [2, 1]), col([p(2), p(3)], [1, 2])])),
  ca("page", "ca-5-tren", "Năm ảnh, lớn trên", SNUG, col([p(0), grid(2, 2, 1)], [1, 1])),
  ca("page", "ca-5-luoi", "Lưới năm ảnh", SNUG, row([col([p(0), p(1)]), col([p(2), p(3), p(4)])])),
  ca("page", "ca-6-doc", "Sáu ảnh dọc", SNUG, grid(2, 3)),
  ca("page", "ca-6-ngang", "Sáu ảnh ngang", SNUG, grid(3, 2)),
  ca("page", "ca-8", "Tám ảnh", SNUG, grid(4, 2)),
  ca("page", "ca-12", "Mười hai ảnh", SNUG, grid(4, 3)),
  ca("spread", "ca-s1-phai", "Một ảnh trang phải", AIRY, halves(space(), p(0), AIRY)),
  ca("spread", "ca-s1-trai", "Một ảnh trang trái", AIRY, halves(p(0), space(), AIRY)),
  ca("spread", "ca-s1-tran", "Một ảnh tràn hai trang", 0, p(0)),
  ca("spread", "ca-s2-tran", "Hai ảnh tràn trang", 0, halves(p(0), p(0), 0)),
  ca("spread", "ca-s2-le", "Hai ảnh có lề", MID, halves(p(0), p(0), MID)),
  ca("spread", "ca-s3-trai", "Ba ảnh, lớn trái", MID, halves(p(0), col([p(0), p(1)]), MID)),
  ca("spread", "ca-s3-phai", "Ba ảnh, lớn phải", MID, halves(col([p(0), p(1)]), p(0), MID)),
  ca("spread", "ca-s4-doi", "Bốn ảnh đôi", MID, halves(col([p(0), p(1)]), col([p(0), p(1)]), MID)),
  ca("spread", "ca-s4-doc", "Bốn ảnh dọc", MID, halves(row([p(0), p(1)]), row([p(0), p(1)]), MID)),
  ca("spread", "ca-s4-lon", "Một ảnh lớn và ba ảnh", MID, halves(p(0), col([p(0), p(1), p(2)]), MID)),
  ca("spread", "ca-s5-trai", "Năm ảnh, lớn trái", SNUG, halves(p(0), grid(2, 2), SNUG)),
  ca("spread", "ca-s5-phai", "Năm ảnh, lớn phải", SNUG, halves(grid(2, 2), p(0), SNUG)),
  ca("spread", "ca-s6-doi", "Sáu ảnh đôi", SNUG, halves(col([p(0), p(1), p(2)]), col([p(0), p(1), p(2)]), SNUG)),
  ca("spread", "ca-s6-lech", "Sáu ảnh lệch", SNUG, halves(col([p(0), p(1)]), grid(2, 2), SNUG)),
  ca("spread", "ca-s7", "Bảy ảnh", SNUG, halves(p(0), grid(3, 2), SNUG)),
  ca("spread", "ca-s8", "Tám ảnh", SNUG, halves(grid(2, 2), grid(2, 2), SNUG)),
  ca("spread", "ca-s8-tran", "Tám ảnh tràn", 0, halves(grid(2, 2), grid(2, 2), 0), HAIR),
  ca("spread", "ca-s9", "Chín ảnh", SNUG, halves(col([p(0), p(1), p(2)]), grid(3, 2), SNUG)),
  ca("spread", "ca-s10", "Mười ảnh", SNUG, halves(grid(2, 2), grid(3, 2), SNUG)),
  ca("spread", "ca-s12", "Mười hai ảnh", SNUG, halves(grid(3, 2), grid(3, 2), SNUG)),
];
