import type { FrameShape, GridNode, GridPhotoCell, GridText, LayoutTemplate } from "@quilmora/domain";
import { FONTS } from "../fonts/font-faces";
import { bilingual, type Phrase, type TextTemplate } from "./bilingual";
import { AIRY, col, grid, gridLayout, halves, MID, p, row, SNUG, space } from "./grid-helpers";

export const EDITORIAL_CATEGORY = "Tạp chí cưới";

const INK = "#1D1D1F";

const title = ([text, size]: Phrase, color = INK): GridText => ({
  text,
  font: FONTS.disp,
  size,
  color,
  lineHeight: 0.98,
  letterSpacing: -0.01,
});
const script = ([text, size]: Phrase, color = INK): GridText => ({
  text,
  font: FONTS.sig,
  size,
  color,
  lineHeight: 1.2,
});
const caps = (text: string, color = INK): GridText => ({
  text,
  font: FONTS.caps,
  size: 0.016,
  color,
  weight: 500,
  letterSpacing: 0.42,
  caps: true,
  lineHeight: 1.4,
});
const body = (text: string, color = INK): GridText => ({
  text,
  font: FONTS.text,
  size: 0.028,
  color,
  italic: true,
  lineHeight: 1.35,
});
const cell = (text: GridText): GridNode => ({ text });
const shaped = (slot: number, shape: FrameShape): GridPhotoCell => ({ slot, shape });
const onPhoto = (text: GridText): GridText => ({ ...text, color: "#FFFFFF", shadow: true });

interface EditorialCopy {
  readonly issue: string;
  readonly opening: Phrase;
  readonly openingScript: Phrase;
  readonly openingBody: string;
  readonly night: Phrase;
  readonly nightCaps: string;
  readonly corner: Phrase;
  readonly signed: Phrase;
  readonly signedBody: string;
  readonly quote: string;
  readonly quoteBy: string;
  readonly arch: Phrase;
  readonly archBody: string;
  readonly moments: Phrase;
  readonly momentsCaps: string;
  readonly journey: Phrase;
  readonly journeySteps: string;
  readonly pageTitle: Phrase;
  readonly pageScript: Phrase;
  readonly pageQuote: string;
  readonly offsetTitle: Phrase;
  readonly offsetBody: string;
  readonly gridTitle: Phrase;
}

const VI: EditorialCopy = {
  issue: "Số đặc biệt · Mùa cưới",
  opening: ["Ngày\nchung đôi", 0.1],
  openingScript: ["hai ta", 0.08],
  openingBody: "Một ngày nắng đẹp, hai trái tim\nchọn đi cùng nhau suốt đời.",
  night: ["Đêm tiệc", 0.11],
  nightCaps: "Khi đèn vừa lên",
  corner: ["Lời\nhẹn ước", 0.085],
  signed: ["Mãi bên nhau", 0.09],
  signedBody: "Những gì chúng mình muốn nhớ mãi.",
  quote: "“Yêu không phải là nhìn nhau,\nmà là cùng nhìn về một hướng.”",
  quoteBy: "Ghi chép ngày cưới",
  arch: ["Bước\nqua cửa", 0.09],
  archBody: "Từ hôm nay, nhà là nơi có nhau.",
  moments: ["Khoảnh\nkhắc", 0.09],
  momentsCaps: "Những điều nhỏ bé",
  journey: ["Hành trình", 0.08],
  journeySteps: "Gặp gỡ · Hẹn hò · Cầu hôn · Thành đôi",
  pageTitle: ["Chuyện\ncủa chúng mình", 0.075],
  pageScript: ["yêu thương", 0.1],
  pageQuote: "“Có những ngày bình thường\nbỗng thành ngày đẹp nhất.”",
  offsetTitle: ["Tình\nđầu", 0.1],
  offsetBody: "Vẫn nhớ lần đầu\nem cười với anh.",
  gridTitle: ["Cùng\nnhau", 0.1],
};

