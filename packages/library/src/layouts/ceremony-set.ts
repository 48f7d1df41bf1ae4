import type {
  Background,
  GridLayer,
  GridNode,
  GridPanel,
  GridPhotoCell,
  GridText,
  LayoutKind,
  LayoutTemplate,
} from "@quilmora/domain";
import { FONTS } from "../fonts/font-faces";
import { bilingual, type Phrase, type TextTemplate } from "./bilingual";
import { col, framed, grid, gridLayout, halves, p, row, space, type GridLayoutInit } from "./grid-helpers";

export const CEREMONY_CATEGORY = "Lễ ăn hỏi";

const radial = (from: string, to: string): Background => ({ type: "gradient", from, to, angle: 0, radial: true });
const RED = radial("#6B1520", "#24060A");
const AMBER = radial("#6B4E1C", "#2B2008");
/** Under blurred full-page photos. */
const NIGHT = radial("#4A3A3C", "#1A1214");
const MAROON: Background = { type: "gradient", from: "#5E1018", to: "#3A080E", angle: 180 };
const CREAM = radial("#F2EBDF", "#E4D8C5");
const MOSS = radial("#454C37", "#1D2117");
const INK = radial("#221C1C", "#0B0909");

const GOLD = "#E09A55";
const PALE = "#EBD9C2";
const CREAM_TITLE = "#6B1520";
const CREAM_SMALL = "#5E4E43";

const MARGIN = { x: 0.1, y: 0.085 };

const title = ([text, size]: Phrase, color = GOLD): GridText => ({
  text,
  font: FONTS.disp,
  size,
  color,
  caps: true,
  letterSpacing: 0.1,
  lineHeight: 1.06,
});
const caps = (text: string, color = PALE): GridText => ({
  text,
  font: FONTS.caps,
  size: 0.016,
  color,
  weight: 300,
  letterSpacing: 0.44,
  caps: true,
  lineHeight: 1.5,
});
const script = ([text, size]: Phrase, color = PALE): GridText => ({
  text,
  font: FONTS.ephesis,
  size,
  color,
  lineHeight: 1.2,
});
const signature = ([text, size]: Phrase): GridText => ({
  text,
  font: FONTS.corinthia,
  size,
  color: "#FFFFFF",
  lineHeight: 1.15,
});
const onPhoto = (text: GridText): GridText => ({ ...text, color: "#FFFFFF", shadow: true });
const cell = (text: GridText): GridNode => ({ text });

/** A photo dimmed and softened into the page's backdrop, zoomed past the faces. */
const backdrop = (slot: number): GridPhotoCell => ({
  slot,
  crop: { x: 50, y: 65, zoom: 1.9 },
  blur: 0.05,
  brightness: 0.36,
});
const floating = (slot: number, cx: number, cy: number, w: number, ratio: number): GridLayer => ({
  slot,
  cx,
  cy,
  w,
  ratio,
  border: 0.006,
  shadow: true,
});
const TOP_HALF: GridPanel = { x: 0, y: 0, w: 1, h: 0.5, fill: "#5E1018", behind: true };

interface CeremonyCopy {
  readonly kicker: string;
  readonly families: string;
  readonly together: string;
  readonly fated: Phrase;
  readonly betel: Phrase;
  readonly joy: Phrase;
  readonly day: Phrase;
  readonly years: Phrase;
  readonly forever: Phrase;
}

const VI: CeremonyCopy = {
  kicker: "Lễ ăn hỏi",
  families: "Nhà trai · Nhà gái",
  together: "Hai họ sum vầy",
  fated: ["Se duyên", 0.085],
  betel: ["Trầu cau", 0.08],
  joy: ["Hỷ sự", 0.1],
  day: ["ngày hai nhà chung vui", 0.05],
  years: ["trăm năm hạnh phúc", 0.055],
  forever: ["Mãi bên nhau", 0.075],
};

const EN: CeremonyCopy = {
  kicker: "Engagement ceremony",
  families: "His family · Her family",
  together: "Two families as one",
  fated: ["Destined", 0.08],
  betel: ["Tradition", 0.07],
  joy: ["Joy", 0.1],
  day: ["the day our families met", 0.045],
  years: ["a lifetime of happiness", 0.048],
  forever: ["Forever yours", 0.07],
};

