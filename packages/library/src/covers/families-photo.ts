import type { CoverItem, CoverTemplate } from "@quilmora/domain";
import {
  BRIDE,
  DATE,
  GROOM,
  NAMES,
  PALETTES,
  SCRIPTS,
  TITLE,
  TYPE_PAIRS,
  WHITE,
  backCover,
  block,
  box,
  family,
  hRule,
  photo,
  photoGrid,
  photoRow,
  spineText,
  textLine,
  textStyle,
  withScript,
  type Palette,
  type TextStyle,
  type TypePair,
} from "./cover-kit";

/*
 * Magazine and photo-led covers. Secondary lines follow the kit's rules: names 2.4 and the date 2 (percent of the
 * short side), 70 wide; on a photo they are white and marked as lying on it, so the build lays a scrim beneath.
 */

const NAMES_SIZE = 2.4;
const DATE_SIZE = 2;
const FULL = box(0, 0, 100, 100);

const namesLine = (cy: number, color: string, pair: TypePair, onPhoto?: number) =>
  textLine("front", NAMES, [50, cy], 70, NAMES_SIZE, pair.caps, color, onPhoto === undefined ? {} : { onPhoto });
const dateLine = (cy: number, color: string, pair: TypePair, onPhoto?: number) =>
  textLine("front", DATE, [50, cy], 70, DATE_SIZE, pair.small, color, onPhoto === undefined ? {} : { onPhoto });

/** Title across the top like a magazine's masthead, a large photo below. */
export function magazineMasthead(): readonly CoverTemplate[] {
  const info = { prefix: "b8-bao-cuoi", name: "Măng-sét tạp chí", styles: ["modern", "fullbleed"] } as const;
  const front = (p: Palette, pair: TypePair, title: TextStyle, size: number): CoverItem[] => [
    textLine("front", TITLE, [50, 10.5], 88, size, title, p.ink, { lines: 1 }),
    photo("front", 0, box(6, 19, 88, 63)),
    namesLine(87.5, p.ink, pair),
    dateLine(92.5, p.soft, pair),
  ];
  const { warm, charcoal, sand, rose } = PALETTES;
  const { didoneScript, sansItalic, classic, serifScript } = TYPE_PAIRS;
  const backOptions = { slot: 1 };
  return family(info, [
    {
      palette: "warm",
      pair: didoneScript,
      front: front(warm, didoneScript, { ...didoneScript.title, letterSpacing: 0.14 }, 6),
      spine: "title",
      back: "names",
      backOptions,
    },
    {
      palette: "charcoal",
      pair: sansItalic,
      front: front(charcoal, sansItalic, textStyle("Anton", 400, 1.05, { caps: true, letterSpacing: 0.02 }), 8),
      spine: "title",
      back: "plain",
      backOptions,
    },
    {
      palette: "sand",
      pair: classic,
      front: front(sand, classic, classic.title, 7.5),
      spine: "title",
      back: "date",
      backOptions,
    },
    {
      palette: "rose",
      pair: serifScript,
      front: front(rose, serifScript, { ...serifScript.title, letterSpacing: 0.22 }, 5.4),
      spine: "title",
      back: "initials",
      backOptions,
    },
  ]);
}

/** A photo over the whole front with the title, names and date on it, near the top or the bottom. */
export function titleOverPhoto(): readonly CoverTemplate[] {
  const info = { prefix: "b9-chu-tren-anh", name: "Chữ trên ảnh", styles: ["fullbleed", "modern"] } as const;
  const front = (pair: TypePair, color: string, top: number, grayscale = false): CoverItem[] => [
    photo("front", 0, FULL, grayscale ? { grayscale } : {}),
    textLine("front", TITLE, [50, top], 84, 6.2, pair.title, color, { lines: 1, onPhoto: 0 }),
    textLine("front", NAMES, [50, top + 7.5], 80, 5, pair.script, color, { lines: 1, onPhoto: 0 }),
    dateLine(top + 14, color, pair, 0),
  ];
  const { didoneScript, classic, sansItalic } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "charcoal",
      pair: didoneScript,
      front: front(didoneScript, WHITE, 11),
      spine: "names",
      back: "initials",
    },
    { palette: "navy", pair: classic, front: front(classic, WHITE, 75), spine: "names", back: "names" },
    { palette: "warm", pair: classic, front: front(classic, "#1D1D1F", 75), spine: "names", back: "date" },
    {
      palette: "charcoal",
      pair: sansItalic,
      front: front(sansItalic, WHITE, 11, true),
      spine: "names",
      back: "plain",
      note: "mono",
    },
  ]);
}

