// The fixture spreads of the browser tests: together they use every element kind and option, the three kinds of
// background (one pattern tinted), library fonts, variables and bleed.
import type { Element, Pane, Spread } from "@quilmora/domain";

const base = { rotation: 0, opacity: 1, locked: false } as const;

type Without<T> = Omit<T, "id" | "rotation" | "opacity" | "locked">;
let next = 0;
const el = <T extends Element>(value: Without<T> & Partial<Pick<Element, "rotation" | "opacity">>): T =>
  ({ ...base, id: `e${++next}`, ...value }) as unknown as T;

const photo = (photoId: string | null, x: number, y: number, w: number, h: number, extra: object = {}) =>
  el({
    type: "photo",
    photoId,
    slot: 0,
    x,
    y,
    w,
    h,
    crop: { x: 50, y: 50, zoom: 1 },
    shape: "rect",
    blur: 0,
    grayscale: false,
    brightness: 1,
    border: 0,
    polaroid: false,
    shadow: false,
    ...extra,
  } as never);

const text = (value: string, x: number, y: number, w: number, h: number, extra: object = {}) =>
  el({
    type: "text",
    text: value,
    x,
    y,
    w,
    h,
    font: "Lora",
    size: 4,
    color: "#3A3632",
    align: "left",
    italic: false,
    weight: 400,
    letterSpacing: 0,
    lineHeight: 1.25,
    vertical: false,
    maskSlot: null,
    maskPhotoId: null,
    maskCrop: { x: 50, y: 50, zoom: 1 },
    maskGrayscale: false,
    maskBrightness: 1,
    ...extra,
  } as never);

const box = (x: number, y: number, w: number, h: number, extra: object = {}) =>
  el({ type: "box", x, y, w, h, fill: "#123456", radius: 0, shadow: false, ...extra } as never);

const pane = (id: string, side: Pane["side"], background: Pane["background"], elements: Element[]): Pane => ({
  id,
  side,
  layoutId: null,
  background,
  elements,
});

/** 21 × 21 modules from a fixed bit pattern. */
function qrModules(): string {
  let hex = "";
  for (let i = 0; i < Math.ceil((21 * 21) / 4); i++) hex += ((i * 7 + (i >> 2)) % 16).toString(16);
  return hex;
}