const EN: EditorialCopy = {
  issue: "Special issue · Wedding season",
  opening: ["Our\nwedding day", 0.095],
  openingScript: ["just us", 0.08],
  openingBody: "One bright day, two hearts\nchose to walk on together.",
  night: ["The party", 0.1],
  nightCaps: "As the lights come on",
  corner: ["The\npromise", 0.085],
  signed: ["Always together", 0.08],
  signedBody: "The things we want to remember forever.",
  quote: "“Love is not looking at each other,\nit is looking the same way.”",
  quoteBy: "Notes from our wedding day",
  arch: ["Through\nthe door", 0.085],
  archBody: "From today, home is where we are.",
  moments: ["Little\nmoments", 0.085],
  momentsCaps: "The small things",
  journey: ["The journey", 0.075],
  journeySteps: "Meeting · Dating · Proposal · Us",
  pageTitle: ["The story\nof us", 0.08],
  pageScript: ["with love", 0.1],
  pageQuote: "“Some ordinary days\nturn into the best ones.”",
  offsetTitle: ["First\nlove", 0.1],
  offsetBody: "I still remember the first time\nyou smiled at me.",
  gridTitle: ["Side by\nside", 0.09],
};

const TEXT_TEMPLATES: readonly TextTemplate<EditorialCopy>[] = [
  {
    id: "tc-mo-dau",
    name: "Mở đầu tạp chí",
    kind: "spread",
    make: (c) => ({
      margin: MID,
      root: halves(
        p(0),
        col(
          [
            space(),
            cell(caps(c.issue)),
            cell(title(c.opening)),
            cell(script(c.openingScript)),
            cell(body(c.openingBody)),
            space(),
          ],
          [2, 1, 3, 2, 2, 2],
        ),
        MID,
      ),
    }),
  },
  {
    id: "tc-mo-dau-toi",
    name: "Mở đầu nền ảnh tối",
    kind: "spread",
    make: (c) => ({
      margin: 0,
      root: { slot: 0, brightness: 0.7 },
      texts: [
        { text: onPhoto(title(c.night)), cx: 0.75, cy: 0.45, w: 0.6 },
        { text: onPhoto(caps(c.nightCaps)), cx: 0.75, cy: 0.58, w: 0.6 },
      ],
    }),
  },
  {
    id: "tc-tieu-de-goc",
    name: "Tiêu đề góc trang",
    kind: "spread",
    make: (c) => ({
      margin: MID,
      root: halves(p(0), col([p(0), p(1)], [3, 2]), MID),
      texts: [{ text: onPhoto({ ...title(c.corner), align: "left" }), cx: 0.72, cy: 0.2, w: 0.5 }],
    }),
  },
  {
    id: "tc-chu-ky-anh",
    name: "Chữ ký và ảnh",
    kind: "spread",
    make: (c) => ({
      margin: AIRY,
      root: halves(
        p(0),
        col([space(), cell(script(c.signed)), p(0), cell(body(c.signedBody)), space()], [1, 2, 6, 1, 1]),
        AIRY,
      ),
    }),
  },
  {
    id: "tc-trich-dan",
    name: "Trích dẫn",
    kind: "spread",
    make: (c) => ({
      margin: AIRY,
      root: halves(col([space(), cell(body(c.quote)), cell(caps(c.quoteBy)), space()], [3, 2, 1, 3]), p(0), AIRY),
    }),
  },
  {
    id: "tc-vom-tieu-de",
    name: "Vòm và tiêu đề",
    kind: "spread",
    make: (c) => ({
      margin: AIRY,
      root: halves(
        shaped(0, "arch"),
        col([space(), cell(title(c.arch)), cell(body(c.archBody)), space()], [2, 3, 1, 2]),
        AIRY,
      ),
    }),
  },
  {
    id: "tc-khoanh-khac",
    name: "Khoảnh khắc",
    kind: "spread",
    make: (c) => ({
      margin: MID,
      root: halves(grid(2, 2), col([cell(caps(c.momentsCaps)), cell(title(c.moments)), p(0)], [1, 3, 6]), MID),
    }),
  },
  {
    id: "tc-hanh-trinh",
    name: "Hành trình",
    kind: "spread",
    make: (c) => ({
      margin: MID,
      root: col([cell(title(c.journey)), row([p(0), p(1), p(2), p(3)]), cell(caps(c.journeySteps))], [2, 7, 1]),
    }),
  },
  {
    id: "tc-p-tieu-de",
    name: "Trang tiêu đề",
    kind: "page",
    make: (c) => ({ margin: MID, root: col([cell(title(c.pageTitle)), p(0)], [1, 3]) }),
  },
  {
    id: "tc-p-chu-ky",
    name: "Trang chữ ký",
    kind: "page",
    make: (c) => ({ margin: MID, root: col([p(0), cell(script(c.pageScript))], [5, 1]) }),
  },
  {
    id: "tc-p-vom",
    name: "Trang vòm",
    kind: "page",
    make: (c) => ({
      margin: AIRY,
      root: col([shaped(0, "arch"), cell(caps(c.issue)), cell(title(c.arch))], [7, 1, 2]),
    }),
  },
  {
    id: "tc-p-trich-dan",
    name: "Trang trích dẫn",
    kind: "page",
    make: (c) => ({
      margin: AIRY,
      root: col([cell(body(c.pageQuote)), cell(caps(c.quoteBy)), p(0)], [2, 1, 6]),
    }),
  },
  {
    id: "tc-p-lech",
    name: "Trang lệch",
    kind: "page",
    make: (c) => ({
      margin: MID,
      root: col(
        [
          row([space(), p(0)], [1, 2]),
          row([col([cell(title(c.offsetTitle)), cell(body(c.offsetBody))]), p(1)], [1, 1]),
        ],
        [3, 2],
      ),
    }),
  },
  {
    id: "tc-p-luoi-chu",
    name: "Lưới ảnh và chữ",
    kind: "page",
    make: (c) => ({
      margin: MID,
      root: col([row([p(0), p(1)]), row([cell(title(c.gridTitle)), p(2)])]),
    }),
  },
];

