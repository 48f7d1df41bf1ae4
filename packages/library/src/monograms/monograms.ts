import type {
  DesignArcPart,
  DesignDef,
  DesignField,
  DesignOrnamentPart,
  DesignPart,
  DesignTextPart,
} from "@quilmora/domain";
import { FONTS } from "../fonts/font-faces";
import { ORNAMENTS, type OrnamentName } from "../ornaments/ornaments";

// Coordinates are design units: 100 wide, 100 × ratio high. Text y is the baseline; an ornament's x and y are
// the centre of its target box. Frames, rules, dots and ornaments take the accent colour, texts the main one.

const field = (key: string, label: string, value: string, max = 24): DesignField => ({ key, label, value, max });
const I1 = field("i1", "Chữ cái thứ nhất", "M", 2);
const I2 = field("i2", "Chữ cái thứ hai", "A", 2);
const NAMES = field("names", "Tên hai người", "Minh & An", 28);
const DATE = field("date", "Ngày", "20 . 10 . 2026", 20);
const top = (value: string, max = 24) => field("top", "Dòng trên", value, max);
const bottom = (value: string) => field("bottom", "Dòng dưới", value);

type TextStyle = Partial<Omit<DesignTextPart, "kind" | "x" | "y">>;
type ArcStyle = Partial<Omit<DesignArcPart, "kind" | "cx" | "cy" | "r">>;

const SERIF = { font: FONTS.text, weight: 500 } as const;
const CAPS = { font: FONTS.caps, weight: 400, upper: true, spacing: 0.3 } as const;

const text = (x: number, y: number, size: number, style: TextStyle): DesignTextPart => ({
  kind: "text",
  x,
  y,
  size,
  align: "center",
  ...SERIF,
  ...style,
});
const caps = (x: number, y: number, size: number, style: TextStyle): DesignTextPart =>
  text(x, y, size, { ...CAPS, ...style });
const arc = (cx: number, cy: number, r: number, size: number, style: ArcStyle): DesignArcPart => ({
  kind: "arc",
  cx,
  cy,
  r,
  size,
  ...SERIF,
  ...style,
});
const ornament = (
  name: OrnamentName,
  x: number,
  y: number,
  w: number,
  extra: Partial<Pick<DesignOrnamentPart, "rotate" | "flip" | "width">> = {},
): DesignOrnamentPart => {
  const { d, box, fill } = ORNAMENTS[name];
  return { kind: "ornament", d, box, x, y, w, ...(fill ? { fill } : {}), ...extra, accent: true };
};
const line = (x1: number, y1: number, x2: number, y2: number, width = 0.4): DesignPart => ({
  kind: "line",
  x1,
  y1,
  x2,
  y2,
  width,
  accent: true,
});
const dot = (x: number, y: number, r = 1): DesignPart => ({ kind: "dot", x, y, r, accent: true });

/**
 * A diagonal arrow from (x1, y1) to (x2, y2) with a gap between 0.3 and 0.7 of its length for a text, two head
 * strokes at the far end and a dot at the near one.
 */
export function arrowParts(x1: number, y1: number, x2: number, y2: number): DesignPart[] {
  const at = (t: number): [number, number] => [x1 + (x2 - x1) * t, y1 + (y2 - y1) * t];
  const [gx1, gy1] = at(0.3);
  const [gx2, gy2] = at(0.7);
  const back = Math.atan2(y1 - y2, x1 - x2);
  const head = (turn: number): DesignPart =>
    line(x2, y2, x2 + 4 * Math.cos(back + turn), y2 + 4 * Math.sin(back + turn));
  return [line(x1, y1, gx1, gy1), line(gx2, gy2, x2, y2), head(0.45), head(-0.45), dot(x1, y1, 1.1)];
}

