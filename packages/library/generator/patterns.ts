// The 64 vector patterns: motifs drawn by code and set in a grid, a half-drop or a seeded scatter on a tile of
// 1600 × 1600 that repeats without seams. Every file starts with its ground rectangle (width, height, fill) and
// writes every colour as six-digit hex, which is what the two-tone recolouring reads.
import { branch, coord, leaf } from "../src/ornaments/ornaments";
import { fbm, seededRandom, seedOf } from "./noise";

export const PATTERN_SIDE = 1600;
const S = PATTERN_SIDE;

type Motif = (color: (index: number) => string) => string;

interface Placement {
  x: number;
  y: number;
  rotate?: number;
  scale?: number;
  variant?: number;
}

const n = coord;
const shape = (tag: string, attrs: Record<string, string | number>) =>
  `<${tag}${Object.entries(attrs)
    .map(([key, value]) => ` ${key}="${typeof value === "number" ? n(value) : value}"`)
    .join("")}/>`;
const circle = (cx: number, cy: number, r: number, fill: string, extra: Record<string, string | number> = {}) =>
  shape("circle", { cx, cy, r, fill, ...extra });
const path = (d: string, fill: string, extra: Record<string, string | number> = {}) =>
  shape("path", { d, fill, ...extra });
const stroke = (d: string, color: string, width: number) =>
  shape("path", { d, fill: "none", stroke: color, "stroke-width": width, "stroke-linecap": "round" });

// Motifs, each centred on (0, 0) in a box of about 100 units.
const HEART = "M0 30C-10 20 -40 4 -40 -14C-40 -34 -14 -40 0 -20C14 -40 40 -34 40 -14C40 4 10 20 0 30Z";
const STAR = (outer: number, inner: number) =>
  `${Array.from({ length: 10 }, (_, i) => {
    const r = i % 2 === 0 ? outer : inner;
    const a = (Math.PI * i) / 5 - Math.PI / 2;
    return `${i === 0 ? "M" : "L"}${n(r * Math.cos(a))} ${n(r * Math.sin(a))}`;
  }).join("")}Z`;
const petals = (count: number, length: number, width: number, fill: string, offset = 0) =>
  Array.from({ length: count }, (_, i) =>
    shape("ellipse", {
      cx: 0,
      cy: -length / 2 - offset,
      rx: width,
      ry: length / 2,
      fill,
      transform: `rotate(${n((360 * i) / count)})`,
    }),
  ).join("");