type Fill = Omit<GridLayoutInit, "category" | "id" | "name" | "kind" | "textLang" | "margin"> & {
  readonly margin?: GridLayoutInit["margin"];
};
const withDefaults = (fill: Fill) => ({ margin: MARGIN, background: RED, ...fill });
const page = (id: string, name: string, make: (c: CeremonyCopy) => Fill): TextTemplate<CeremonyCopy> => ({
  id,
  name,
  kind: "page",
  make: (c) => withDefaults(make(c)),
});

const TEXT_TEMPLATES: readonly TextTemplate<CeremonyCopy>[] = [
  page("ah-tren", "Ảnh trên, chữ dưới", (c) => ({
    root: col([p(0), cell(caps(c.kicker)), cell(title(c.fated)), cell(script(c.day))], [6, 0.6, 1.4, 1]),
  })),
  page("ah-duoi", "Chữ trên, ảnh dưới", (c) => ({
    root: col([cell(caps(c.kicker)), cell(title(c.fated)), cell(script(c.day)), p(0)], [0.6, 1.4, 1, 6]),
  })),
  page("ah-giua", "Ảnh giữa hai dòng chữ", (c) => ({
    root: col([cell(title(c.betel)), p(0), cell(script(c.years))], [1.3, 5, 1]),
  })),
  page("ah-ba-dung", "Ba ảnh đứng", (c) => ({
    background: AMBER,
    root: col([cell(title(c.joy)), row([p(0), p(1), p(2)]), cell(caps(c.together))], [1.5, 5, 0.7]),
  })),
  page("ah-chu-ky", "Ảnh và chữ ký", (c) => ({ root: col([p(0), cell(signature(c.forever))], [5, 1.2]) })),
  page("ah-so-le", "Hai ảnh so le", (c) => ({
    root: col([row([p(0), space()], [3, 1]), cell(title(c.betel)), row([space(), p(1)], [1, 3])], [3, 1.2, 3]),
  })),
  page("ah-nen-mo", "Nền ảnh mờ", (c) => ({
    margin: 0,
    background: NIGHT,
    root: backdrop(0),
    texts: [
      { text: onPhoto(caps(c.kicker)), cx: 0.5, cy: 0.4, w: 0.7 },
      { text: onPhoto(title(c.fated)), cx: 0.5, cy: 0.5, w: 0.7 },
      { text: onPhoto(script(c.day)), cx: 0.5, cy: 0.6, w: 0.7 },
    ],
  })),
  page("ah-hai-anh", "Hai ảnh và tiêu đề", (c) => ({
    root: col([cell(title(c.betel)), row([p(0), p(1)]), cell(script(c.years))], [1.3, 5, 1]),
  })),
  page("ah-bon-o", "Bốn ô ảnh", (c) => ({ root: col([grid(2, 2), cell(title(c.joy))], [5, 1.2]) })),
  page("ah-nen-mo-cap", "Nền mờ và ảnh đôi", (c) => ({
    margin: 0,
    background: NIGHT,
    root: backdrop(0),
    layers: [floating(1, 0.5, 0.42, 0.56, 0.8)],
    texts: [
      { text: onPhoto(title(c.fated)), cx: 0.5, cy: 0.8, w: 0.7 },
      { text: onPhoto(caps(c.together)), cx: 0.5, cy: 0.87, w: 0.7 },
    ],
  })),
  page("ah-mot-anh", "Một ảnh có tiêu đề", (c) => ({
    margin: { x: 0.16, y: 0.085 },
    root: col([cell(caps(c.kicker)), p(0), cell(title(c.joy))], [0.6, 6, 1.4]),
  })),
  page("ah-tam-mo", "Tấm kính mờ", (c) => ({
    margin: 0,
    background: NIGHT,
    root: backdrop(0),
    panels: [{ x: 0.12, y: 0.32, w: 0.76, h: 0.36, fill: "#24060A", opacity: 0.55 }],
    texts: [
      { text: title(c.betel), cx: 0.5, cy: 0.45, w: 0.66 },
      { text: script(c.years), cx: 0.5, cy: 0.56, w: 0.66 },
    ],
  })),
  page("ah-tam-sam", "Tấm sẫm dưới ảnh", (c) => ({
    background: INK,
    root: col([p(0), cell(title(c.fated)), cell(caps(c.families))], [5, 1.2, 0.6]),
    panels: [{ x: 0, y: 0.7, w: 1, h: 0.3, fill: "#0B0909", opacity: 0.8, behind: true }],
  })),
  page("ah-doc", "Tiêu đề dọc", (c) => ({
    root: row([space(), p(0)], [1, 4]),
    texts: [{ text: title(c.fated), cx: 0.16, cy: 0.5, w: 0.8, rotation: -90 }],
  })),
  page("ah-hai-mau", "Trang hai màu", (c) => ({
    root: col([p(0), cell(title(c.joy)), cell(script(c.day))], [5, 1.2, 1]),
    panels: [TOP_HALF],
  })),
  page("ah-kem", "Nền kem", (c) => ({
    background: CREAM,
    root: col(
      [cell(caps(c.kicker, CREAM_SMALL)), cell(title(c.fated, CREAM_TITLE)), p(0), cell(script(c.day, CREAM_SMALL))],
      [0.6, 1.4, 5, 1],
    ),
  })),
  page("ah-kem-so-le", "Nền kem, ảnh so le", (c) => ({
    background: CREAM,
    root: col(
      [row([p(0), space()], [3, 1]), cell(title(c.betel, CREAM_TITLE)), row([space(), p(1)], [1, 3])],
      [3, 1.2, 3],
    ),
  })),
  page("ah-den", "Nền mực", (c) => ({
    background: INK,
    root: col([p(0), cell(title(c.joy)), cell(caps(c.families))], [5, 1.2, 0.6]),
  })),
  page("ah-reu", "Nền rêu", (c) => ({
    background: MOSS,
    root: col([cell(title(c.fated)), row([p(0), p(1)]), cell(script(c.years))], [1.3, 5, 1]),
  })),
  {
    id: "ah-mo-dau",
    name: "Mở đầu lễ ăn hỏi",
    kind: "spread",
    make: (c) =>
      withDefaults({
        root: halves(
          col([space(), cell(caps(c.kicker)), cell(title(c.fated)), cell(script(c.day)), space()], [2, 0.6, 1.4, 1, 2]),
          p(0),
          MARGIN.x,
        ),
      }),
  },
  {
    id: "ah-toan-canh",
    name: "Toàn cảnh lễ ăn hỏi",
    kind: "spread",
    make: (c) =>
      withDefaults({
        margin: 0,
        root: { slot: 0, brightness: 0.8 },
        texts: [
          { text: onPhoto(title(c.joy)), cx: 0.5, cy: 0.78, w: 0.8 },
          { text: onPhoto(caps(c.together)), cx: 0.5, cy: 0.87, w: 0.8 },
        ],
      }),
  },
];