const NAMES = "An & Minh";
const DATE = "20 . 10 . 2026";

const NEUTRAL: readonly LayoutTemplate[] = [
  gridLayout({
    category: EDITORIAL_CATEGORY,
    id: "tc-chu-doc",
    name: "Tên đôi chữ đứng",
    kind: "spread",
    margin: MID,
    root: halves(row([space(), p(0)], [1, 8]), p(0), MID),
    texts: [{ text: title([NAMES, 0.05]), cx: 0.06, cy: 0.5, w: 0.7, rotation: -90 }],
  }),
  gridLayout({
    category: EDITORIAL_CATEGORY,
    id: "tc-dau-va",
    name: "Tên đôi và ngày cưới",
    kind: "spread",
    margin: AIRY,
    root: halves(p(0), col([space(), cell(title([NAMES, 0.09])), cell(caps(DATE)), space()], [3, 2, 1, 3]), AIRY),
  }),
  gridLayout({
    category: EDITORIAL_CATEGORY,
    id: "tc-p-chu-doc",
    name: "Trang tên đôi chữ đứng",
    kind: "page",
    margin: SNUG,
    root: row([space(), p(0)], [1, 6]),
    texts: [{ text: title([NAMES, 0.055]), cx: 0.11, cy: 0.5, w: 0.8, rotation: -90 }],
  }),
];

const TEXT = bilingual(EDITORIAL_CATEGORY, TEXT_TEMPLATES, VI, EN);

/** Vietnamese text, then the neutral ones, then English text. */
export const EDITORIAL_LAYOUTS: readonly LayoutTemplate[] = [...TEXT.vi, ...NEUTRAL, ...TEXT.en];