const MOTIFS: Record<string, Motif> = {
  heart: (c) => path(HEART, c(0)),
  heartOutline: (c) => path(HEART, "none", { stroke: c(0), "stroke-width": 4 }),
  ring: (c) => circle(0, 6, 24, "none", { stroke: c(0), "stroke-width": 5 }) + path("M-8 -18L0 -30L8 -18L0 -12Z", c(1)),
  rose: (c) =>
    circle(0, 0, 26, c(0)) +
    stroke("M0 0C8 -2 10 8 2 12C-10 16 -16 2 -10 -8C-2 -20 16 -16 20 -2", c(1), 3) +
    path(leaf([18, 18], 0.7, 26, 9), c(2)),
  stem: (c) =>
    stroke("M0 40C-6 10 6 -10 0 -40", c(0), 3) +
    path(leaf([0, 0], -0.9, 24, 7), c(0)) +
    path(leaf([0, -14], -2.3, 20, 6), c(0)),
  dove: (c) =>
    path("M-34 6C-20 -4 -6 -2 4 4C10 -14 22 -26 40 -30C30 -16 26 -2 18 8C10 18 -6 20 -18 14L-30 18L-24 10Z", c(0)) +
    circle(-22, 4, 1.8, c(1)),
  damask: (c) => {
    const half = [leaf([0, 30], -2.0, 34, 10), leaf([0, 0], -2.6, 26, 8), leaf([0, -20], -2.1, 22, 6)].join("");
    return path(half, c(0)) + path(half, c(0), { transform: "scale(-1 1)" }) + path("M0 -44L8 -30L0 -16L-8 -30Z", c(0));
  },
  bubble: (c) => circle(0, 0, 20, "none", { stroke: c(0), "stroke-width": 2.5 }) + circle(-7, -7, 4, c(0)),
  leafBranch: (c) => path(branch(3, -10).d, "none", { stroke: c(0), "stroke-width": 2, transform: "translate(-50 0)" }),
  strawberry: (c) =>
    path("M0 34C-16 24 -28 4 -26 -10C-24 -22 24 -22 26 -10C28 4 16 24 0 34Z", c(0)) +
    path("M-20 -16L-8 -30L0 -20L8 -30L20 -16L0 -12Z", c(1)) +
    [
      [-10, -4],
      [8, -2],
      [-2, 10],
      [12, 12],
      [-12, 14],
      [2, 22],
    ]
      .map(([x, y]) => circle(x ?? 0, y ?? 0, 1.8, c(2)))
      .join(""),
  cherry: (c) =>
    stroke("M-12 10C-8 -10 0 -26 10 -32M14 12C10 -6 10 -22 10 -32", c(1), 2.5) +
    circle(-12, 18, 11, c(0)) +
    circle(14, 20, 11, c(0)),
  rainbow: (c) =>
    [0, 1, 2, 3]
      .map((i) => stroke(`M${-36 + i * 6} 12A${36 - i * 6} ${36 - i * 6} 0 0 1 ${36 - i * 6} 12`, c(i), 5))
      .join(""),
  daisy: (c) => petals(10, 26, 5, c(0), 4) + circle(0, 0, 7, c(1)),
  paw: (c) =>
    shape("ellipse", { cx: 0, cy: 10, rx: 14, ry: 12, fill: c(0) }) +
    [
      [-18, -8],
      [-7, -18],
      [7, -18],
      [18, -8],
    ]
      .map(([x, y]) => shape("ellipse", { cx: x ?? 0, cy: y ?? 0, rx: 5, ry: 7, fill: c(0) }))
      .join(""),
  rabbit: (c) =>
    shape("ellipse", { cx: -9, cy: -24, rx: 6, ry: 18, fill: c(0) }) +
    shape("ellipse", { cx: 9, cy: -24, rx: 6, ry: 18, fill: c(0) }) +
    circle(0, 6, 18, c(0)) +
    circle(-6, 4, 2, c(1)) +
    circle(6, 4, 2, c(1)),
  bear: (c) =>
    circle(-15, -14, 8, c(0)) +
    circle(15, -14, 8, c(0)) +
    circle(0, 2, 20, c(0)) +
    shape("ellipse", { cx: 0, cy: 9, rx: 8, ry: 6, fill: c(1) }),
  dot: (c) => circle(0, 0, 12, c(0)),
  smallDot: (c) => circle(0, 0, 6, c(0)),
  blossom: (c) =>
    [0, 1, 2, 3, 4]
      .map((i) => circle(10 * Math.cos((i * 2 * Math.PI) / 5), 10 * Math.sin((i * 2 * Math.PI) / 5), 7, c(0)))
      .join("") + circle(0, 0, 4, c(1)),
  cloud: (c) => path("M-34 14A14 14 0 0 1 -26 -8A18 18 0 0 1 4 -18A16 16 0 0 1 30 -4A12 12 0 0 1 34 14Z", c(0)),
  moonStars: (c) =>
    path("M10 -28A28 28 0 1 0 10 28A22 22 0 1 1 10 -28Z", c(0)) +
    path(STAR(8, 3.4), c(0), { transform: "translate(30 -20)" }),
  star: (c) => path(STAR(20, 8.5), c(0)),
  smallStar: (c) => path(STAR(10, 4.2), c(0)),
  drop: (c) => path("M0 -22C8 -8 14 0 14 8A14 14 0 0 1 -14 8C-14 0 -8 -8 0 -22Z", c(0)),
  balloon: (c) =>
    shape("ellipse", { cx: 0, cy: -10, rx: 18, ry: 22, fill: c(0) }) +
    path("M-4 12L4 12L0 16Z", c(0)) +
    stroke("M0 16C6 26 -6 32 0 44", c(1), 1.5),
  confetti: (c) => shape("rect", { x: -8, y: -3, width: 16, height: 6, rx: 2, fill: c(0) }),
  mountain: (c) => path("M-50 30L-14 -24L6 4L22 -14L50 30Z", c(0)) + path("M-14 -24L-22 -12L-14 -14L-8 -10Z", c(1)),
  wave: (c) => stroke("M-50 0C-38 -14 -26 -14 -14 0C-2 14 10 14 22 0C34 -14 46 -14 58 0", c(0), 4),
  palm: (c) => {
    const leaves = Array.from({ length: 12 }, (_, i) =>
      leaf([-40 + i * 7, 0], i % 2 ? 0.9 : -0.9, 26 - i * 1.2, 5),
    ).join("");
    return stroke("M-44 0L44 0", c(0), 2.5) + path(leaves, c(0));
  },
  apricot: (c) => petals(5, 22, 10, c(0)) + circle(0, 0, 5, c(1)),
  peach: (c) => petals(5, 20, 11, c(0)) + circle(0, 0, 4, c(1)),
  lantern: (c) =>
    stroke("M0 -40L0 -30", c(1), 2) +
    shape("rect", { x: -10, y: -32, width: 20, height: 6, fill: c(1) }) +
    shape("ellipse", { cx: 0, cy: -4, rx: 22, ry: 24, fill: c(0) }) +
    shape("rect", { x: -10, y: 18, width: 20, height: 6, fill: c(1) }) +
    stroke("M0 24L0 40", c(1), 2),
  snowflake: (c) => {
    const arm = "M0 0L0 -30M0 -18L-8 -26M0 -18L8 -26M0 -8L-6 -14M0 -8L6 -14";
    return Array.from({ length: 6 }, (_, i) =>
      shape("path", {
        d: arm,
        fill: "none",
        stroke: c(0),
        "stroke-width": 3,
        "stroke-linecap": "round",
        transform: `rotate(${i * 60})`,
      }),
    ).join("");
  },
  tree: (c) =>
    path("M0 -36L18 -8L8 -8L24 16L-24 16L-8 -8L-18 -8Z", c(0)) +
    shape("rect", { x: -4, y: 16, width: 8, height: 10, fill: c(1) }) +
    path(STAR(6, 2.6), c(2), { transform: "translate(0 -38)" }),
  flowerSprig: (c) =>
    path(leaf([0, 14], -1.2, 18, 6), c(1)) +
    path(leaf([0, 14], -1.9, 16, 5), c(1)) +
    circle(0, 0, 7, c(0)) +
    circle(0, 0, 3, c(2)),
  chip: (c) => path("M-10 -6L4 -12L12 0L6 10L-8 8Z", c(0)),
};