export const SPREAD_A: Spread = {
  id: "a",
  panes: [
    pane("al", "left", { type: "gradient", from: "#F3E7D8", to: "#9FB4C9", angle: 135 }, [
      photo("p1", 0, 0, 55, 50, { crop: { x: 30, y: 60, zoom: 1.3 } }),
      photo("p2", 54, 5, 34, 34, { shape: "circle", border: 1.2, shadow: true, grayscale: true }),
      photo("p3", 5, 55, 28, 40, { shape: "arch", polaroid: true, shadow: true, brightness: 0.85, contrast: 1.2 }),
      photo("p1", 38, 55, 26, 26, {
        shape: "diamond",
        rotation: 12,
        blur: 0.3,
        warmth: 0.6,
        saturation: 1.5,
        rotate90: 1,
        flipX: true,
      }),
      text("Ngày chung đôi\nMãi mãi bên nhau, dù mưa hay nắng, ta vẫn cùng nhau đi qua mọi ngả đường", 60, 44, 36, 30, {
        italic: true,
        weight: 600,
        size: 3.4,
        align: "justify",
        letterSpacing: 0.04,
        paraSpacing: 0.4,
        shadow: true,
      }),
      text("Hà Nội mùa thu", 92, 8, 6, 34, {
        font: "Montserrat",
        weight: 500,
        size: 3,
        color: "#6B5A3E",
        vertical: true,
      }),
      box(0, 80, 100, 20, { fill: "rgba(20,20,30,0.7)", solidEdge: "bottom" }),
      box(66, 84, 28, 11, { fill: "#FFFFFF", radius: 2, shadow: true, opacity: 0.9 }),
      text("đường về nhà", 66, 86, 28, 8, { font: "Montserrat", size: 3, caps: true, align: "center" }),
    ]),
    pane("ar", "right", { type: "texture", assetId: "c-tim-nhan", tint: { ground: "#F6F3FA", ink: "#AE9FD0" } }, [
      box(8, 8, 20, 20, { fill: "#E9D08A", radius: "circle" }),
      text("YÊU", 10, 22, 80, 25, {
        font: "Anton",
        size: 20,
        align: "center",
        lineHeight: 1,
        maskPhotoId: "p2",
        maskBrightness: 1.1,
        maskTint: { kind: "gradient", from: "#ff0000", to: "#0000ff", angle: 90, opacity: 0.35 },
      }),
      el({
        type: "typo",
        assetId: "ty-black",
        color: "#000000",
        metal: "gold",
        glow: true,
        shadow: true,
        ratio: 0.3,
        x: 12,
        y: 55,
        w: 40,
        h: 12,
      } as never),
      el({
        type: "typo",
        assetId: "ty-colour",
        color: "original",
        ratio: 0.3,
        x: 58,
        y: 57,
        w: 34,
        h: 10,
        rotation: -8,
      } as never),
      el({ type: "decor", assetId: "seal", shadow: true, x: 74, y: 6, w: 18, h: 18, rotation: 10 } as never),
      el({
        type: "design",
        designId: "mg-vong-chu",
        fields: { i1: "{{chữ đầu cô dâu}}", i2: "B" },
        color: "#3A3632",
        accent: "#8C7A5B",
        ratio: 1,
        shadow: true,
        x: 55,
        y: 70,
        w: 24,
        h: 24,
      } as never),
      el({
        type: "qr",
        url: "https://example.com",
        size: 21,
        modules: qrModules(),
        color: "#111111",
        bg: "#FFFFFF",
        ratio: 1,
        x: 82,
        y: 80,
        w: 14,
        h: 14,
      } as never),
      el({
        type: "asset",
        assetId: "logo",
        name: "logo.png",
        ratio: 0.75,
        shadow: true,
        flipX: true,
        x: 4,
        y: 78,
        w: 20,
        h: 15,
      } as never),
      photo("p3", 28, 74, 22, 20, { rotation: -6, border: 0.6, shadow: true }),
      text("{{tên cô dâu}} & {{tên chú rể}}", 10, 44, 80, 10, {
        font: "Great Vibes",
        size: 6,
        color: "#FFFFFF",
        shadow: true,
        align: "center",
      }),
      photo(null, 60, 40, 10, 10),
    ]),
  ],
};

export const SPREAD_B: Spread = {
  id: "b",
  panes: [
    pane("bl", "left", { type: "color", color: "#FDFBF7" }, [
      photo(null, 8, 8, 40, 30, { shape: "arch" }),
      el({
        type: "asset",
        assetId: "missing-logo",
        name: "logo.svg",
        ratio: 1,
        shadow: false,
        x: 55,
        y: 8,
        w: 35,
        h: 30,
      } as never),
      photo("p1", 8, 45, 84, 30, { crop: { x: 80, y: 20, zoom: 2 } }),
      box(0, 80, 60, 20, { fill: "#8C7A5B", solidEdge: "left" }),
      text("Chương một\nNhững ngày đầu", 8, 82, 84, 15, {
        font: "Be Vietnam Pro",
        weight: 300,
        align: "right",
        size: 3.6,
      }),
    ]),
    pane("br", "right", { type: "gradient", from: "#FFFFFF", to: "#D8C8B8", angle: 0, radial: true }, [
      photo("p2", 0, 0, 100, 70),
      text("Lan & Bình", 0, 74, 100, 10, {
        font: "Playfair Display",
        weight: 700,
        size: 6,
        align: "center",
        color: "#2B2622",
      }),
    ]),
  ],
};

export const VARS = { brideName: "Lan", groomName: "Bình" };

/** Only what a band join leaves byte for byte: text, straight fills, unrotated shadows and filtered photos. */
export const SPREAD_C: Spread = {
  id: "c",
  panes: [
    pane("cf", "full", { type: "color", color: "#F4EFE6" }, [
      box(5, 5, 40, 40, { fill: "#8C7A5B", shadow: true }),
      box(50, 10, 45, 12, { fill: "#2B2622" }),
      photo("p4", 50, 30, 45, 50, { blur: 0.4, grayscale: true, brightness: 0.9 }),
      text("Những ngày đầu tiên, khi mọi thứ còn rất mới", 5, 50, 40, 40, {
        size: 2.4,
        shadow: true,
        color: "#FFFFFF",
      }),
      text("Chương một", 5, 88, 90, 10, { font: "Montserrat", size: 2, align: "center", letterSpacing: 0.2 }),
    ]),
  ],
};
