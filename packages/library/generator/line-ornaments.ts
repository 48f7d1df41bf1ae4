// The thin line ornaments: black strokes 2.4 wide with round caps and joins, drawn with the monogram ornament
// primitives and a few shapes of their own, each in a view box fitted to its strokes.
import { svgPathBbox } from "svg-path-bbox";
import { branch, coord, leaf, ORNAMENTS } from "../src/ornaments/ornaments";
import { ORNAMENT_FOLDER } from "../src/typos/typo-groups";

export const ORNAMENT_STROKE = 2.4;

type Point = readonly [number, number];

/** An affine placement: scale (negative x mirrors), turn in degrees, then move. */
interface Place {
  readonly s?: number;
  readonly mirror?: boolean;
  readonly turn?: number;
  readonly at?: Point;
}

/** Rewrites absolute path data (M L H V Q C A Z, as the primitives write it) under a placement. */
export function placePath(d: string, { s = 1, mirror = false, turn = 0, at = [0, 0] }: Place): string {
  const a = (turn * Math.PI) / 180;
  const map = (x: number, y: number): string => {
    const mx = (mirror ? -x : x) * s;
    const my = y * s;
    return `${coord(mx * Math.cos(a) - my * Math.sin(a) + at[0])} ${coord(mx * Math.sin(a) + my * Math.cos(a) + at[1])}`;
  };
  const out: string[] = [];
  let cx = 0;
  let cy = 0;
  for (const [, op, body] of d.matchAll(/([MLHVQCAZ])([^MLHVQCAZ]*)/g)) {
    const n = (body ?? "")
      .trim()
      .split(/[\s,]+/)
      .filter(Boolean)
      .map(Number);
    switch (op) {
      case "M":
      case "L":
      case "Q":
      case "C": {
        const points: string[] = [];
        for (let i = 0; i + 1 < n.length; i += 2) points.push(map(n[i]!, n[i + 1]!));
        out.push(op + points.join(" "));
        [cx, cy] = [n.at(-2)!, n.at(-1)!];
        break;
      }
      case "H":
        out.push(`L${map(n[0]!, cy)}`);
        cx = n[0]!;
        break;
      case "V":
        out.push(`L${map(cx, n[0]!)}`);
        cy = n[0]!;
        break;
      case "A": {
        const [rx, ry, rot, large, sweep, x, y] = n as [number, number, number, number, number, number, number];
        const angle = (mirror ? -rot : rot) + turn;
        out.push(
          `A${coord(rx * s)} ${coord(ry * s)} ${coord(angle)} ${large} ${mirror ? 1 - sweep : sweep} ${map(x, y)}`,
        );
        [cx, cy] = [x, y];
        break;
      }
      case "Z":
        out.push("Z");
        break;
    }
  }
  return out.join("");
}

const P = (points: readonly Point[]): string => points.map(([x, y]) => `${coord(x)} ${coord(y)}`).join(" ");
const circle = ([x, y]: Point, r: number) =>
  `M${coord(x - r)} ${coord(y)}A${r} ${r} 0 1 0 ${coord(x + r)} ${coord(y)}A${r} ${r} 0 1 0 ${coord(x - r)} ${coord(y)}`;
const ellipse = ([x, y]: Point, rx: number, ry: number) =>
  `M${coord(x - rx)} ${coord(y)}A${rx} ${ry} 0 1 0 ${coord(x + rx)} ${coord(y)}A${rx} ${ry} 0 1 0 ${coord(x - rx)} ${coord(y)}`;
const line = (a: Point, b: Point) => `M${P([a])}L${P([b])}`;

/** An open heart outline, point down, `size` wide, top centre at `at`. */
function heart(at: Point, size: number, turn = 0): string {
  const h = `M0 3C-1.5 0 -7.5 -0.5 -7.5 4C-7.5 7.5 -3 9.5 0 12C3 9.5 7.5 7.5 7.5 4C7.5 -0.5 1.5 0 0 3`;
  return placePath(h, { s: size / 15, turn, at });
}