export type PatternLayout =
  | { kind: "grid"; cols: number; rows: number }
  | { kind: "halfDrop"; cols: number; rows: number }
  | { kind: "scatter"; count: number; spacing: number };

interface MotifPattern {
  readonly type: "motif";
  readonly ground: string;
  /** Colours of the motif's parts, and for multi-colour scatters the pool to draw from. */
  readonly colors: readonly string[];
  readonly motif: keyof typeof MOTIFS;
  readonly layout: PatternLayout;
  readonly scale: number;
  /** Degrees of random turn each placement may take (0 keeps them upright). */
  readonly turn?: number;
  /** Motif variants each take the next colour of `colors` as their main colour. */
  readonly variants?: number;
}

type PatternDef =
  | MotifPattern
  | {
      readonly type: "stripes";
      readonly ground: string;
      readonly colors: readonly string[];
      readonly width: number;
      readonly gap: number;
      readonly angle: number;
    }
  | {
      readonly type: "check";
      readonly ground: string;
      readonly colors: readonly string[];
      readonly bands: readonly number[];
      readonly opacity: number;
    }
  | {
      readonly type: "lines";
      readonly ground: string;
      readonly color: string;
      readonly style: "grid" | "herringbone" | "scales" | "waves" | "fans" | "triangles" | "hexagons" | "linen";
    }
  | {
      readonly type: "grain";
      readonly ground: string;
      readonly frequency: number;
      readonly strength: number;
      readonly marble?: boolean;
    }
  | { readonly type: "wash"; readonly ground: string; readonly colors: readonly string[] };

const motif = (
  ground: string,
  colors: readonly string[],
  name: keyof typeof MOTIFS,
  layout: PatternLayout,
  scale: number,
  extra: Partial<Pick<MotifPattern, "turn" | "variants">> = {},
): PatternDef => ({ type: "motif", ground, colors, motif: name, layout, scale, ...extra });
const grid = (cols: number, rows = cols): PatternLayout => ({ kind: "grid", cols, rows });
const halfDrop = (cols: number, rows = cols): PatternLayout => ({ kind: "halfDrop", cols, rows });
const scatter = (count: number, spacing: number): PatternLayout => ({ kind: "scatter", count, spacing });

