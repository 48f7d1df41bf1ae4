import type { CoverItem, CoverTemplate } from "@quilmora/domain";
import {
  BRIDE,
  DATE,
  GROOM,
  NAMES,
  PALETTES,
  QUOTE,
  SCRIPTS,
  TITLE,
  TYPE_PAIRS,
  WHITE,
  box,
  family,
  hRule,
  ornament,
  photo,
  textLine,
  textStyle,
  withScript,
  type Palette,
  type PhotoOptions,
  type TextStyle,
  type TypePair,
} from "./cover-kit";

/*
 * Classic framed covers and type-led covers. Secondary lines follow the kit's rules: caps names 2.4, the date 2
 * (percent of the short side), 70 wide, in soft ink.
 */

const DATE_SIZE = 2;

const dateLine = (cy: number, p: Palette, pair: TypePair) =>
  textLine("front", DATE, [50, cy], 70, DATE_SIZE, pair.small, p.soft);

/** An arch-shaped photo, the names in a script below; the library's default cover. */
export function archFrame(): readonly CoverTemplate[] {
  const info = { prefix: "d20-vom", name: "Khung vòm", styles: ["classic"] } as const;
  const front = (p: Palette, names: TextStyle, pair: TypePair, extra: readonly CoverItem[] = []): CoverItem[] => [
    photo("front", 0, box(22, 8, 56, 60), { ratio: 1.32, shape: "arch" }),
    textLine("front", NAMES, [50, 76], 84, 7, names, p.ink, { lines: 1 }),
    ...extra,
    dateLine(86, p, pair),
  ];
  const { warm, linen, sand, navy } = PALETTES;
  const { serifScript, classic, didoneScript } = TYPE_PAIRS;
  const backOptions = { slot: 1 };
  return family(info, [
    {
      palette: "warm",
      pair: serifScript,
      front: front(warm, serifScript.script, serifScript),
      spine: "names",
      back: "plain",
      backOptions,
      name: "Ảnh khung vòm, tên chữ ký",
    },
    {
      palette: "linen",
      pair: classic,
      front: front(linen, classic.script, classic),
      spine: "names",
      back: "initials",
      backOptions,
    },
    {
      palette: "sand",
      pair: didoneScript,
      front: front(sand, didoneScript.script, didoneScript, [
        ornament("front", "or-net-xoan-gach-chan", [50, 81.5], 26, sand.accent),
      ]),
      spine: "names",
      back: "quote",
      backOptions,
    },
    {
      palette: "navy",
      pair: didoneScript,
      front: front(navy, didoneScript.script, didoneScript),
      spine: "names",
      back: "date",
      backOptions,
    },
  ]);
}

/** A circle or oval photo, bride and "& groom" on two lines below. */
export function circleFrame(): readonly CoverTemplate[] {
  const info = { prefix: "d21-tron", name: "Khung tròn", styles: ["classic", "minimal"] } as const;
  const circle = (options: PhotoOptions = {}) =>
    photo("front", 0, box(25, 9, 50, 52), { shape: "circle", ratio: 1, ...options });
  const oval = photo("front", 0, box(25, 6, 50, 58), { shape: "circle", ratio: 1.35 });
  const names = (p: Palette, pair: TypePair, frame: CoverItem, extra: readonly CoverItem[] = []): CoverItem[] => [
    frame,
    textLine("front", BRIDE, [50, 72], 80, 6.4, pair.script, p.ink, { lines: 1 }),
    textLine("front", `& ${GROOM}`, [50, 79.5], 80, 6.4, pair.script, p.ink, { lines: 1 }),
    ...extra,
    dateLine(89, p, pair),
  ];
  const { warm, rose, sage, green } = PALETTES;
  const { serifScript, didoneScript, sansItalic, classic } = TYPE_PAIRS;
  const backOptions = { slot: 1 };
  return family(info, [
    {
      palette: "warm",
      pair: serifScript,
      front: names(warm, serifScript, circle()),
      spine: "names",
      back: "names",
      backOptions,
    },
    {
      palette: "rose",
      pair: didoneScript,
      front: names(rose, didoneScript, oval),
      spine: "names",
      back: "initials",
      backOptions,
    },
    {
      palette: "sage",
      pair: sansItalic,
      front: names(sage, sansItalic, circle(), [ornament("front", "or-hoa-la-duong-ke-la", [50, 85], 34, sage.soft)]),
      spine: "names",
      back: "plain",
      backOptions,
    },
    {
      palette: "green",
      pair: classic,
      front: names(green, classic, circle({ border: 1 })),
      spine: "names",
      back: "date",
      backOptions,
    },
  ]);
}

