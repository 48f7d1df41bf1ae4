import type { GridNode, GridPanel, GridText, LayoutKind, LayoutTemplate } from "@quilmora/domain";
import { FONTS } from "../fonts/font-faces";
import { bilingual, type Phrase, type TextTemplate } from "./bilingual";
import { AIRY, col, grid, gridLayout, halves, MID, p, row, SNUG, space, type GridLayoutInit } from "./grid-helpers";

export const MODERN_CATEGORY = "Hiện đại";

/** Faint inks for lettering that sits behind the photos as texture. */
export const MODERN_DECOR_INKS: readonly string[] = Object.freeze(["#DDD5C9", "#EBCFCA"]);
const [SAND, BLUSH] = MODERN_DECOR_INKS as [string, string];
const RUST = "#8E2A22";
const SAGE = "#66735F";
const BARK = "#6E513D";
const MIST = "#D3DBE0";

const INK = "#1D1D1F";

const serif = ([text, size]: Phrase, color = INK): GridText => ({
  text,
  font: FONTS.disp,
  size,
  color,
  caps: true,
  letterSpacing: 0.04,
  lineHeight: 1.05,
});
const block = ([text, size]: Phrase, color = INK): GridText => ({
  text,
  font: FONTS.block,
  size,
  color,
  caps: true,
  letterSpacing: 0.01,
  lineHeight: 1.05,
});
const caps = (text: string, color = "#6E655D"): GridText => ({
  text,
  font: FONTS.caps,
  size: 0.014,
  color,
  weight: 500,
  letterSpacing: 0.4,
  caps: true,
  lineHeight: 1.5,
});
const signature = ([text, size]: Phrase, color = INK): GridText => ({
  text,
  font: FONTS.corinthia,
  size,
  color,
  lineHeight: 1.15,
});
const body = (text: string): GridText => ({
  text,
  font: FONTS.text,
  size: 0.021,
  color: INK,
  italic: true,
  lineHeight: 1.45,
});
const onPhoto = (text: GridText): GridText => ({ ...text, color: "#FFFFFF", shadow: true });
const cell = (text: GridText): GridNode => ({ text });
const panel = (x: number, w: number, fill: string): GridPanel => ({ x, y: 0, w, h: 1, fill, behind: true });

/** Seventeen lines of the phrase three times over: a wall of faint words behind the photo. */
const REPEAT_LINES = 17;
const repeated = (phrase: string) =>
  Array.from({ length: REPEAT_LINES }, () => `${phrase} ${phrase} ${phrase}`).join("\n");

interface ModernCopy {
  readonly album: string;
  readonly chapter: string;
  readonly wedding: Phrase;
  readonly moments: Phrase;
  readonly love: Phrase;
  readonly forever: Phrase;
  readonly together: Phrase;
  readonly happiness: Phrase;
  readonly story: string;
  readonly short: string;
  readonly wall: Phrase;
}

const VI: ModernCopy = {
  album: "Album cưới",
  chapter: "Chương một",
  wedding: ["Ngày\nchung đôi", 0.08],
  moments: ["Khoảnh khắc", 0.065],
  love: ["Yêu", 0.24],
  forever: ["Mãi mãi", 0.13],
  together: ["Mãi bên nhau", 0.075],
  happiness: ["Hạnh phúc", 0.06],
  story: "Chúng mình gặp nhau vào một chiều mưa,\nvà từ đó mọi ngày đều có nhau.",
  short: "Chỉ cần có nhau.",
  wall: ["yêu thương", 0.042],
};

const EN: ModernCopy = {
  album: "Wedding album",
  chapter: "Chapter one",
  wedding: ["Our\nwedding day", 0.075],
  moments: ["Moments", 0.075],
  love: ["Love", 0.2],
  forever: ["Forever", 0.13],
  together: ["Always together", 0.068],
  happiness: ["Happiness", 0.055],
  story: "We met on a rainy afternoon,\nand every day since has been ours.",
  short: "All we need is us.",
  wall: ["love", 0.06],
};

