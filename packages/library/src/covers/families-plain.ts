import type { CoverItem, CoverTemplate } from "@quilmora/domain";
import {
  BRIDE,
  BRIDE_INITIAL,
  DATE,
  DAY,
  GROOM,
  GROOM_INITIAL,
  MONTH,
  NAMES,
  PALETTES,
  SCRIPTS,
  TITLE,
  TYPE_PAIRS,
  YEAR,
  block,
  box,
  family,
  hRule,
  keyline,
  photo,
  photoRow,
  textLine,
  textStyle,
  vRule,
  type Palette,
  type TypePair,
} from "./cover-kit";

/*
 * Plain cloth-like and text-led covers. Secondary lines follow the kit's rules: names 2.6 and the date 2 (percent
 * of the short side), 70 wide, the date in soft ink; a date sits 5 to 6 below the names.
 */

const NAMES_SIZE = 2.6;
const DATE_SIZE = 2;

const namesLine = (cy: number, p: Palette, pair: TypePair, size = NAMES_SIZE) =>
  textLine("front", NAMES, [50, cy], 70, size, pair.caps, p.ink);
const dateLine = (cy: number, p: Palette, pair: TypePair) =>
  textLine("front", DATE, [50, cy], 70, DATE_SIZE, pair.small, p.soft);

/** Bride, "&" and groom on three lines, the date below. */
export function centredNames(): readonly CoverTemplate[] {
  const info = { prefix: "a1-ten-giua", name: "Tên ở giữa", styles: ["minimal", "type"] } as const;
  const stacked = (p: Palette, pair: TypePair, size: number, amp: CoverItem): CoverItem[] => [
    textLine("front", BRIDE, [50, 43], 80, size, pair.caps, p.ink),
    amp,
    textLine("front", GROOM, [50, 57], 80, size, pair.caps, p.ink),
    dateLine(66, p, pair),
  ];
  const { linen, warm, sage, navy } = PALETTES;
  const { serifScript, didoneScript, sansItalic } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "linen",
      pair: serifScript,
      front: stacked(
        linen,
        serifScript,
        3.8,
        textLine("front", "&", [50, 50], 20, 5, serifScript.script, linen.accent),
      ),
      spine: "names",
      back: "initials",
    },
    {
      palette: "warm",
      pair: didoneScript,
      front: [
        hRule("front", [50, 34], 10, warm.accent),
        ...stacked(warm, didoneScript, 4.4, textLine("front", "&", [50, 50], 20, 3.4, didoneScript.caps, warm.soft)),
        hRule("front", [50, 74], 10, warm.accent),
      ],
      spine: "names",
      back: "names",
    },
    {
      palette: "sage",
      pair: sansItalic,
      front: stacked(sage, sansItalic, 3.4, textLine("front", "&", [50, 50], 24, 9, sansItalic.title, sage.soft)),
      spine: "names",
      back: "quote",
    },
    {
      palette: "navy",
      pair: serifScript,
      front: [
        textLine("front", BRIDE, [50, 41], 84, 8.5, serifScript.script, navy.ink),
        textLine("front", "&", [50, 50], 20, 3, serifScript.caps, navy.accent),
        textLine("front", GROOM, [50, 59], 84, 8.5, serifScript.script, navy.ink),
        dateLine(70, navy, serifScript),
      ],
      spine: "names",
      back: "initials",
      backOptions: { initialsStyle: serifScript.script },
    },
  ]);
}

/** Day, month and year stacked large, the names at the foot. */
export function stackedDate(): readonly CoverTemplate[] {
  const info = { prefix: "a2-ngay-xep", name: "Ngày xếp chồng", styles: ["minimal", "type"] } as const;
  const front = (p: Palette, pair: TypePair, font: string, weight: number): CoverItem[] => [
    textLine("front", `${DAY}\n${MONTH}\n${YEAR}`, [50, 45], 84, 17, textStyle(font, weight, 1.04), p.ink, {
      lines: 3,
    }),
    textLine("front", NAMES, [50, 91], 80, 2.2, pair.small, p.soft),
  ];
  const { sand, warm, charcoal, rose } = PALETTES;
  const { serifScript, sansItalic, didoneScript } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "sand",
      pair: serifScript,
      front: front(sand, serifScript, "Cormorant Garamond", 400),
      spine: "names",
      back: "names",
    },
    {
      palette: "warm",
      pair: sansItalic,
      front: [...front(warm, sansItalic, "Josefin Sans", 300), hRule("front", [50, 84], 8, warm.accent)],
      spine: "names",
      back: "plain",
    },
    {
      palette: "charcoal",
      pair: didoneScript,
      front: front(charcoal, didoneScript, "Libre Bodoni", 400),
      spine: "names",
      back: "initials",
    },
    {
      palette: "rose",
      pair: sansItalic,
      front: front(rose, sansItalic, "Montserrat", 300),
      spine: "names",
      back: "quote",
    },
  ]);
}