/** A dark ground, a thinly bordered photo and script names over its lower edge. */
export function darkLuxury(): readonly CoverTemplate[] {
  const info = { prefix: "d22-da-toi", name: "Nền tối sang trọng", styles: ["classic"] } as const;
  const front = (p: Palette, pair: TypePair): CoverItem[] => [
    photo("front", 0, box(18, 9, 64, 58), { border: 0.5 }),
    textLine("front", NAMES, [50, 67], 84, 8, pair.script, p.ink, { lines: 1, onPhoto: 0 }),
    hRule("front", [50, 79], 8, p.accent),
    dateLine(83, p, pair),
  ];
  const { brown, navy, green, charcoal } = PALETTES;
  const windSong = TYPE_PAIRS.serifScript;
  const ephesis = withScript(TYPE_PAIRS.serifScript, SCRIPTS.ephesis);
  const corinthia = withScript(TYPE_PAIRS.serifScript, SCRIPTS.corinthia);
  return family(info, [
    { palette: "brown", pair: windSong, front: front(brown, windSong), spine: "names", back: "initials" },
    { palette: "navy", pair: ephesis, front: front(navy, ephesis), spine: "names", back: "names" },
    { palette: "green", pair: corinthia, front: front(green, corinthia), spine: "names", back: "date", texture: "b8" },
    {
      palette: "charcoal",
      pair: windSong,
      front: front(charcoal, windSong),
      spine: "names",
      back: "plain",
      texture: "b3",
    },
  ]);
}

/** The back holds a photo, the message and the names; the front varies. */
export function backCoverMessage(): readonly CoverTemplate[] {
  const info = { prefix: "d23-loi-nhan", name: "Lời nhắn bìa sau", styles: ["classic", "minimal"] } as const;
  const back = (p: Palette, pair: TypePair): CoverItem[] => [
    photo("back", 1, box(36, 13, 28, 30), { ratio: 1.25 }),
    textLine("back", QUOTE, [50, 57], 62, 3.6, { ...pair.script, lineHeight: 1.45 }, p.ink, { lines: 2 }),
    hRule("back", [50, 66], 6, p.accent),
    textLine("back", NAMES, [50, 70], 70, 1.9, pair.small, p.soft),
  ];
  const { linen, warm, rose, charcoal } = PALETTES;
  const { didoneScript, serifScript, classic, sansItalic } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "linen",
      pair: didoneScript,
      front: [
        photo("front", 0, box(30, 14, 40, 48), { ratio: 1.3 }),
        textLine("front", NAMES, [50, 71], 70, 2.4, didoneScript.caps, linen.ink),
        dateLine(76.5, linen, didoneScript),
      ],
      spine: "names",
      back: back(linen, didoneScript),
    },
    {
      palette: "warm",
      pair: serifScript,
      front: [
        textLine("front", BRIDE, [50, 43], 80, 3.8, serifScript.caps, warm.ink),
        textLine("front", "&", [50, 50], 20, 5, serifScript.script, warm.accent),
        textLine("front", GROOM, [50, 57], 80, 3.8, serifScript.caps, warm.ink),
        dateLine(66, warm, serifScript),
      ],
      spine: "names",
      back: back(warm, serifScript),
    },
    {
      palette: "rose",
      pair: classic,
      front: [
        photo("front", 0, box(24, 9, 52, 58), { shape: "arch", ratio: 1.32 }),
        textLine("front", NAMES, [50, 75], 84, 5.6, classic.script, rose.ink, { lines: 1 }),
        dateLine(84, rose, classic),
      ],
      spine: "names",
      back: back(rose, classic),
    },
    {
      palette: "charcoal",
      pair: sansItalic,
      front: [
        photo("front", 0, box(0, 0, 100, 100)),
        textLine("front", NAMES, [50, 86], 70, 2.8, sansItalic.caps, WHITE, { onPhoto: 0 }),
        textLine("front", DATE, [50, 91.5], 70, DATE_SIZE, sansItalic.small, WHITE, { onPhoto: 0 }),
      ],
      spine: "names",
      back: back(charcoal, sansItalic),
    },
  ]);
}