/** Three big stacked words over the edge of a tall photo. */
export function bigWordsOverPhoto(): readonly CoverTemplate[] {
  const info = { prefix: "b10-chu-xep-chong", name: "Chữ lớn đè ảnh", styles: ["modern", "type"] } as const;
  const front = (p: Palette, pair: TypePair, words: string, style: TextStyle, color: string, grayscale = true) => [
    photo("front", 0, box(40, 0, 60, 100), grayscale ? { grayscale } : {}),
    textLine("front", words, [33, 42], 56, 12, style, color, { lines: 3, align: "left" }),
    textLine("front", NAMES, [25, 88], 40, 2.2, pair.caps, p.ink, { align: "left" }),
    textLine("front", DATE, [25, 92], 40, DATE_SIZE, pair.small, p.soft, { align: "left" }),
  ];
  const { warm, linen, charcoal, sand } = PALETTES;
  const { didoneScript, classic, sansItalic } = TYPE_PAIRS;
  const bodoni = textStyle("Libre Bodoni", 400, 1);
  return family(info, [
    {
      palette: "warm",
      pair: didoneScript,
      front: front(warm, didoneScript, TITLE, bodoni, warm.ink),
      spine: "title",
      back: "names",
    },
    {
      palette: "linen",
      pair: classic,
      front: front(linen, classic, `${BRIDE}\n&\n${GROOM}`, { ...classic.script, lineHeight: 1 }, linen.ink),
      spine: "title",
      back: "date",
    },
    {
      palette: "charcoal",
      pair: sansItalic,
      front: front(charcoal, sansItalic, TITLE, textStyle("Anton", 400, 1, { caps: true }), WHITE),
      spine: "title",
      back: "plain",
    },
    {
      palette: "sand",
      pair: didoneScript,
      front: front(sand, didoneScript, TITLE, bodoni, sand.ink, false),
      spine: "title",
      back: "initials",
    },
  ]);
}

/** A photo on one half of the front, the title block centred on the other. */
export function splitFront(): readonly CoverTemplate[] {
  const info = { prefix: "b11-chia-doi", name: "Chia đôi bìa trước", styles: ["modern", "minimal"] } as const;
  const front = (p: Palette, pair: TypePair, photoRight: boolean): CoverItem[] => {
    const cx = photoRight ? 25 : 75;
    return [
      photo("front", 0, box(photoRight ? 50 : 0, 0, 50, 100)),
      textLine("front", TITLE, [cx, 40], 40, 5, pair.title, p.ink, { lines: 2 }),
      hRule("front", [cx, 50], 8, p.accent),
      textLine("front", NAMES, [cx, 55], 40, 2, pair.caps, p.ink),
      textLine("front", DATE, [cx, 61], 40, 1.8, pair.small, p.soft),
    ];
  };
  const { warm, linen, sage, navy } = PALETTES;
  const { sansItalic, classic, serifScript, didoneScript } = TYPE_PAIRS;
  const backOptions = { slot: 1 };
  return family(info, [
    {
      palette: "warm",
      pair: sansItalic,
      front: front(warm, sansItalic, true),
      spine: "names",
      back: "plain",
      backOptions,
    },
    {
      palette: "linen",
      pair: classic,
      front: front(linen, classic, false),
      spine: "names",
      back: "names",
      backOptions,
    },
    {
      palette: "sage",
      pair: serifScript,
      front: front(sage, serifScript, true),
      spine: "names",
      back: "photo",
      backOptions,
    },
    {
      palette: "navy",
      pair: didoneScript,
      front: front(navy, didoneScript, false),
      spine: "names",
      back: "initials",
      backOptions,
    },
  ]);
}

/** A landscape photo with the title set under it. */
export function titleUnderPhoto(): readonly CoverTemplate[] {
  const info = { prefix: "b12-tieu-de-duoi", name: "Tiêu đề dưới ảnh", styles: ["classic", "minimal"] } as const;
  const front = (p: Palette, pair: TypePair, title: TextStyle, border?: number): CoverItem[] => [
    photo("front", 0, box(9, 11, 82, 46), { ratio: 0.7, ...(border === undefined ? {} : { border }) }),
    textLine("front", TITLE, [50, 66], 84, 8.5, title, p.ink, { lines: 1 }),
    namesLine(76, p.ink, pair),
    dateLine(81, p.soft, pair),
  ];
  const { warm, linen, sand, brown } = PALETTES;
  const { sansItalic, didoneScript, classic, serifScript } = TYPE_PAIRS;
  const backOptions = { slot: 1 };
  return family(info, [
    {
      palette: "warm",
      pair: sansItalic,
      front: front(warm, sansItalic, sansItalic.title),
      spine: "title",
      back: "names",
      backOptions,
    },
    {
      palette: "linen",
      pair: didoneScript,
      front: front(linen, didoneScript, { ...didoneScript.title, caps: false, letterSpacing: 0 }),
      spine: "title",
      back: "date",
      backOptions,
    },
    {
      palette: "sand",
      pair: classic,
      front: front(sand, classic, classic.title, 1),
      spine: "title",
      back: "quote",
      backOptions,
    },
    {
      palette: "brown",
      pair: serifScript,
      front: front(brown, serifScript, serifScript.script),
      spine: "title",
      back: "initials",
      backOptions,
    },
  ]);
}