type Fill = Omit<GridLayoutInit, "category" | "id" | "name" | "kind" | "textLang">;
const page = (id: string, name: string, make: (c: ModernCopy) => Fill): TextTemplate<ModernCopy> => ({
  id,
  name,
  kind: "page",
  make,
});
const spread = (id: string, name: string, make: (c: ModernCopy) => Fill): TextTemplate<ModernCopy> => ({
  id,
  name,
  kind: "spread",
  make,
});

const TEXT_TEMPLATES: readonly TextTemplate<ModernCopy>[] = [
  page("hd-bia", "Trang bìa", (c) => ({
    margin: 0,
    root: p(0),
    texts: [
      { text: onPhoto(block(c.forever)), cx: 0.5, cy: 0.78, w: 0.7 },
      { text: onPhoto(caps(c.album)), cx: 0.5, cy: 0.88, w: 0.7 },
    ],
  })),
  page("hd-chan", "Chữ chân trang", (c) => ({
    margin: MID,
    root: col([p(0), cell(serif(c.moments)), cell(caps(c.album))], [6, 1, 0.5]),
  })),
  page("hd-dai", "Dải ảnh", (c) => ({
    margin: AIRY,
    root: col([space(), cell(caps(c.chapter)), p(0), cell(serif(c.moments)), space()], [1, 0.5, 3, 1, 1]),
  })),
  page("hd-de-anh", "Tiêu đề trên ảnh", (c) => ({
    margin: MID,
    root: p(0),
    texts: [{ text: onPhoto(serif(c.wedding)), cx: 0.5, cy: 0.75, w: 0.8 }],
  })),
  page("hd-de-doan", "Tiêu đề và đoạn văn", (c) => ({
    margin: AIRY,
    root: col([cell(serif(c.wedding)), cell(body(c.story)), p(0)], [1.4, 0.8, 5]),
  })),
  page("hd-vien", "Viền màu", (c) => ({
    margin: AIRY,
    root: col([p(0), cell(caps(c.album))], [9, 1]),
    panels: [{ x: 0, y: 0, w: 1, h: 1, fill: MIST, behind: true }],
  })),
  page("hd-bac-thang", "Bậc thang", (c) => ({
    margin: MID,
    root: col([row([p(0), space(), space()]), row([space(), p(1), space()]), row([space(), space(), p(2)])]),
    texts: [{ text: serif(c.happiness), cx: 0.68, cy: 0.16, w: 0.5 }],
  })),
  page("hd-ky-doan", "Chữ ký và đoạn văn", (c) => ({
    margin: AIRY,
    root: col([p(0), cell(signature(c.together)), cell(body(c.story))], [5, 1, 1]),
  })),
  page("hd-luoi-chu", "Lưới ảnh và chữ", (c) => ({
    margin: MID,
    root: col([row([p(0), cell(block([c.love[0], c.love[1] / 2]))]), row([cell(body(c.short)), p(1)])]),
  })),
  page("hd-chu-doc", "Chữ dọc", (c) => ({
    margin: MID,
    root: row([p(0), space()], [5, 1]),
    texts: [{ text: serif(c.happiness), cx: 0.9, cy: 0.5, w: 0.9, rotation: 90 }],
  })),
  page("hd-khoi", "Khối màu", (c) => ({
    margin: 0,
    root: row([space(), p(0)], [2, 3]),
    panels: [panel(0, 0.4, RUST)],
    texts: [{ text: block([c.love[0], c.love[1] / 2], "#FFFFFF"), cx: 0.2, cy: 0.5, w: 0.4, rotation: -90 }],
  })),
  page("hd-chu-to", "Chữ lớn nhạt", (c) => ({
    margin: MID,
    root: col([cell(block(c.love, SAND)), p(0), cell(caps(c.album))], [2, 4, 0.4]),
  })),
  page("hd-chu-lap", "Chữ lặp", (c) => ({
    margin: 0,
    root: cell({ ...serif([repeated(c.wall[0]), c.wall[1]], BLUSH), lineHeight: 1.05 }),
    layers: [{ slot: 0, cx: 0.5, cy: 0.5, w: 0.6, ratio: 0.75, shadow: true }],
  })),
  page("hd-nhat", "Nhật ký", (c) => ({
    margin: AIRY,
    root: col([cell(caps(c.chapter)), cell(serif(c.moments)), p(0), cell(body(c.short))], [0.5, 1, 5, 0.7]),
  })),
  page("hd-ky-de", "Chữ ký làm tiêu đề", (c) => ({
    margin: MID,
    root: col([cell(signature(c.together)), p(0)], [1.2, 5]),
  })),
  spread("hd-mo-doan", "Mở đầu có đoạn văn", (c) => ({
    margin: AIRY,
    root: halves(
      p(0),
      col([space(), cell(caps(c.album)), cell(serif(c.wedding)), cell(body(c.story)), space()], [2, 0.5, 1.6, 1, 2]),
      AIRY,
    ),
  })),
  spread("hd-mo-khoi", "Mở đầu khối màu", (c) => ({
    margin: 0,
    root: halves(p(0), col([space(), cell(block(c.forever, "#FFFFFF")), cell(caps(c.album, "#FFFFFF")), space()]), 0),
    panels: [panel(0.5, 0.5, SAGE)],
  })),
  spread("hd-mo-chu-ngang", "Chữ ngang hai trang", (c) => ({
    margin: MID,
    root: col([row([p(0), p(1), p(2)]), cell(block(c.forever))], [4, 1.3]),
  })),
];

