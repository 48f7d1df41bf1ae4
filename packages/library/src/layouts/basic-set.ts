import type { GridNode, GridText, LayoutKind, LayoutTemplate } from "@quilmora/domain";
import { FONTS } from "../fonts/font-faces";
import { col, framed, grid, gridLayout, halves, p, row, space } from "./grid-helpers";

export const BASIC_CATEGORY = "Cơ bản";

// The basic set keeps a little more air than the shared constants: it is what most albums start from.
const B_AIRY = 0.085;
const B_SNUG = 0.045;
const B_GUT = 0.012;

const caption = (text: string): GridNode => ({
  text: { text, font: FONTS.text, size: 0.05, italic: true, color: "#1D1D1F", lineHeight: 1.3 } satisfies GridText,
});
const smallCaps = (text: string): GridNode => ({
  text: { text, font: FONTS.caps, size: 0.022, letterSpacing: 0.32, weight: 500, color: "#48484A", caps: true },
});

const basic = (kind: LayoutKind, id: string, name: string, margin: number, root: GridNode): LayoutTemplate =>
  gridLayout({ category: BASIC_CATEGORY, id, name, kind, margin, root, gutter: B_GUT });

export const BASIC_LAYOUTS: readonly LayoutTemplate[] = [
  basic("page", "cb-1-tran", "Một ảnh tràn trang", 0, p(0)),
  basic("page", "cb-1-le", "Một ảnh có lề", B_AIRY, p(0)),
  basic("page", "cb-1-giua", "Một ảnh giữa trang", B_AIRY, framed(0, 4, 4)),
  basic("page", "cb-1-chu", "Một ảnh và lời chú", B_AIRY, col([p(0), caption("Ngày chung đôi")], [6, 1])),
  basic("page", "cb-2-canh", "Hai ảnh cạnh nhau", B_AIRY, col([space(), row([p(0), p(1)]), space()], [1, 4, 1])),
  basic("page", "cb-2-chong", "Hai ảnh chồng", B_SNUG, col([p(0), p(1)])),
  basic("page", "cb-2-lech", "Hai ảnh lệch", B_AIRY, col([p(0), row([space(), p(1)], [1, 2])], [3, 2])),
  basic("page", "cb-3-trai", "Ba ảnh, ảnh lớn bên trái", B_SNUG, row([p(0), col([p(1), p(2)])], [3, 2])),
  basic("page", "cb-3-tren", "Ba ảnh, ảnh lớn phía trên", B_SNUG, col([p(0), row([p(1), p(2)])], [3, 2])),
  basic("page", "cb-3-cot", "Ba cột ảnh", B_AIRY, col([space(), row([p(0), p(1), p(2)]), space()], [1, 3, 1])),
  basic("page", "cb-4-luoi", "Lưới bốn ảnh", B_SNUG, grid(2, 2)),
  basic("page", "cb-4-tren", "Bốn ảnh, ảnh lớn phía trên", B_SNUG, col([p(0), row([p(1), p(2), p(3)])], [2, 1])),
  basic("page", "cb-4-trai", "Bốn ảnh, ảnh lớn bên trái", B_SNUG, row([p(0), col([p(1), p(2), p(3)])], [2, 1])),
  basic("page", "cb-4-chu", "Bốn ảnh và lời chú", B_AIRY, col([grid(2, 2), caption("Mãi bên nhau")], [6, 1])),
  basic("page", "cb-5", "Năm ảnh", B_SNUG, col([row([p(0), p(1)]), row([p(2), p(3), p(4)])], [3, 2])),
  basic("page", "cb-6-luoi", "Lưới sáu ảnh", B_SNUG, grid(3, 2)),
  basic("page", "cb-6-cot", "Sáu ảnh hai hàng", B_SNUG, grid(2, 3)),
  basic("page", "cb-7", "Bảy ảnh", B_SNUG, col([p(0), grid(2, 3, 1)], [1, 1])),
  basic("page", "cb-9", "Lưới chín ảnh", B_SNUG, grid(3, 3)),
  basic("spread", "cb-toan-le", "Một ảnh qua hai trang có lề", B_AIRY, p(0)),
  basic("spread", "cb-dai-4", "Dải bốn ảnh", B_AIRY, col([space(), row([p(0), p(1), p(2), p(3)]), space()], [1, 3, 1])),
  basic("spread", "cb-doi-xung", "Đối xứng hai trang", B_SNUG, halves(col([p(0), p(1)]), col([p(0), p(1)]), B_SNUG)),
  basic("spread", "cb-luoi-lon", "Ảnh lớn và lưới bốn", B_SNUG, halves(p(0), grid(2, 2), B_SNUG)),
  basic(
    "spread",
    "cb-ten",
    "Ảnh và tên đôi",
    B_AIRY,
    halves(p(0), col([space(), caption("An & Minh"), smallCaps("20 . 10 . 2026"), space()], [3, 1, 1, 3]), B_AIRY),
  ),
];