/** A plain band beside the spine with turned names and date, a photo over the rest of the front. */
export function spineSideBand(): readonly CoverTemplate[] {
  const info = { prefix: "b13-dai-ben", name: "Dải bên gáy", styles: ["modern", "fullbleed"] } as const;
  const front = (p: Palette, pair: TypePair): CoverItem[] => [
    block("front", box(0, 0, 26, 100), p.bg),
    photo("front", 0, box(26, 0, 74, 100)),
    textLine("front", NAMES, [10.5, 50], 80, 2.8, pair.caps, p.ink, { rotation: -90, lines: 1 }),
    textLine("front", DATE, [17.5, 50], 60, DATE_SIZE, pair.small, p.soft, { rotation: -90, lines: 1 }),
  ];
  const { warm, sand, navy, green } = PALETTES;
  const { serifScript, classic, didoneScript, sansItalic } = TYPE_PAIRS;
  return family(info, [
    { palette: "warm", pair: serifScript, front: front(warm, serifScript), spine: "names", back: "plain" },
    { palette: "sand", pair: classic, front: front(sand, classic), spine: "names", back: "names" },
    { palette: "navy", pair: didoneScript, front: front(navy, didoneScript), spine: "names", back: "initials" },
    { palette: "green", pair: sansItalic, front: front(green, sansItalic), spine: "names", back: "date" },
  ]);
}

/** A photo over the whole front with white names and date near its foot. */
export function fullBleedFront(): readonly CoverTemplate[] {
  const info = { prefix: "c14-tran-bia-truoc", name: "Ảnh phủ bìa trước", styles: ["fullbleed"] } as const;
  const scriptNames = (pair: TypePair, size: number, cx = 50, grayscale = false): CoverItem[] => [
    photo("front", 0, FULL, grayscale ? { grayscale } : {}),
    textLine("front", NAMES, [cx, 84], 60, size, pair.script, WHITE, {
      lines: 1,
      onPhoto: 0,
      ...(cx === 50 ? {} : { align: "right" as const }),
    }),
    textLine("front", DATE, [cx, 91.5], 60, DATE_SIZE, pair.small, WHITE, {
      onPhoto: 0,
      ...(cx === 50 ? {} : { align: "right" as const }),
    }),
  ];
  const { serifScript, didoneScript, sansItalic } = TYPE_PAIRS;
  const corinthia = withScript(serifScript, SCRIPTS.corinthia);
  return family(info, [
    { palette: "linen", pair: serifScript, front: scriptNames(serifScript, 8.5), spine: "names", back: "initials" },
    {
      palette: "charcoal",
      pair: didoneScript,
      front: scriptNames(didoneScript, 7.5, 66),
      spine: "names",
      back: "initials",
    },
    {
      palette: "navy",
      pair: sansItalic,
      front: [
        photo("front", 0, FULL),
        textLine("front", NAMES, [50, 84], 70, 2.8, sansItalic.caps, WHITE, { onPhoto: 0 }),
        hRule("front", [50, 88], 8, WHITE),
        dateLine(91.5, WHITE, sansItalic, 0),
      ],
      spine: "names",
      back: "initials",
    },
    {
      palette: "charcoal",
      pair: corinthia,
      front: scriptNames(corinthia, 9, 50, true),
      spine: "names",
      back: "initials",
      note: "mono",
    },
  ]);
}