/** A spiral of `turns` turns from radius r0 to r1 around `c`, as cubic pieces a quarter turn each. */
function spiral(c: Point, r0: number, r1: number, turns: number, start = 0, direction = 1): string {
  const steps = Math.max(1, Math.round(turns * 4));
  const at = (i: number): { p: Point; t: Point; r: number } => {
    const a = start + (direction * i * Math.PI) / 2;
    const r = r0 + ((r1 - r0) * i) / steps;
    return {
      p: [c[0] + r * Math.cos(a), c[1] + r * Math.sin(a)],
      t: [-Math.sin(a) * direction, Math.cos(a) * direction],
      r,
    };
  };
  let d = `M${P([at(0).p])}`;
  for (let i = 0; i < steps; i++) {
    const a = at(i);
    const b = at(i + 1);
    const k = 0.552;
    d += `C${P([
      [a.p[0] + a.t[0] * a.r * k, a.p[1] + a.t[1] * a.r * k],
      [b.p[0] - b.t[0] * b.r * k, b.p[1] - b.t[1] * b.r * k],
      b.p,
    ])}`;
  }
  return d;
}

/** A four-pointed sparkle. */
function sparkle([x, y]: Point, r: number): string {
  const q = r * 0.18;
  return `M${P([[x, y - r]])}Q${P([
    [x + q, y - q],
    [x + r, y],
  ])}Q${P([
    [x + q, y + q],
    [x, y + r],
  ])}Q${P([
    [x - q, y + q],
    [x - r, y],
  ])}Q${P([
    [x - q, y - q],
    [x, y - r],
  ])}Z`;
}

/** A wave through `count` half periods from `from`, each `length` long and `height` high. */
function wave(from: Point, count: number, length: number, height: number): string {
  let d = `M${P([from])}`;
  for (let i = 0; i < count; i++) {
    const x = from[0] + i * length;
    const sign = i % 2 === 0 ? -1 : 1;
    d += `C${P([
      [x + length * 0.35, from[1] + sign * height],
      [x + length * 0.65, from[1] + sign * height],
      [x + length, from[1]],
    ])}`;
  }
  return d;
}

/** A loop that leaves a line at `at` going right, circles once upwards and carries on. */
function loop([x, y]: Point, r: number): string {
  return `M${P([[x - 3 * r, y]])}C${P([
    [x, y],
    [x + 1.6 * r, y - 0.4 * r],
    [x + r, y - 1.6 * r],
  ])}C${P([
    [x + 0.5 * r, y - 2.6 * r],
    [x - 1.2 * r, y - 2 * r],
    [x - 0.6 * r, y - 0.8 * r],
  ])}C${P([
    [x - 0.2 * r, y],
    [x + 2 * r, y],
    [x + 4 * r, y],
  ])}`;
}

const leafAt = (p: Point, degrees: number, length: number, width: number) =>
  leaf(p, (degrees * Math.PI) / 180, length, width);

const sprig = (o: Place, pairs = 4, bend = -8) => placePath(branch(pairs, bend).d, o);

function bow(loopW: number, loopH: number, tail: number): string {
  const l = `M0 0C${P([
    [-loopW * 0.4, -loopH],
    [-loopW, -loopH],
    [-loopW, 0],
  ])}C${P([
    [-loopW, loopH],
    [-loopW * 0.4, loopH],
    [0, 0],
  ])}`;
  const r = placePath(l, { mirror: true });
  const tails = `M0 0C${P([
    [-4, tail * 0.4],
    [-tail * 0.3, tail * 0.6],
    [-tail * 0.45, tail],
  ])}M0 0C${P([
    [4, tail * 0.4],
    [tail * 0.3, tail * 0.6],
    [tail * 0.45, tail],
  ])}`;
  return l + r + circle([0, 0], 3.2) + tails;
}

interface OrnamentDraw {
  readonly slug: string;
  readonly name: string;
  readonly d: () => string;
  readonly ratio?: number;
}