export const PATTERN_DEFS: Readonly<Record<string, PatternDef>> = {
  "c-tim-nhan": motif("#FBF6F2", ["#D9A9A0", "#E9CFC8"], "ring", halfDrop(8), 1.1),
  "c-tim-vang": motif("#FBF8F1", ["#C9A86A"], "heart", halfDrop(10), 0.6),
  "p-tim-nho": motif("#FCF4F3", ["#E6B3B0"], "heart", grid(16), 0.35),
  "c-hong": motif("#FAF1EE", ["#E8B4AC", "#C98079", "#A9B89A"], "rose", halfDrop(6), 1.3, { turn: 30 }),
  "c-cuong": motif("#F7F5EF", ["#9FAF8E"], "stem", halfDrop(8), 1.2, { turn: 20 }),
  "c-bo-cau": motif("#F7F8FA", ["#DCE2EA", "#EEF1F5"], "dove", halfDrop(6), 1.4),
  "c-damask": motif("#F5EFE4", ["#D8C7A6"], "damask", halfDrop(5), 2),
  "c-bot-champagne": motif("#FBF7EC", ["#E3D2A6"], "bubble", scatter(140, 70), 1, {}),
  "c-canh-la-vang": motif("#FBF8F0", ["#C9A86A"], "leafBranch", halfDrop(4, 8), 1.2, { turn: 40 }),
  "d-dau-tay": motif("#FFF6F4", ["#E5675F", "#7FAE6B", "#FBE3A0"], "strawberry", halfDrop(8), 0.9, { turn: 25 }),
  "d-anh-dao": motif("#FFF8F6", ["#D94B57", "#6E8F52"], "cherry", halfDrop(8), 0.9, { turn: 20 }),
  "d-cau-vong": motif("#FFFBF5", ["#F4A5A0", "#F8CF8F", "#BFDDA8", "#A9CBE8"], "rainbow", halfDrop(6), 1.2),
  "d-tim-mau": motif("#FFFAF7", ["#F2A8B0", "#A9D3E8", "#F8D58F", "#B9DDB0"], "heart", scatter(120, 110), 0.5, {
    turn: 40,
    variants: 4,
  }),
  "d-cuc-hoa": motif("#F6F9F4", ["#FFFFFF", "#F3C95E"], "daisy", halfDrop(7), 1, { turn: 60 }),
  "d-dau-chan": motif("#FAF6F1", ["#C7AE97"], "paw", halfDrop(8), 0.8, { turn: 40 }),
  "d-tho": motif("#FDF6F6", ["#E9C9C6", "#B98E8A"], "rabbit", halfDrop(7), 1),
  "d-gau": motif("#FAF5EE", ["#C9A27E", "#E9D5BE"], "bear", halfDrop(7), 1),
  "d-cham-mau": motif(
    "#FFFCF8",
    ["#F2A8B0", "#A9D3E8", "#F8D58F", "#B9DDB0", "#C9B5E0"],
    "dot",
    scatter(200, 80),
    0.8,
    { variants: 5 },
  ),
  "p-hoa-nhi": motif("#FBF7F4", ["#E2A99B", "#F3D98E"], "blossom", scatter(160, 90), 0.8, { turn: 72 }),
  "e-may": motif("#F1F6FB", ["#FFFFFF"], "cloud", halfDrop(6), 1.3),
  "e-may-hong": motif("#FCF1F2", ["#FFFFFF"], "cloud", halfDrop(6), 1.3),
  "e-trang-sao": motif("#EEF2F8", ["#C7D3E6"], "moonStars", halfDrop(6), 1.2),
  "e-sao-nho": motif("#F4F6FB", ["#C8D2E6"], "smallStar", scatter(180, 80), 1, { turn: 72 }),
  "e-giot-mua": motif("#F2F7FA", ["#A9C9DE"], "drop", halfDrop(10), 0.8),
  "p-dem-sao": motif("#1F2A3A", ["#D9C48A"], "smallStar", scatter(200, 75), 0.9, { turn: 72 }),
  "s-bong-bay": motif("#FFFBF6", ["#F29A94", "#8CC3E4", "#F5CD6E", "#B8B0A8"], "balloon", scatter(60, 170), 1.2, {
    variants: 3,
  }),
  "s-giay-mau": motif(
    "#FFFDF8",
    ["#F2A8B0", "#8CC3E4", "#F5CD6E", "#9DD3A8", "#C9B5E0"],
    "confetti",
    scatter(320, 60),
    1,
    { turn: 180, variants: 5 },
  ),
  "s-sao-vang": motif("#FFFDF5", ["#E9C25A"], "star", halfDrop(8), 0.9, { turn: 36 }),
  "t-la-xanh": motif("#F3F7F0", ["#8FB07F"], "leafBranch", halfDrop(4, 8), 1.3, { turn: 60 }),
  "p-la-roi": motif("#FAF6EF", ["#D7A15E", "#B8734A", "#C9B36A"], "stem", scatter(90, 130), 1, {
    turn: 180,
    variants: 3,
  }),
  "t-nui": motif("#F4F7F8", ["#9FB3BF", "#FFFFFF"], "mountain", halfDrop(6), 1.8),
  "t-song-bien": motif("#F0F6F8", ["#8DB8CB"], "wave", grid(14, 16), 1),
  "t-dua": motif("#F4F7EE", ["#6F9A5B"], "palm", halfDrop(4, 6), 2.2, { turn: 50 }),
  "l-hoa-mai": motif("#FFF9EC", ["#F2C14E", "#C1452F"], "apricot", scatter(110, 110), 1, { turn: 72 }),
  "l-hoa-dao": motif("#FFF5F5", ["#F2A9B4", "#C2566A"], "peach", scatter(110, 110), 1, { turn: 72 }),
  "l-den-long": motif("#FFF7EE", ["#D23B2E", "#E1B04A"], "lantern", halfDrop(7), 1.1),
  "l-bong-tuyet": motif("#EFF4F9", ["#A9C1DA"], "snowflake", scatter(110, 110), 1, { turn: 60 }),
  "l-giang-sinh": motif("#F6F8F3", ["#5E8C5A", "#8C5E3C", "#D9A441"], "tree", halfDrop(7), 1.2),
  "p-cham-bi": motif("#FBF8F3", ["#D9CBB2"], "dot", halfDrop(16), 0.7),
  "p-cham-hong": motif("#FDF5F4", ["#EBB8B3"], "dot", halfDrop(16), 0.7),
  "p-soc-manh": { type: "stripes", ground: "#FBFAF7", colors: ["#DAD4C8"], width: 4, gap: 40, angle: 0 },
  "p-soc-xanh": { type: "stripes", ground: "#F5F8FB", colors: ["#B9CCE0"], width: 36, gap: 80, angle: 0 },
  "p-cheo": { type: "stripes", ground: "#FBF8F4", colors: ["#E3D3C4"], width: 20, gap: 80, angle: 45 },
  "p-ke-o": { type: "lines", ground: "#FBFBF9", color: "#D8DCE0", style: "grid" },
  "p-xuong-ca": { type: "lines", ground: "#F7F4EE", color: "#CFC3AE", style: "herringbone" },
  "p-vay-ca": { type: "lines", ground: "#F3F7F7", color: "#A9C7C5", style: "scales" },
  "p-song": { type: "lines", ground: "#F8F7F3", color: "#C8BFAE", style: "waves" },
  "h-quat": { type: "lines", ground: "#F4F6F8", color: "#A8B8C8", style: "fans" },
  "h-tam-giac": { type: "lines", ground: "#FAF7F2", color: "#D8C5AE", style: "triangles" },
  "h-to-ong": { type: "lines", ground: "#FBF8EF", color: "#D9C28E", style: "hexagons" },
  "h-terrazzo": motif(
    "#F5F1EA",
    ["#D98C77", "#9AB3A4", "#E3C27E", "#7E8C99", "#C9B8AA"],
    "chip",
    scatter(420, 48),
    0.8,
    { turn: 180, variants: 5 },
  ),
  "v-caro-hong": { type: "check", ground: "#FFFFFF", colors: ["#E8A9A6"], bands: [100], opacity: 0.45 },
  "v-caro-xanh": { type: "check", ground: "#FFFFFF", colors: ["#8FAFD0"], bands: [100], opacity: 0.45 },
  "v-ke-scotland": {
    type: "check",
    ground: "#2F4A3A",
    colors: ["#1F2A3A", "#8E2A2A", "#D9C48A"],
    bands: [160, 40, 8],
    opacity: 0.55,
  },
  "v-soc-hoa": motif("#FBF7F1", ["#D99A8F", "#8FAE86", "#F0D38A"], "flowerSprig", grid(8, 10), 1.2),
  "p-linen": { type: "lines", ground: "#EFE9DE", color: "#D9CFBE", style: "linen" },
  "g-giay-do": { type: "grain", ground: "#A23A36", frequency: 0.85, strength: 0.22 },
  "g-kraft": { type: "grain", ground: "#C4A27A", frequency: 0.7, strength: 0.3 },
  "g-xam-da": { type: "grain", ground: "#8D8B86", frequency: 0.6, strength: 0.28 },
  "g-giay-den": { type: "grain", ground: "#232222", frequency: 0.9, strength: 0.18 },
  "m-cam-thach": { type: "grain", ground: "#F1EFEB", frequency: 0.006, strength: 0.35, marble: true },
  "w-loang-hong": { type: "wash", ground: "#FDF7F5", colors: ["#F4D3CC", "#EDB9B0", "#F8E2DC"] },
  "w-loang-xanh": { type: "wash", ground: "#F6F9F4", colors: ["#D6E4CC", "#BCD3AE", "#E6EEDF"] },
  "w-loang-xanh-duong": { type: "wash", ground: "#F5F8FB", colors: ["#D3E1EE", "#B4CBE2", "#E4ECF5"] },
};

