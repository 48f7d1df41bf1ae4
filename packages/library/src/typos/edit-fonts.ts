import type { EditFont } from "@quilmora/domain";

const font = (family: string, weight: number, italic: boolean, same: boolean): EditFont =>
  Object.freeze({ family, weight, italic, same });

/**
 * The editable font of each drawing font's short key. The drawing fonts lack Vietnamese letters, so a converted
 * line is set in a library font that has them; `same` marks the keys drawn in that very font.
 */
export const EDIT_FONTS = Object.freeze({
  WS: font("WindSong", 500, false, true),
  MSD: font("Corinthia", 400, false, false),
  EPH: font("Ephesis", 400, false, true),
  COR: font("Corinthia", 400, false, true),
  BOD: font("Libre Bodoni", 400, false, false),
  BODI: font("Libre Bodoni", 400, true, false),
  BODS: font("Libre Bodoni", 500, false, false),
  INS: font("Playfair Display", 400, false, false),
  INSI: font("Playfair Display", 400, true, false),
  ITA: font("Cormorant Garamond", 500, false, false),
  PFI: font("Playfair Display", 400, true, true),
  CRI: font("Cormorant Garamond", 400, true, false),
  JOS: font("Josefin Sans", 300, false, true),
  ANT: font("Anton", 400, false, true),
  MON: font("Montserrat", 500, false, true),
  MONL: font("Montserrat", 300, false, true),
} satisfies Record<string, EditFont>);

export type DrawingKey = keyof typeof EDIT_FONTS;