const GROUPS: readonly { key: string; label: string; items: readonly OrnamentDraw[] }[] = [
  {
    key: "ruy-bang",
    label: "Ruy băng",
    items: [
      { slug: "no", name: "Nơ ruy băng", d: () => bow(34, 16, 34) },
      { slug: "no-nho", name: "Nơ nhỏ", d: () => bow(18, 10, 14) },
      {
        slug: "dai-bay",
        name: "Dải ruy băng bay",
        d: () => wave([0, 0], 4, 40, 12) + wave([0, 10], 4, 40, 12) + line([0, 0], [0, 10]) + line([160, 0], [160, 10]),
      },
      {
        slug: "that-nut",
        name: "Ruy băng thắt nút",
        d: () =>
          ellipse([0, 0], 6, 4) +
          `M-5 3C-10 14 -16 22 -22 36M5 3C10 14 16 22 22 36` +
          wave([-60, 0], 2, 27, 5) +
          placePath(wave([-60, 0], 2, 27, 5), { mirror: true }),
      },
      {
        slug: "bang-ron",
        name: "Băng rôn",
        d: () =>
          `M-60 0Q0 -10 60 0L60 20Q0 10 -60 20Z` + `M-60 4L-78 6L-70 15L-80 26L-60 20M60 4L78 6L70 15L80 26L60 20`,
      },
      { slug: "cuon", name: "Ruy băng cuộn", d: () => spiral([0, 0], 4, 20, 1.75) + wave([20, 0], 3, 30, 8) },
    ],
  },
  {
    key: "trai-tim",
    label: "Trái tim",
    items: [
      { slug: "mot-net", name: "Trái tim một nét", d: () => heart([0, 0], 40) + `M0 36C10 44 30 44 50 34` },
      { slug: "long-nhau", name: "Hai trái tim lồng nhau", d: () => heart([0, 0], 36) + heart([20, 6], 36) },
      { slug: "lien-net", name: "Trái tim liền nét", d: () => `M-70 20L-14 20` + loop([0, 20], 8) + `M32 20L70 20` },
      {
        slug: "mui-ten",
        name: "Trái tim mũi tên",
        d: () => heart([0, 0], 40) + line([-36, 34], [36, 4]) + `M36 4L27 4M36 4L32 12M-36 34L-40 28M-36 34L-42 36`,
      },
      { slug: "ba-tim", name: "Ba trái tim", d: () => heart([-30, 6], 18) + heart([0, 0], 24) + heart([30, 6], 18) },
      {
        slug: "duong-ke",
        name: "Trái tim giữa đường kẻ",
        d: () => line([-90, 14], [-16, 14]) + heart([0, 0], 24) + line([16, 14], [90, 14]),
      },
      {
        slug: "vong-la",
        name: "Vòng lá trái tim",
        d: () => {
          const parts = [heart([0, 0], 80)];
          for (let i = 0; i < 7; i++) {
            const t = -170 + i * 22;
            const p: Point = [-24 + 22 * Math.cos((t * Math.PI) / 180), 24 + 22 * Math.sin((t * Math.PI) / 180)];
            parts.push(leafAt(p, t - 60, 9, 3));
          }
          return parts.join("");
        },
      },
      {
        slug: "vo-cuc",
        name: "Trái tim vô cực",
        d: () =>
          `M0 0C20 -24 50 -24 50 0C50 24 20 24 0 0C-20 -24 -50 -24 -50 0C-50 24 -20 24 0 0` + heart([50, -8], 16),
      },
    ],
  },
  {
    key: "net-xoan",
    label: "Nét xoắn",
    items: [
      {
        slug: "doi-xung",
        name: "Nét xoắn đối xứng",
        d: () =>
          spiral([-30, 0], 3, 16, 1.5, 0, -1) + spiral([30, 0], 3, 16, 1.5, Math.PI, 1) + line([-14, 0], [14, 0]),
      },
      { slug: "xoan-oc", name: "Nét xoắn ốc", d: () => spiral([0, 0], 2, 26, 2.5) },
      {
        slug: "gach-chan",
        name: "Nét gạch chân",
        ratio: 0.114,
        d: () =>
          `M-120 0C-60 -6 60 6 110 -2` +
          spiral([110, -10], 1.5, 8, 1.25, Math.PI / 2, -1) +
          placePath(spiral([0, 0], 1.5, 7, 1.25, -Math.PI / 2, -1), { at: [-120, 7] }),
      },
      { slug: "vong-lap", name: "Nét vòng lặp", d: () => loop([-40, 0], 7) + loop([0, 0], 7) + loop([40, 0], 7) },
      {
        slug: "vo-cuc",
        name: "Vô cực",
        d: () => `M0 0C20 -24 50 -24 50 0C50 24 20 24 0 0C-20 -24 -50 -24 -50 0C-50 24 -20 24 0 0`,
      },
      {
        slug: "hoa-van",
        name: "Hoa văn xoắn",
        d: () => {
          const s = spiral([0, 0], 2, 12, 1.25) + `M12 0C12 20 40 20 40 6`;
          return s + placePath(s, { mirror: true }) + placePath(s, { at: [0, 0], turn: 180, s: 0.7 });
        },
      },
      { slug: "song-doi", name: "Sóng đôi", d: () => wave([-100, 0], 6, 33, 8) + wave([-100, 8], 6, 33, 8) },
      {
        slug: "goc-xoan",
        name: "Góc xoắn",
        d: () =>
          `M0 80L0 12Q0 0 12 0L80 0` +
          spiral([18, 18], 2, 10, 1.5) +
          spiral([90, 6], 1.5, 7, 1) +
          spiral([6, 90], 1.5, 7, 1),
      },
    ],
  },
  {
    key: "hoa-la",
    label: "Hoa lá",
    items: [
      { slug: "o-liu", name: "Cành ô liu", d: () => placePath(branch(5, -6, 24, 5, 0.6).d, {}) },
      { slug: "nua-nguyet-que", name: "Nửa vòng nguyệt quế", d: () => ORNAMENTS.laurel.d },
      {
        slug: "nguyet-que",
        name: "Vòng nguyệt quế",
        d: () => ORNAMENTS.laurel.d + placePath(ORNAMENTS.laurel.d, { mirror: true, at: [100, 0] }),
      },
      { slug: "nhanh-la", name: "Nhánh lá", d: () => ORNAMENTS.sprigCurved.d },
      { slug: "hoa", name: "Bông hoa", d: () => placePath(ORNAMENTS.blossom.d, { s: 2.4 }) },
      {
        slug: "khuynh-diep",
        name: "Cành khuynh diệp",
        d: () => {
          const parts = [`M0 0C30 -10 70 -10 110 0`];
          for (let i = 0; i < 6; i++) {
            const x = 12 + i * 17;
            // The stem's height at x, near enough for placing stalks on it.
            const y = -7.5 * Math.sin((Math.PI * x) / 110);
            const side = i % 2 === 0 ? -1 : 1;
            parts.push(line([x, y], [x + 3, y + side * 5]), circle([x + 4, y + side * 10], 5));
          }
          return parts.join("");
        },
      },
      {
        slug: "duong-ke-la",
        name: "Đường kẻ lá",
        ratio: 0.097,
        d: () =>
          line([-110, 0], [-42, 0]) +
          line([42, 0], [110, 0]) +
          sprig({ s: 0.34, at: [4, 0] }, 3, -3) +
          sprig({ s: 0.34, mirror: true, at: [-4, 0] }, 3, -3),
      },
      {
        slug: "ba-hoa",
        name: "Ba bông hoa",
        d: () =>
          placePath(ORNAMENTS.blossom.d, { at: [-30, 0] }) +
          placePath(ORNAMENTS.blossom.d, { s: 1.3, at: [0, -12] }) +
          placePath(ORNAMENTS.blossom.d, { at: [30, 0] }) +
          `M-30 12Q-20 40 0 50M0 4L0 50M30 12Q20 40 0 50`,
      },
    ],
  },
  {
    key: "khung-goc",
    label: "Khung và góc",
    items: [
      { slug: "goc-la", name: "Góc lá", d: () => `M0 90L0 0L90 0` + sprig({ s: 0.5, turn: 45, at: [4, 4] }, 3, -6) },
      {
        slug: "vom",
        name: "Khung vòm",
        d: () => `M0 140L0 50A50 50 0 0 1 100 50L100 140Z` + `M8 140L8 52A42 42 0 0 1 92 52L92 140`,
      },
      {
        slug: "tron-la",
        name: "Khung tròn lá",
        d: () => {
          const parts = [circle([0, 0], 50)];
          for (let i = 0; i < 12; i++) {
            const a = (i * 30 * Math.PI) / 180;
            parts.push(leaf([50 * Math.cos(a), 50 * Math.sin(a)], a + Math.PI / 2 + 0.5, 10, 3.4));
          }
          return parts.join("");
        },
      },
      {
        slug: "chu-nhat-doi",
        name: "Khung chữ nhật đôi",
        d: () => `M0 0L160 0L160 110L0 110ZM8 8L152 8L152 102L8 102Z`,
      },
      { slug: "oval", name: "Khung oval", d: () => ellipse([0, 0], 50, 66) + ellipse([0, 0], 44, 60) },
    ],
  },
  {
    key: "lap-lanh",
    label: "Lấp lánh",
    items: [
      { slug: "sao", name: "Ngôi sao lấp lánh", d: () => sparkle([0, 0], 30) },
      {
        slug: "chum-sao",
        name: "Chùm sao",
        d: () => sparkle([0, 0], 26) + sparkle([34, -20], 12) + sparkle([30, 22], 8),
      },
      {
        slug: "trang-sao",
        name: "Trăng và sao",
        d: () => `M10 -40A40 40 0 1 0 10 40A46 46 0 0 1 10 -40Z` + sparkle([34, -20], 10) + sparkle([44, 14], 6),
      },
      {
        slug: "nhan-cuoi",
        name: "Nhẫn cưới",
        d: () => circle([-14, 0], 22) + circle([14, 0], 22) + sparkle([0, -36], 8),
      },
      {
        slug: "chom-sao",
        name: "Chòm sao",
        d: () => {
          const stars: Point[] = [
            [0, 0],
            [30, -14],
            [62, -6],
            [84, -26],
            [110, -18],
          ];
          return `M${P(stars.slice(0, 1))}L${P(stars.slice(1))}` + stars.map((p) => sparkle(p, 5)).join("");
        },
      },
      {
        slug: "mat-troi",
        name: "Mặt trời",
        d: () => {
          const parts = [circle([0, 0], 18)];
          for (let i = 0; i < 12; i++) {
            const a = (i * 30 * Math.PI) / 180;
            const r = i % 2 === 0 ? 36 : 30;
            parts.push(line([25 * Math.cos(a), 25 * Math.sin(a)], [r * Math.cos(a), r * Math.sin(a)]));
          }
          return parts.join("");
        },
      },
    ],
  },
];