/** The couple's initials set large. */
export function initials(): readonly CoverTemplate[] {
  const info = { prefix: "a3-chu-cai", name: "Chữ cái đầu", styles: ["minimal", "classic", "type"] } as const;
  const bodoni = textStyle("Libre Bodoni", 400, 1);
  const bodoniItalic = textStyle("Libre Bodoni", 400, 1, { italic: true });
  const { linen, warm, sand, navy } = PALETTES;
  const { didoneScript, classic, serifScript, sansItalic } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "linen",
      pair: didoneScript,
      front: [
        textLine("front", BRIDE_INITIAL, [36, 44], 26, 20, bodoni, linen.ink),
        vRule("front", [50, 44], 22, linen.accent),
        textLine("front", GROOM_INITIAL, [64, 44], 26, 20, bodoni, linen.ink),
        namesLine(66, linen, didoneScript),
        dateLine(71.5, linen, didoneScript),
      ],
      spine: "names",
      back: "names",
    },
    {
      palette: "warm",
      pair: classic,
      front: [
        textLine("front", BRIDE_INITIAL, [43, 40], 30, 24, bodoniItalic, warm.ink),
        textLine("front", GROOM_INITIAL, [57, 49], 30, 24, bodoniItalic, warm.accent),
        namesLine(70, warm, classic),
        dateLine(75.5, warm, classic),
      ],
      spine: "names",
      back: "date",
    },
    {
      palette: "sand",
      pair: serifScript,
      front: [
        block("front", box(88, 0, 12, 100), "#B5654A"),
        textLine("front", `${BRIDE_INITIAL}&${GROOM_INITIAL}`, [46, 44], 60, 14, bodoni, sand.ink, { lines: 1 }),
        namesLine(62, sand, serifScript),
        dateLine(67.5, sand, serifScript),
      ],
      spine: "names",
      back: "plain",
    },
    {
      palette: "navy",
      pair: sansItalic,
      front: [
        block("front", box(-10, 10, 120, 4), navy.accent, -16),
        textLine("front", BRIDE_INITIAL, [50, 33], 30, 18, bodoni, navy.ink),
        textLine("front", "&", [50, 48], 16, 6, sansItalic.script, navy.accent),
        textLine("front", GROOM_INITIAL, [50, 63], 30, 18, bodoni, navy.ink),
        namesLine(80, navy, sansItalic),
        dateLine(85.5, navy, sansItalic),
      ],
      spine: "names",
      back: "initials",
    },
  ]);
}

/** A small upright photo high on a plain front. */
export function smallWindow(): readonly CoverTemplate[] {
  const info = { prefix: "a4-cua-so-nho", name: "Cửa sổ nhỏ", styles: ["minimal", "classic"] } as const;
  const front = (p: Palette, pair: TypePair, options: Parameters<typeof photo>[3] = {}): CoverItem[] => [
    photo("front", 0, box(32, 15, 36, 46), { ratio: 1.3, ...options }),
    namesLine(71, p, pair),
    dateLine(76.5, p, pair),
  ];
  const { linen, sage, rose, green } = PALETTES;
  const { serifScript, sansItalic, classic, didoneScript } = TYPE_PAIRS;
  const backOptions = { slot: 1 };
  return family(info, [
    {
      palette: "linen",
      pair: serifScript,
      front: front(linen, serifScript),
      spine: "names",
      back: "plain",
      backOptions,
    },
    {
      palette: "sage",
      pair: sansItalic,
      front: [
        photo("front", 0, box(32, 15, 36, 46), { ratio: 1.3 }),
        textLine("front", NAMES, [50, 71], 70, 3.6, sansItalic.title, sage.ink),
        dateLine(76.5, sage, sansItalic),
      ],
      spine: "names",
      back: "date",
      backOptions,
    },
    {
      palette: "rose",
      pair: classic,
      front: front(rose, classic, { border: 1.2 }),
      spine: "names",
      back: "initials",
      backOptions,
    },
    {
      palette: "green",
      pair: didoneScript,
      front: front(green, didoneScript, { ratio: 1 }),
      spine: "names",
      back: "quote",
      backOptions,
    },
  ]);
}

