import { designById } from "../monograms/monograms";
import { FONT_PAIRS, TEXT_PRESETS } from "./font-pairs";

/** Names and dates of the library's samples: a text block holding one deserves a second look before printing. */
export const SAMPLE_NAMES_AND_DATES: readonly string[] = Object.freeze([
  "An & Minh",
  "Minh & An",
  "Minh + An",
  "Bé Na",
  "20 . 10 . 2026",
  "20.10.2026",
  "20 tháng 10, 2026",
  "October 20, 2026",
]);

/** The texts of every preset, then every line of every pair, without repeats. */
export function sampleSentences(): string[] {
  const texts = [
    ...TEXT_PRESETS.map((preset) => preset.text),
    ...FONT_PAIRS.flatMap((pair) => pair.lines.map((line) => line.text)),
  ];
  return [...new Set(texts)];
}

const PERSONAL_KEYS: ReadonlySet<string> = new Set(["i1", "i2", "n1", "n2", "names", "date"]);

/** A monogram's personal fields (initials, names, date) with their defaults; decorative lines are left out. */
export function samplePersonalFields(designId: string): { key: string; value: string }[] {
  const design = designById(designId);
  if (!design) return [];
  return design.fields.filter((entry) => PERSONAL_KEYS.has(entry.key)).map(({ key, value }) => ({ key, value }));
}