/** The album's title set very large over three lines. */
export function bigType(): readonly CoverTemplate[] {
  const info = { prefix: "e24-chu-lon", name: "Chữ lớn", styles: ["type", "modern"] } as const;
  const front = (p: Palette, pair: TypePair, style: TextStyle, size: number, left: boolean): CoverItem[] => {
    const cx = left ? 46 : 50;
    const align = left ? ({ align: "left" } as const) : {};
    return [
      textLine("front", TITLE, [cx, 42], 76, size, style, p.ink, { lines: 3, ...align }),
      hRule("front", [left ? 12 : 50, 70], 8, p.accent),
      textLine("front", DATE, [cx, 75], 76, DATE_SIZE, pair.small, p.soft, align),
      textLine("front", NAMES, [cx, 80], 76, 2.2, pair.caps, p.ink, align),
    ];
  };
  const { linen, warm, sage, charcoal } = PALETTES;
  const { didoneScript, classic, serifScript, sansItalic } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "linen",
      pair: didoneScript,
      front: front(linen, didoneScript, textStyle("Libre Bodoni", 400, 1.05), 14, false),
      spine: "title",
      back: "names",
    },
    {
      palette: "warm",
      pair: classic,
      front: front(warm, classic, textStyle("Playfair Display", 400, 1.05, { italic: true }), 13, true),
      spine: "title",
      back: "initials",
    },
    {
      palette: "sage",
      pair: serifScript,
      front: front(sage, serifScript, textStyle("Cormorant Garamond", 500, 1.02), 15, false),
      spine: "title",
      back: "quote",
    },
    {
      palette: "charcoal",
      pair: sansItalic,
      front: front(charcoal, sansItalic, textStyle("Anton", 400, 1.02, { caps: true }), 12, true),
      spine: "title",
      back: "plain",
    },
  ]);
}

/** Bride, "&" and groom in a large script, the title in capitals below. */
export function bigScriptNames(): readonly CoverTemplate[] {
  const info = { prefix: "e25-ten-thu-phap", name: "Tên chữ ký lớn", styles: ["type", "classic"] } as const;
  const front = (p: Palette, pair: TypePair, size: number): CoverItem[] => [
    textLine("front", `${BRIDE}\n&\n${GROOM}`, [50, 46], 96, size, pair.script, p.ink, { lines: 3 }),
    textLine("front", TITLE, [50, 77], 80, 2.4, pair.caps, p.ink, { lines: 1 }),
    dateLine(82, p, pair),
  ];
  const { warm, rose, sand, navy } = PALETTES;
  const { serifScript, didoneScript } = TYPE_PAIRS;
  const corinthia = withScript(serifScript, SCRIPTS.corinthia);
  const imperial = withScript(didoneScript, SCRIPTS.imperial);
  return family(info, [
    { palette: "warm", pair: serifScript, front: front(warm, serifScript, 9.5), spine: "names", back: "initials" },
    { palette: "rose", pair: didoneScript, front: front(rose, didoneScript, 11), spine: "names", back: "names" },
    { palette: "sand", pair: corinthia, front: front(sand, corinthia, 12), spine: "names", back: "date" },
    { palette: "navy", pair: imperial, front: front(navy, imperial, 10), spine: "names", back: "quote" },
  ]);
}