/** Places where a motif must be drawn so the tile repeats without a seam: wrapped copies near the edges. */
function wrapped(x: number, y: number, reach: number): [number, number][] {
  const xs = [x, ...(x < reach ? [x + S] : []), ...(x > S - reach ? [x - S] : [])];
  const ys = [y, ...(y < reach ? [y + S] : []), ...(y > S - reach ? [y - S] : [])];
  return xs.flatMap((px) => ys.map((py): [number, number] => [px, py]));
}

function placements(def: MotifPattern, random: () => number): Placement[] {
  const turn = () => (def.turn ? (random() * 2 - 1) * def.turn : 0);
  const variant = () => (def.variants ? Math.floor(random() * def.variants) : 0);
  const layout = def.layout;
  switch (layout.kind) {
    case "grid":
    case "halfDrop": {
      const w = S / layout.cols;
      const h = S / layout.rows;
      const out: Placement[] = [];
      for (let i = 0; i < layout.cols; i++) {
        for (let j = 0; j < layout.rows; j++) {
          const drop = layout.kind === "halfDrop" && i % 2 === 1 ? h / 2 : 0;
          out.push({ x: (i + 0.5) * w, y: ((j + 0.5) * h + drop) % S, rotate: turn(), variant: variant() });
        }
      }
      return out;
    }
    case "scatter": {
      // Dart throwing with a minimum distance measured around the tile's edges.
      const out: Placement[] = [];
      for (let tries = 0; out.length < layout.count && tries < layout.count * 60; tries++) {
        const x = random() * S;
        const y = random() * S;
        const free = out.every((p) => {
          const dx = Math.min(Math.abs(p.x - x), S - Math.abs(p.x - x));
          const dy = Math.min(Math.abs(p.y - y), S - Math.abs(p.y - y));
          return dx * dx + dy * dy >= layout.spacing * layout.spacing;
        });
        if (free) out.push({ x, y, rotate: turn(), variant: variant(), scale: 0.8 + 0.4 * random() });
      }
      return out;
    }
    default:
      throw new Error(`unknown layout ${JSON.stringify(layout satisfies never)}`);
  }
}