/** One photo over the whole sheet, wrap included; names on the front and the spine text on the photo. */
export function fullWrapPhoto(): readonly CoverTemplate[] {
  const info = { prefix: "c15-tran-ca-bia", name: "Ảnh phủ cả bìa", styles: ["fullbleed"] } as const;
  const wrap = (items: readonly CoverItem[], pair: TypePair, grayscale = false) => ({
    front: [photo("sheet", 0, FULL, grayscale ? { grayscale } : {}), ...items],
    spine: spineText("names", pair, WHITE, 0),
    back: [] as const,
  });
  const { serifScript, sansItalic, didoneScript, classic } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "charcoal",
      pair: serifScript,
      ...wrap(
        [
          textLine("front", NAMES, [50, 80], 84, 7, serifScript.script, WHITE, { lines: 1, onPhoto: 0 }),
          dateLine(88, WHITE, serifScript, 0),
        ],
        serifScript,
      ),
    },
    {
      palette: "navy",
      pair: sansItalic,
      ...wrap([namesLine(82, WHITE, sansItalic, 0), dateLine(87.5, WHITE, sansItalic, 0)], sansItalic),
    },
    {
      palette: "charcoal",
      pair: didoneScript,
      note: "mono",
      ...wrap(
        [
          textLine("front", TITLE, [50, 76], 84, 6, didoneScript.title, WHITE, { lines: 1, onPhoto: 0 }),
          textLine("front", NAMES, [50, 84], 80, 4.6, didoneScript.script, WHITE, { lines: 1, onPhoto: 0 }),
          dateLine(90, WHITE, didoneScript, 0),
        ],
        didoneScript,
        true,
      ),
    },
    {
      palette: "brown",
      pair: classic,
      ...wrap([namesLine(13, WHITE, classic, 0), dateLine(18.5, WHITE, classic, 0)], classic),
    },
  ]);
}

/** Photos on both faces: the main one on the front, a second on the back. */
export function frontAndBackPhotos(): readonly CoverTemplate[] {
  const info = { prefix: "c16-truoc-sau", name: "Ảnh trước và sau", styles: ["fullbleed", "multi"] } as const;
  const { warm, linen, sage } = PALETTES;
  const { serifScript, classic, didoneScript, sansItalic } = TYPE_PAIRS;
  const backNames = (p: Palette, pair: TypePair, cy: number) =>
    textLine("back", NAMES, [50, cy], 70, 1.9, pair.small, p.soft);
  return family(info, [
    {
      palette: "warm",
      pair: serifScript,
      front: [photo("front", 0, FULL)],
      spine: "names",
      back: [photo("back", 1, box(28, 22, 44, 42), { ratio: 1.25 }), backNames(warm, serifScript, 72)],
    },
    {
      palette: "linen",
      pair: classic,
      front: [
        photo("front", 0, box(8, 7, 84, 70)),
        textLine("front", NAMES, [50, 84], 80, 4.2, classic.script, linen.ink, { lines: 1 }),
        dateLine(90.5, linen.soft, classic),
      ],
      spine: "names",
      back: [photo("back", 1, FULL)],
    },
    {
      palette: "charcoal",
      pair: didoneScript,
      front: [photo("front", 0, FULL), namesLine(86, WHITE, didoneScript, 0), dateLine(91.5, WHITE, didoneScript, 0)],
      spine: "names",
      back: [photo("back", 1, FULL, { grayscale: true })],
    },
    {
      palette: "sage",
      pair: sansItalic,
      front: [
        photo("front", 0, box(26, 14, 48, 50), { ratio: 1.25 }),
        namesLine(74, sage.ink, sansItalic),
        dateLine(79.5, sage.soft, sansItalic),
      ],
      spine: "names",
      back: backCover("photo", sage, sansItalic, { slot: 1 }),
    },
  ]);
}

/** A hero photo above the names and a strip of three smaller photos. */
export function heroAndStrip(): readonly CoverTemplate[] {
  const info = { prefix: "c17-anh-chinh-dai-anh", name: "Ảnh chính và dải ảnh", styles: ["multi", "classic"] } as const;
  const strip = photoRow("front", 1, 3, [6, 78.5, 88, 15.5], 1.2);
  const front = (names: CoverItem, p: Palette, pair: TypePair, hero = box(6, 5, 88, 54)): CoverItem[] => [
    photo("front", 0, hero),
    names,
    dateLine(73.5, p.soft, pair),
    ...strip,
  ];
  const { warm, linen, sand, brown } = PALETTES;
  const { serifScript, didoneScript, classic } = TYPE_PAIRS;
  const ephesis = withScript(classic, SCRIPTS.ephesis);
  const backOptions = { slot: 4 };
  return family(info, [
    {
      palette: "warm",
      pair: serifScript,
      front: front(
        textLine("front", NAMES, [50, 66], 84, 5.2, serifScript.script, warm.ink, { lines: 1 }),
        warm,
        serifScript,
      ),
      spine: "names",
      back: "plain",
      backOptions,
    },
    {
      palette: "linen",
      pair: didoneScript,
      front: front(namesLine(67, linen.ink, didoneScript), linen, didoneScript),
      spine: "names",
      back: "names",
      backOptions,
    },
    {
      palette: "sand",
      pair: classic,
      front: front(
        textLine("front", TITLE, [50, 66.5], 84, 4.6, classic.title, sand.ink, { lines: 1 }),
        sand,
        classic,
        box(0, 0, 100, 58),
      ),
      spine: "names",
      back: "date",
      backOptions,
    },
    {
      palette: "brown",
      pair: ephesis,
      front: front(
        textLine("front", NAMES, [50, 66], 84, 5.2, ephesis.script, brown.ink, { lines: 1 }),
        brown,
        ephesis,
      ),
      spine: "names",
      back: "initials",
      backOptions,
    },
  ]);
}