const DATE = "20 . 10 . 2026";
const NAMES = "An & Minh";

const neutral = (kind: LayoutKind, id: string, name: string, margin: number, root: GridNode, panels?: GridPanel[]) =>
  gridLayout({ category: MODERN_CATEGORY, id, name, kind, margin, root, panels });

const NEUTRAL: readonly LayoutTemplate[] = [
  neutral(
    "page",
    "hd-so",
    "Ngày cưới cỡ lớn",
    AIRY,
    col([cell(serif([DATE, 0.07])), p(0), cell(caps(NAMES))], [1.2, 5, 0.5]),
  ),
  neutral("page", "hd-n-khoi", "Khối màu và ảnh", 0, col([space(), p(0)], [1, 3]), [
    { x: 0, y: 0, w: 1, h: 0.25, fill: BARK, behind: true },
  ]),
  neutral("spread", "hd-mo-nam", "Năm ảnh hai trang", MID, halves(p(0), grid(2, 2), MID)),
  neutral(
    "spread",
    "hd-mo-so",
    "Ngày cưới hai trang",
    AIRY,
    halves(col([space(), cell(serif([DATE, 0.06])), space()]), p(0), AIRY),
  ),
  neutral(
    "spread",
    "hd-n-mo-bac-thang",
    "Bậc thang hai trang",
    MID,
    col([
      row([p(0), space(), space(), space()]),
      row([space(), p(1), space(), space()]),
      row([space(), space(), p(2), p(3)]),
    ]),
  ),
  neutral("spread", "hd-n-mo-luoi-lon", "Ảnh lớn và lưới hai trang", SNUG, row([p(0), grid(3, 3, 1)], [1, 1])),
];

const TEXT = bilingual(MODERN_CATEGORY, TEXT_TEMPLATES, VI, EN);

export const MODERN_TEXT_VI: readonly LayoutTemplate[] = TEXT.vi;
export const MODERN_NEUTRAL: readonly LayoutTemplate[] = NEUTRAL;
export const MODERN_TEXT_EN: readonly LayoutTemplate[] = TEXT.en;
export const MODERN_LAYOUTS: readonly LayoutTemplate[] = [...TEXT.vi, ...NEUTRAL, ...TEXT.en];