function drawMotifs(def: MotifPattern, random: () => number): string {
  const variants = def.variants ?? 1;
  // With variants, each takes its own main colour and shares the colours after them for its details.
  const last = def.colors[def.colors.length - 1] ?? "#000000";
  const defs = Array.from({ length: variants }, (_, v) => {
    const color = (index: number) =>
      (variants > 1 ? (index === 0 ? def.colors[v] : def.colors[variants + index - 1]) : def.colors[index]) ?? last;
    return `<g id="m${v}">${MOTIFS[def.motif]?.(color) ?? ""}</g>`;
  }).join("");
  const reach = 70 * def.scale;
  const uses = placements(def, random).flatMap((p) =>
    wrapped(p.x, p.y, reach).map(([x, y]) => {
      const transform = [
        `translate(${n(x)} ${n(y)})`,
        p.rotate ? `rotate(${n(p.rotate)})` : "",
        `scale(${n(def.scale * (p.scale ?? 1))})`,
      ]
        .filter(Boolean)
        .join(" ");
      return `<use href="#m${p.variant ?? 0}" transform="${transform}"/>`;
    }),
  );
  return `<defs>${defs}</defs>${uses.join("")}`;
}

function drawLines(color: string, style: string, random: () => number): string {
  const lines: string[] = [];
  const push = (d: string, width = 2) => lines.push(stroke(d, color, width));
  switch (style) {
    case "grid":
      for (let v = 0; v < S; v += 80) push(`M${v} 0V${S}M0 ${v}H${S}`, 2);
      break;
    case "herringbone":
      for (let x = 0; x < S; x += 80)
        for (let y = -40; y < S; y += 40)
          push(x % 160 === 0 ? `M${x + 6} ${y + 40}L${x + 74} ${y}` : `M${x + 6} ${y}L${x + 74} ${y + 40}`, 10);
      break;
    case "scales":
      for (let row = 0; row <= 32; row++)
        for (let col = -1; col <= 16; col++) {
          const x = col * 100 + (row % 2) * 50;
          const y = row * 50;
          push(`M${x - 50} ${y}A50 50 0 0 0 ${x + 50} ${y}`, 3);
        }
      break;
    case "waves":
      for (let y = 20; y < S; y += 50)
        push(
          `M0 ${y}${Array.from({ length: 16 }, (_, i) => `Q${i * 100 + 50} ${y + (i % 2 ? 16 : -16)} ${(i + 1) * 100} ${y}`).join("")}`,
          3,
        );
      break;
    case "fans":
      for (let row = 0; row <= 33; row++)
        for (let col = -1; col <= 16; col++) {
          const cx = col * 100 + (row % 2) * 50;
          const cy = row * 50;
          for (const r of [48, 36, 24, 12]) push(`M${cx - r} ${cy}A${r} ${r} 0 0 1 ${cx + r} ${cy}`, 2.5);
        }
      break;
    case "triangles":
      for (let row = 0; row < 16; row++)
        for (let col = -1; col < 17; col++) {
          const x = col * 100 + (row % 2) * 50;
          lines.push(
            path(
              `M${x} ${row * 100 + 100}L${x + 50} ${row * 100}L${x + 100} ${row * 100 + 100}Z`,
              col % 3 === 0 ? color : "none",
              { stroke: color, "stroke-width": 2 },
            ),
          );
        }
      break;
    case "hexagons": {
      const r = 50;
      const w = Math.sqrt(3) * r;
      for (let row = -1; row < S / (1.5 * r) + 1; row++)
        for (let col = -1; col < S / w + 1; col++) {
          const cx = col * w + (row % 2 ? w / 2 : 0);
          const cy = row * 1.5 * r;
          const points = Array.from(
            { length: 6 },
            (_, i) =>
              `${n(cx + r * Math.cos((Math.PI / 3) * i + Math.PI / 6))} ${n(cy + r * Math.sin((Math.PI / 3) * i + Math.PI / 6))}`,
          );
          push(`M${points.join("L")}Z`, 3);
        }
      break;
    }
    case "linen":
      // Threads of slightly varying weight; the darkest lines carry the pattern's ink.
      for (let v = 0; v < S; v += 8) {
        const weight = 1 + random() * 2.2;
        lines.push(
          shape("rect", {
            x: 0,
            y: v,
            width: S,
            height: n(weight),
            fill: color,
            "fill-opacity": n(0.25 + random() * 0.5),
          }),
        );
        lines.push(
          shape("rect", {
            x: v,
            y: 0,
            width: n(weight),
            height: S,
            fill: color,
            "fill-opacity": n(0.2 + random() * 0.45),
          }),
        );
      }
      break;
    default:
      throw new Error(`unknown line style ${style}`);
  }
  return lines.join("");
}