const NAMES = "An & Minh";
const DATE = "20 . 10 . 2026";

const neutral = (kind: LayoutKind, id: string, name: string, root: GridNode, fill: Partial<GridLayoutInit> = {}) =>
  gridLayout({ category: CEREMONY_CATEGORY, id, name, kind, margin: MARGIN, root, background: RED, ...fill });
const dimmed = (id: string, name: string, layers: GridLayer[], texts: GridLayoutInit["texts"] = []) =>
  neutral("spread", id, name, backdrop(0), { margin: 0, background: NIGHT, layers, texts });
const names = (color = GOLD): GridNode => cell(title([NAMES, 0.045], color));
const date = (color = PALE): GridNode => cell(caps(DATE, color));

const NEUTRAL: readonly LayoutTemplate[] = [
  neutral("page", "ah-n-tran", "Ảnh tràn trang", p(0), { margin: 0 }),
  neutral("page", "ah-n-giua", "Ảnh giữa trang", framed(0, 4, 4)),
  neutral("page", "ah-n-ngang", "Ảnh ngang", col([space(), p(0), space()], [1, 3, 1])),
  neutral("page", "ah-n-vom", "Ảnh vòm", col([{ slot: 0, shape: "arch" }, names(), date()], [7, 1, 0.5])),
  neutral("page", "ah-n-doi", "Hai ảnh", col([p(0), p(1)])),
  neutral("page", "ah-n-doi-doc", "Hai ảnh dọc", col([space(), row([p(0), p(1)]), space()], [1, 4, 1])),
  neutral("page", "ah-n-lech", "Hai ảnh lệch", col([row([p(0), space()], [2, 1]), row([space(), p(1)], [1, 2])])),
  neutral("page", "ah-n-ba", "Ba ảnh", col([p(0), row([p(1), p(2)])], [3, 2])),
  neutral("page", "ah-n-ba-cot", "Ba cột ảnh", col([space(), row([p(0), p(1), p(2)]), space()], [1, 3, 1])),
  neutral("page", "ah-n-hang-ba", "Ba hàng ảnh", col([p(0), p(1), p(2)])),
  neutral("page", "ah-n-bon", "Bốn ảnh", grid(2, 2)),
  neutral("page", "ah-n-bon-lech", "Bốn ảnh lệch", row([col([p(0), p(1)], [2, 1]), col([p(2), p(3)], [1, 2])])),
  neutral("page", "ah-n-nam", "Năm ảnh", col([row([p(0), p(1)]), row([p(2), p(3), p(4)])], [3, 2])),
  neutral("page", "ah-n-nam-tren", "Năm ảnh, lớn trên", col([p(0), grid(2, 2, 1)])),
  neutral("page", "ah-n-sau", "Sáu ảnh", grid(3, 2)),
  neutral("page", "ah-n-sau-doc", "Sáu ảnh dọc", grid(2, 3)),
  neutral("page", "ah-n-kem-doi", "Nền kem, hai ảnh", col([p(0), p(1), names(CREAM_TITLE)], [4, 4, 1]), {
    background: CREAM,
  }),
  neutral("page", "ah-n-kem-ba", "Nền kem, ba ảnh", col([p(0), row([p(1), p(2)])], [3, 2]), { background: CREAM }),
  neutral("page", "ah-n-hai-mau", "Hai màu, hai ảnh", col([p(0), p(1)]), { panels: [TOP_HALF] }),
  neutral("page", "ah-n-den", "Nền mực, một ảnh", col([framed(0, 4, 4), date()], [8, 1]), { background: INK }),
  neutral("page", "ah-n-reu-bon", "Nền rêu, bốn ảnh", grid(2, 2), { background: MOSS }),
  neutral("page", "ah-n-do-ba", "Nền đỏ sẫm, ba ảnh", col([space(), row([p(0), p(1), p(2)]), space()], [1, 3, 1]), {
    background: MAROON,
  }),
  neutral("page", "ah-n-tam-mo", "Tấm kính mờ, tên đôi", backdrop(0), {
    margin: 0,
    background: NIGHT,
    panels: [{ x: 0.12, y: 0.36, w: 0.76, h: 0.28, fill: "#24060A", opacity: 0.55 }],
    texts: [
      { text: title([NAMES, 0.07]), cx: 0.5, cy: 0.47, w: 0.66 },
      { text: caps(DATE), cx: 0.5, cy: 0.56, w: 0.66 },
    ],
  }),
  dimmed("ah-n-mo-toan", "Nền mờ, một ảnh lớn", [floating(0, 0.5, 0.5, 0.78, 1.5)]),
  dimmed("ah-n-mo-doi", "Nền mờ, hai ảnh", [floating(0, 0.3, 0.5, 0.52, 0.75), floating(1, 0.7, 0.5, 0.52, 0.75)]),
  dimmed("ah-n-mo-ba", "Nền mờ, ba ảnh", [
    floating(0, 0.2, 0.5, 0.4, 0.75),
    floating(1, 0.5, 0.5, 0.4, 0.75),
    floating(2, 0.8, 0.5, 0.4, 0.75),
  ]),
  dimmed("ah-n-mo-bon", "Nền mờ, bốn ảnh", [
    floating(0, 0.3, 0.28, 0.5, 1.5),
    floating(1, 0.7, 0.28, 0.5, 1.5),
    floating(2, 0.3, 0.72, 0.5, 1.5),
    floating(3, 0.7, 0.72, 0.5, 1.5),
  ]),
  dimmed("ah-n-mo-nam", "Nền mờ, năm ảnh", [
    floating(0, 0.5, 0.5, 0.5, 0.75),
    floating(1, 0.18, 0.3, 0.36, 1.5),
    floating(2, 0.18, 0.7, 0.36, 1.5),
    floating(3, 0.82, 0.3, 0.36, 1.5),
    floating(4, 0.82, 0.7, 0.36, 1.5),
  ]),
  dimmed(
    "ah-n-mo",
    "Nền mờ, tên đôi",
    [],
    [
      { text: onPhoto(title([NAMES, 0.09])), cx: 0.5, cy: 0.47, w: 1 },
      { text: onPhoto(caps(DATE)), cx: 0.5, cy: 0.58, w: 1 },
    ],
  ),
];

const TEXT = bilingual(CEREMONY_CATEGORY, TEXT_TEMPLATES, VI, EN);

export const CEREMONY_TEXT_VI: readonly LayoutTemplate[] = TEXT.vi;
export const CEREMONY_NEUTRAL: readonly LayoutTemplate[] = NEUTRAL;
export const CEREMONY_TEXT_EN: readonly LayoutTemplate[] = TEXT.en;
export const CEREMONY_LAYOUTS: readonly LayoutTemplate[] = [...TEXT.vi, ...NEUTRAL, ...TEXT.en];