/** A grid of equal photos with the title block below or above it. */
export function photoGridFamily(): readonly CoverTemplate[] {
  const info = { prefix: "c18-luoi", name: "Lưới ảnh", styles: ["multi", "modern"] } as const;
  const below = (p: Palette, pair: TypePair, cols: number, rows: number): CoverItem[] => [
    ...photoGrid("front", cols, rows, box(8, 7, 84, 64), 1.2),
    textLine("front", TITLE, [50, 79], 84, 5, pair.title, p.ink, { lines: 1 }),
    namesLine(86, p.ink, pair),
    dateLine(91, p.soft, pair),
  ];
  const above = (p: Palette, pair: TypePair, cols: number, rows: number): CoverItem[] => [
    textLine("front", TITLE, [50, 9], 84, 4.6, pair.title, p.ink, { lines: 1 }),
    namesLine(16, p.ink, pair),
    ...photoGrid("front", cols, rows, box(8, 22, 84, 70), 1.2),
  ];
  const { warm, linen, sand, charcoal } = PALETTES;
  const { classic, sansItalic, didoneScript, serifScript } = TYPE_PAIRS;
  const backOptions = { slot: 6 };
  return family(info, [
    { palette: "warm", pair: classic, front: below(warm, classic, 2, 2), spine: "title", back: "plain", backOptions },
    {
      palette: "linen",
      pair: sansItalic,
      front: above(linen, sansItalic, 2, 2),
      spine: "title",
      back: "date",
      backOptions,
    },
    {
      palette: "sand",
      pair: didoneScript,
      front: below(sand, didoneScript, 3, 2),
      spine: "title",
      back: "names",
      backOptions,
    },
    {
      palette: "charcoal",
      pair: serifScript,
      front: above(charcoal, serifScript, 2, 3),
      spine: "title",
      back: "initials",
      backOptions,
    },
  ]);
}

/** A tall narrow photo with the names turned beside it, or the title block beside it. */
export function tallStrip(): readonly CoverTemplate[] {
  const info = { prefix: "c19-dai-doc", name: "Dải ảnh dọc", styles: ["minimal", "modern"] } as const;
  const turned = (p: Palette, pair: TypePair, cx: number, rotation: number): CoverItem[] => [
    textLine("front", NAMES, [cx, 50], 70, 2.8, pair.caps, p.ink, { rotation, lines: 1 }),
    textLine("front", DATE, [cx + 6, 50], 50, DATE_SIZE, pair.small, p.soft, { rotation, lines: 1 }),
  ];
  const { linen, warm, sage, green } = PALETTES;
  const { serifScript, classic, sansItalic, didoneScript } = TYPE_PAIRS;
  const backOptions = { slot: 1 };
  return family(info, [
    {
      palette: "linen",
      pair: serifScript,
      front: [photo("front", 0, box(33, 8, 30, 84)), ...turned(linen, serifScript, 72, 90)],
      spine: "names",
      back: "plain",
      backOptions,
    },
    {
      palette: "warm",
      pair: classic,
      front: [
        photo("front", 0, box(10, 0, 32, 100)),
        textLine("front", TITLE, [71, 44], 46, 5.4, classic.title, warm.ink, { lines: 2 }),
        textLine("front", NAMES, [71, 54], 46, 2, classic.caps, warm.ink),
        textLine("front", DATE, [71, 59], 46, 1.8, classic.small, warm.soft),
      ],
      spine: "names",
      back: "names",
      backOptions,
    },
    {
      palette: "sage",
      pair: sansItalic,
      front: [photo("front", 0, box(58, 8, 28, 84)), ...turned(sage, sansItalic, 34, -90)],
      spine: "names",
      back: "date",
      backOptions,
    },
    {
      palette: "green",
      pair: didoneScript,
      front: [
        photo("front", 0, box(35, 9, 30, 70)),
        namesLine(85, green.ink, didoneScript),
        dateLine(90.5, green.soft, didoneScript),
      ],
      spine: "names",
      back: "initials",
      backOptions,
    },
  ]);
}