/** A square of seeded turbulence drawn over the ground as shade only, so the file keeps the ground's one colour. */
function drawGrain(def: { frequency: number; strength: number; marble?: boolean }, seed: number): string {
  const noise = def.marble
    ? `<feTurbulence type="turbulence" baseFrequency="${def.frequency}" numOctaves="5" seed="${seed % 1000}" stitchTiles="stitch" result="t"/>` +
      `<feColorMatrix in="t" type="matrix" values="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -2.4 0 0 0 1.1"/>`
    : `<feTurbulence type="fractalNoise" baseFrequency="${def.frequency}" numOctaves="3" seed="${seed % 1000}" stitchTiles="stitch"/>` +
      `<feColorMatrix type="matrix" values="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -1.6 1"/>`;
  return (
    `<defs><filter id="g" x="0" y="0" width="100%" height="100%">${noise}</filter></defs>` +
    `<rect width="${S}" height="${S}" filter="url(#g)" opacity="${def.strength}"/>`
  );
}

/** Watercolour: soft blobs whose outlines wander with seeded noise, layered and blurred. */
function drawWash(colors: readonly string[], seed: number, random: () => number): string {
  const blobs: string[] = [];
  for (let i = 0; i < 14; i++) {
    const cx = random() * S;
    const cy = random() * S;
    const radius = 160 + random() * 260;
    const color = colors[i % colors.length] ?? "#FFFFFF";
    const points = Array.from({ length: 36 }, (_, k) => {
      const a = (k / 36) * Math.PI * 2;
      const r = radius * (0.7 + 0.6 * fbm(seed + i, k / 36, i * 0.1, 4, 3));
      return [cx + r * Math.cos(a), cy + r * Math.sin(a)] as const;
    });
    const d = `M${points.map(([x, y]) => `${n(x)} ${n(y)}`).join("L")}Z`;
    for (const [x, y] of wrapped(cx, cy, radius * 1.4)) {
      blobs.push(
        path(d, color, {
          "fill-opacity": n(0.35 + random() * 0.35),
          transform: `translate(${n(x - cx)} ${n(y - cy)})`,
        }),
      );
    }
  }
  return `<defs><filter id="w"><feGaussianBlur stdDeviation="18"/></filter></defs><g filter="url(#w)">${blobs.join("")}</g>`;
}