export const MONOGRAMS: readonly DesignDef[] = [
  {
    id: "mg-vong-chu",
    name: "Chữ vòng tròn, hai chữ cái và cành lá",
    ratio: 1,
    fields: [I1, I2, top("save the date"), bottom("our wedding")],
    parts: [
      arc(50, 50, 37, 6.2, { ...CAPS, spacing: 0.42, field: "top" }),
      arc(50, 50, 37, 6.2, { ...CAPS, spacing: 0.42, field: "bottom", bottom: true }),
      ornament("heart", 8, 50, 3.6),
      ornament("heart", 92, 50, 3.6),
      ornament("sprigCurved", 50, 51, 36, { rotate: -62 }),
      text(36, 49, 22, { field: "i1" }),
      text(64, 75, 22, { field: "i2" }),
    ],
  },
  {
    id: "mg-ten-vong",
    name: "Tên chạy vòng tròn, cành hoa giữa",
    ratio: 1,
    fields: [field("n1", "Tên thứ nhất", "Minh", 10), field("n2", "Tên thứ hai", "An", 10)],
    parts: [
      arc(50, 50, 33, 9.5, { field: "n1", spacing: 0.55, upper: true }),
      arc(50, 50, 33, 9.5, { field: "n2", spacing: 0.55, upper: true, bottom: true }),
      ornament("flowerSprig", 50, 50, 40, { rotate: -24 }),
      ornament("heart", 12, 50, 4),
      ornament("heart", 88, 50, 4),
    ],
  },
  {
    id: "mg-vom",
    name: "Khung vòm, chữ cái chồng nhau",
    ratio: 1.6,
    fields: [I1, I2, top("wedding invitation"), bottom("reception to follow")],
    parts: [
      { kind: "arch", x: 14, y: 8, w: 72, h: 144, width: 0.6, accent: true },
      arc(50, 44, 29, 4.2, { ...CAPS, field: "top" }),
      arc(50, 116, 29, 4.2, { ...CAPS, field: "bottom", bottom: true }),
      line(50, 48, 50, 56),
      dot(50, 47),
      line(50, 114, 50, 122),
      dot(50, 123),
      text(50, 76, 26, { field: "i1", italic: true }),
      text(50, 89, 8, { text: "+", italic: true }),
      text(50, 109, 26, { field: "i2", italic: true }),
    ],
  },
  {
    id: "mg-cheo",
    name: "Hai chữ cái, đường chéo ở giữa",
    ratio: 0.9,
    fields: [I1, I2],
    parts: [
      line(64, 10, 36, 80),
      dot(64, 10, 1.2),
      dot(36, 80, 1.2),
      ornament("blossom", 50, 45, 10),
      text(30, 44, 40, { field: "i1", weight: 400 }),
      text(70, 82, 40, { field: "i2", weight: 400 }),
    ],
  },
  {
    id: "mg-hoa-giua",
    name: "Hai chữ cái, nụ hoa giữa, tên dưới",
    ratio: 0.72,
    fields: [I1, I2, NAMES, DATE],
    parts: [
      caps(50, 11, 3.6, { field: "date" }),
      text(31, 44, 34, { field: "i1", weight: 600 }),
      ornament("tulip", 50, 33, 8),
      text(69, 44, 34, { field: "i2", weight: 600 }),
      line(34, 52, 66, 52),
      text(50, 64, 7, { field: "names", italic: true }),
    ],
  },
  {
    id: "mg-nguyet-que",
    name: "Vòng nguyệt quế, chữ cái chồng nhau",
    ratio: 1.12,
    fields: [I1, I2, NAMES, DATE],
    parts: [
      ornament("laurel", 30, 54, 40),
      ornament("laurel", 70, 54, 40, { flip: true }),
      caps(50, 30, 3.4, { field: "date" }),
      text(50, 56, 22, { field: "i1" }),
      line(43, 61, 57, 61),
      text(50, 82, 22, { field: "i2" }),
      caps(50, 106, 4.2, { field: "names" }),
    ],
  },
  {
    id: "mg-vach",
    name: "Hai chữ cái, vạch giữa, cành lá trên dưới",
    ratio: 1.08,
    fields: [I1, I2, top("save the date"), field("names", "Tên hai người", "minh & an", 28)],
    parts: [
      ornament("sprig", 50, 13, 36),
      caps(50, 32, 4, { field: "top" }),
      text(34, 66, 30, { field: "i1" }),
      line(50, 44, 50, 70),
      text(66, 66, 30, { field: "i2" }),
      text(50, 82, 6, { field: "names", italic: true }),
      ornament("sprig", 50, 96, 36, { rotate: 180, flip: true }),
    ],
  },
  {
    id: "mg-ten-canh",
    name: "Tên hai người, cành lá hai bên",
    ratio: 0.62,
    fields: [top("wedding", 16), field("n1", "Tên thứ nhất", "Minh", 12), field("n2", "Tên thứ hai", "An", 12)],
    parts: [
      caps(50, 12, 3.6, { field: "top" }),
      text(50, 32, 11, { field: "n1", italic: true }),
      text(50, 42, 7, { text: "&", italic: true }),
      text(50, 55, 11, { field: "n2", italic: true }),
      ornament("sprigLong", 13, 34, 44, { rotate: -90 }),
      ornament("sprigLong", 87, 34, 44, { rotate: -90, flip: true }),
    ],
  },
  {
    id: "mg-love-vong",
    name: "Chữ viết tay trên vòng tròn",
    ratio: 1,
    fields: [field("word", "Chữ viết tay", "love", 10), top("wedding invitation"), bottom("join us to celebrate")],
    parts: [
      { kind: "circle", cx: 50, cy: 50, r: 33, width: 0.5, accent: true },
      arc(50, 50, 36, 4, { ...CAPS, field: "top" }),
      arc(50, 50, 36, 4, { ...CAPS, field: "bottom", bottom: true }),
      line(3, 50, 12, 50),
      line(88, 50, 97, 50),
      text(50, 58, 26, { field: "word", font: FONTS.sig, weight: 400 }),
    ],
  },
  {
    id: "mg-khung",
    name: "Tên trong khung, cành hoa trên",
    ratio: 0.46,
    fields: [field("names", "Tên hai người", "Minh + An", 22), DATE],
    parts: [
      ornament("flowerSprig", 50, 8, 24),
      { kind: "rect", x: 14, y: 16, w: 72, h: 18, width: 0.5, accent: true },
      text(50, 28, 7, { field: "names", upper: true, spacing: 0.12 }),
      line(20, 40, 34, 40),
      caps(50, 41.2, 3.2, { field: "date" }),
      line(66, 40, 80, 40),
    ],
  },
  {
    id: "mg-mr-mrs",
    name: "Mr & Mrs, trái tim giữa",
    ratio: 0.34,
    fields: [bottom("save • the • date")],
    parts: [
      text(43, 20, 17, { text: "MR", weight: 600, align: "right" }),
      ornament("heart", 50, 14, 6),
      text(57, 20, 17, { text: "MRS", weight: 600, align: "left" }),
      caps(50, 30, 3.4, { field: "bottom" }),
    ],
  },
  {
    id: "mg-vong-la",
    name: "Vòng tròn hở, cành lá trái, hai chữ cái",
    ratio: 1,
    fields: [I1, I2, NAMES],
    parts: [
      { kind: "circle", cx: 50, cy: 50, r: 41, width: 0.5, from: 205, to: 515, accent: true },
      ornament("sprigLong", 12, 54, 42, { rotate: -78 }),
      text(38, 56, 24, { field: "i1" }),
      line(50, 36, 50, 60),
      text(62, 56, 24, { field: "i2" }),
      caps(50, 72, 4, { field: "names" }),
    ],
  },
  {
    id: "mg-luu-ngay",
    name: "Save the date, mũi tên chéo",
    ratio: 0.7,
    fields: [field("text", "Dòng chữ", "save the date", 18)],
    parts: [...arrowParts(10, 62, 90, 8), caps(50, 37.5, 6.4, { field: "text", spacing: 0.36 })],
  },
  {
    id: "mg-cung-hoa",
    name: "Cung tròn, cành hoa phải, chữ cái và tên",
    ratio: 1,
    fields: [I1, I2, NAMES],
    parts: [
      { kind: "circle", cx: 50, cy: 50, r: 40, width: 0.5, from: 150, to: 345, accent: true },
      ornament("flowerSprig", 84, 48, 36, { rotate: -98 }),
      arc(50, 50, 33, 4.4, { ...CAPS, field: "names", angle: 270 }),
      text(38, 58, 20, { field: "i1" }),
      text(50, 58, 10, { text: "&", italic: true }),
      text(62, 58, 20, { field: "i2" }),
    ],
  },
];

const BY_ID: ReadonlyMap<string, DesignDef> = new Map(MONOGRAMS.map((design) => [design.id, design]));

export function designById(id: string): DesignDef | undefined {
  return BY_ID.get(id);
}