/** A matted photo, or a keyline inside the front around a photo. */
export function mattedFrame(): readonly CoverTemplate[] {
  const info = { prefix: "a5-khung-vien", name: "Khung viền", styles: ["classic", "minimal"] } as const;
  const front = (p: Palette, pair: TypePair, options: Parameters<typeof photo>[3]): CoverItem[] => [
    photo("front", 0, box(22, 15, 56, 50), options),
    namesLine(74, p, pair),
    dateLine(80, p, pair),
  ];
  const { warm, sand, linen, charcoal } = PALETTES;
  const { classic, serifScript, didoneScript } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "warm",
      pair: classic,
      front: front(warm, classic, { border: 2.4, shadow: true }),
      spine: "names",
      back: "names",
    },
    {
      palette: "sand",
      pair: serifScript,
      front: front(sand, serifScript, { border: 2.8 }),
      spine: "names",
      back: "date",
    },
    {
      palette: "linen",
      pair: didoneScript,
      front: [keyline("front", 9, linen.soft), ...front(linen, didoneScript, {})],
      spine: "names",
      back: "initials",
    },
    {
      palette: "charcoal",
      pair: serifScript,
      front: [keyline("front", 9, charcoal.accent), ...front(charcoal, serifScript, {})],
      spine: "names",
      back: "plain",
    },
  ]);
}

/** Three equal photos in a row, the title in a script just below. */
export function triptych(): readonly CoverTemplate[] {
  const info = { prefix: "a6-bo-ba", name: "Bộ ba ảnh", styles: ["minimal", "multi"] } as const;
  const front = (p: Palette, pair: TypePair, script: string, h: number): CoverItem[] => {
    const titleY = 30 + h + 8;
    return [
      ...[9, 37, 65].map((x, slot) => photo("front", slot, box(x, 30, 26, h))),
      textLine("front", TITLE, [50, titleY], 84, 8, textStyle(script, 400, 1.3), p.ink, { lines: 1 }),
      namesLine(titleY + 9, p, pair, 2.2),
      dateLine(titleY + 14, p, pair),
    ];
  };
  const { warm, linen, sage, brown } = PALETTES;
  const { serifScript, didoneScript, sansItalic, classic } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "warm",
      pair: serifScript,
      front: front(warm, serifScript, SCRIPTS.windSong, 26),
      spine: "names",
      back: "plain",
    },
    {
      palette: "linen",
      pair: didoneScript,
      front: front(linen, didoneScript, SCRIPTS.ephesis, 24),
      spine: "names",
      back: "names",
    },
    {
      palette: "sage",
      pair: sansItalic,
      front: front(sage, sansItalic, SCRIPTS.corinthia, 18),
      spine: "names",
      back: "date",
    },
    {
      palette: "brown",
      pair: classic,
      front: front(brown, classic, SCRIPTS.windSong, 26),
      spine: "names",
      back: "photo",
      backOptions: { slot: 3 },
    },
  ]);
}

/** A dark band across the front holding a row of photos like a strip of film. */
export function filmStrip(): readonly CoverTemplate[] {
  const info = { prefix: "a7-cuon-phim", name: "Cuộn phim", styles: ["modern", "multi"] } as const;
  const front = (p: Palette, pair: TypePair, n: number, band: string): CoverItem[] => [
    block("front", box(0, 29, 100, 17), band),
    ...photoRow("front", 0, n, [4, 31, 92, 13], 1.2),
    textLine("front", TITLE, [50, 60], 84, 6.4, pair.title, p.ink, { lines: 1 }),
    hRule("front", [50, 67.5], 8, p.accent),
    namesLine(72, p, pair, 2.2),
    dateLine(77, p, pair),
  ];
  const { warm, linen, sand, charcoal } = PALETTES;
  const { classic, serifScript, didoneScript, sansItalic } = TYPE_PAIRS;
  return family(info, [
    {
      palette: "warm",
      pair: classic,
      front: front(warm, classic, 4, "#2A2622"),
      spine: "title",
      back: "plain",
      backOptions: { slot: 4 },
    },
    {
      palette: "linen",
      pair: serifScript,
      front: front(linen, serifScript, 5, "#2F2A25"),
      spine: "title",
      back: "names",
      backOptions: { slot: 5 },
    },
    {
      palette: "sand",
      pair: didoneScript,
      front: front(sand, didoneScript, 4, "#F7F4EF"),
      spine: "title",
      back: "date",
      backOptions: { slot: 4 },
    },
    {
      palette: "charcoal",
      pair: sansItalic,
      front: front(charcoal, sansItalic, 5, "#161616"),
      spine: "title",
      back: "initials",
      backOptions: { slot: 5 },
    },
  ]);
}