function drawStripes(colors: readonly string[], width: number, gap: number, angle: number): string {
  const color = colors[0] ?? "#000000";
  if (angle === 0) {
    return Array.from({ length: Math.ceil(S / gap) }, (_, i) =>
      shape("rect", { x: i * gap, y: 0, width, height: S, fill: color }),
    ).join("");
  }
  // Diagonal bands repeat every gap·√2 along both edges, so a gap dividing the side keeps the tile seamless.
  const bands: string[] = [];
  for (let offset = -S; offset < S * 2; offset += gap) {
    bands.push(path(`M${offset} 0L${offset + width} 0L${offset + width - S} ${S}L${offset - S} ${S}Z`, color));
  }
  return bands.join("");
}

function drawCheck(colors: readonly string[], bands: readonly number[], opacity: number): string {
  const out: string[] = [];
  colors.forEach((color, index) => {
    const size = bands[index] ?? 50;
    const period = size * 2 + (index > 0 ? 160 : 0);
    for (let v = index * 30; v < S; v += Math.max(period, size * 2)) {
      out.push(shape("rect", { x: 0, y: v, width: S, height: size, fill: color, "fill-opacity": opacity }));
      out.push(shape("rect", { x: v, y: 0, width: size, height: S, fill: color, "fill-opacity": opacity }));
    }
  });
  return out.join("");
}

/** The SVG text of one library pattern. */
export function patternSvg(id: string): string {
  const def = PATTERN_DEFS[id];
  if (!def) throw new Error(`no pattern ${id}`);
  const seed = seedOf(id);
  const random = seededRandom(seed);
  let body: string;
  switch (def.type) {
    case "motif":
      body = drawMotifs(def, random);
      break;
    case "stripes":
      body = drawStripes(def.colors, def.width, def.gap, def.angle);
      break;
    case "check":
      body = drawCheck(def.colors, def.bands, def.opacity);
      break;
    case "lines":
      body = drawLines(def.color, def.style, random);
      break;
    case "grain":
      body = drawGrain(def, seed);
      break;
    case "wash":
      body = drawWash(def.colors, seed, random);
      break;
    default:
      throw new Error(`unknown pattern ${JSON.stringify(def satisfies never)}`);
  }
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${S}" height="${S}" viewBox="0 0 ${S} ${S}">` +
    `<rect width="${S}" height="${S}" fill="${def.ground}"/>${body}</svg>`
  );
}
