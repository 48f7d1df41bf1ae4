import type { FrameShape, GridLayer, GridNode, GridPhotoCell, LayoutKind, LayoutTemplate } from "@quilmora/domain";
import { AIRY, col, gridLayout, halves, inset, MID, row, space } from "./grid-helpers";

export const CREATIVE_CATEGORY = "Sáng tạo";

const PAPER = "#F5F1EA";

/** A photo blurred into a backdrop; centred, since a blurred face off-centre reads as a smudge. */
const blurred = (slot: number): GridPhotoCell => ({ slot, crop: { x: 50, y: 50 }, blur: 2.4 });
const shaped = (slot: number, shape: FrameShape): GridPhotoCell => ({ slot, shape, crop: { x: 50, y: 40 } });
const polaroid = (slot: number, cx: number, cy: number, w: number, rotation = 0): GridLayer => ({
  slot,
  cx,
  cy,
  w,
  ratio: 0.86,
  polaroid: true,
  shadow: true,
  ...(rotation ? { rotation } : {}),
});
const circle = (slot: number, cx: number, cy: number, w: number): GridLayer => ({
  slot,
  cx,
  cy,
  w,
  ratio: 1,
  shape: "circle",
});

const st = (kind: LayoutKind, id: string, name: string, margin: number, root: GridNode, layers?: GridLayer[]) =>
  gridLayout({ category: CREATIVE_CATEGORY, id, name, kind, margin, root, layers, background: PAPER });

export const CREATIVE_LAYOUTS: readonly LayoutTemplate[] = [
  st("spread", "st-polaroid-4", "Bốn ảnh lấy liền", 0, space(), [
    polaroid(0, 0.17, 0.38, 0.42, -6),
    polaroid(1, 0.38, 0.6, 0.42, 4),
    polaroid(2, 0.62, 0.4, 0.42, -3),
    polaroid(3, 0.83, 0.62, 0.42, 7),
  ]),
  st("spread", "st-vom-3", "Ba ô vòm", AIRY, row([shaped(0, "arch"), shaped(1, "arch"), shaped(2, "arch")])),
  st("spread", "st-tron-phai", "Ảnh và khung tròn bên phải", 0, halves({ slot: 0 }, space(), 0), [
    circle(1, 0.75, 0.5, 0.62),
  ]),
  st("spread", "st-nhoe-2", "Nền nhoè và hai ảnh", 0, blurred(0), [
    inset(0, 0.3, 0.5, 0.5, 0.75, -2),
    inset(1, 0.7, 0.5, 0.5, 0.75, 2),
  ]),
  st("spread", "st-nghieng", "Ba ảnh nghiêng", 0, space(), [
    inset(0, 0.2, 0.48, 0.5, 0.8, -5),
    inset(1, 0.5, 0.52, 0.5, 0.8, 3),
    inset(2, 0.8, 0.47, 0.5, 0.8, -2),
  ]),
  st(
    "spread",
    "st-kim-cuong",
    "Ba ô kim cương",
    MID,
    col([space(), row([shaped(0, "diamond"), shaped(1, "diamond"), shaped(2, "diamond")]), space()], [1, 4, 1]),
  ),
  st("spread", "st-tron-ba", "Ba khung tròn", 0, space(), [
    circle(0, 0.2, 0.5, 0.5),
    circle(1, 0.5, 0.5, 0.5),
    circle(2, 0.8, 0.5, 0.5),
  ]),
  st("spread", "st-vom-doi", "Hai ô vòm", AIRY, halves(shaped(0, "arch"), shaped(0, "arch"), AIRY)),
  st("page", "st-p-vom", "Ô vòm", AIRY, shaped(0, "arch")),
  st(
    "page",
    "st-p-vom-2",
    "Hai ô vòm",
    AIRY,
    col([space(), row([shaped(0, "arch"), shaped(1, "arch")]), space()], [1, 4, 1]),
  ),
  st("page", "st-p-tron", "Khung tròn", 0, space(), [circle(0, 0.5, 0.45, 0.6)]),
  st("page", "st-p-polaroid-2", "Hai ảnh lấy liền", 0, space(), [
    polaroid(0, 0.4, 0.33, 0.52, -5),
    polaroid(1, 0.6, 0.67, 0.52, 4),
  ]),
  st("page", "st-p-nghieng-3", "Ba ảnh nghiêng", 0, space(), [
    inset(0, 0.35, 0.22, 0.46, 1.3, -4),
    inset(1, 0.62, 0.5, 0.46, 1.3, 3),
    inset(2, 0.38, 0.78, 0.46, 1.3, -2),
  ]),
  st("page", "st-p-nhoe", "Nền nhoè và ảnh nổi", 0, blurred(0), [inset(0, 0.5, 0.5, 0.56, 0.8)]),
  st("page", "st-p-chong-lech", "Hai ảnh chồng lệch", 0, space(), [
    inset(0, 0.4, 0.36, 0.55, 0.8, -3),
    inset(1, 0.6, 0.64, 0.55, 0.8, 2),
  ]),
  st("page", "st-p-kim-cuong", "Ô kim cương", MID, col([space(), shaped(0, "diamond"), space()], [1, 4, 1])),
];