export interface LineOrnamentFile {
  readonly id: string;
  readonly name: string;
  readonly group: string;
  readonly groupLabel: string;
  readonly ratio: number;
  readonly url: string;
}

/** Entries of the ornament catalogue with their drawings, in catalogue order. */
export function lineOrnaments(): { entry: LineOrnamentFile; svg: string }[] {
  return GROUPS.flatMap((group) =>
    group.items.map((item) => {
      const id = `or-${group.key}-${item.slug}`;
      const d = item.d();
      const [x0, y0, x1, y1] = svgPathBbox(d);
      const margin = ORNAMENT_STROKE;
      let width = x1 - x0 + 2 * margin;
      let height = y1 - y0 + 2 * margin;
      const ratio = item.ratio ?? Math.round((height / width) * 1000) / 1000;
      if (height / width < ratio) height = ratio * width;
      else width = height / ratio;
      const left = (x0 + x1) / 2 - width / 2;
      const top = (y0 + y1) / 2 - height / 2;
      const svg =
        `<svg xmlns="http://www.w3.org/2000/svg" viewBox="${coord(left)} ${coord(top)} ${coord(width)} ${coord(height)}" ` +
        `width="${coord(width)}" height="${coord(height)}"><path fill="none" stroke="#000" stroke-width="${ORNAMENT_STROKE}" ` +
        `stroke-linecap="round" stroke-linejoin="round" d="${d}"/></svg>\n`;
      return {
        entry: {
          id,
          name: item.name,
          group: group.key,
          groupLabel: group.label,
          ratio,
          url: `${ORNAMENT_FOLDER}${id}.svg`,
        },
        svg,
      };
    }),
  );
}
