// The lettering catalogue as planned from the phrase rules: every piece's id, name, group and source, and the
// composition it is drawn with. Fonts and details are drawn from a stream seeded by the piece's id.
import type { DrawingKey } from "../../src/typos/edit-fonts";
import {
  COLLECTED_SOURCE,
  MAKER_PREFIX,
  MAKER_SOURCE,
  PRODUCT_EN_GROUP,
  PRODUCT_PREFIX,
  PRODUCT_THEME_GROUPS,
  SHIPPED_GROUPS,
  type TypoSource,
} from "../../src/typos/typo-groups";
import { seededRandom, seedOf } from "../noise";
import type { Composition, LineSpec, PieceSpec } from "./compose";
import { drawingFont } from "./drawing-fonts";
import { phrasesFor, phraseText, type Phrase } from "./phrase-rules";
import { PRODUCT_EN_FIXED, PRODUCT_EN_RULES, SHIPPED_RULES, THEME_RULES } from "./word-lists";

export interface PlannedPiece {
  readonly id: string;
  readonly name: string;
  readonly group: string;
  readonly source: TypoSource;
  readonly tint: boolean;
  readonly spec: PieceSpec;
  /** The product's own pieces outside the built-ins ship line data. */
  readonly lineData: "en" | "chu-de" | undefined;
}

const SCRIPT: readonly DrawingKey[] = ["WS", "EPH", "COR", "MSD", "PFI", "INSI", "BODI", "CRI"];
const CAPS: readonly DrawingKey[] = ["MON", "MONL", "JOS", "BODS", "ITA", "INS", "BOD"];
const BIG: readonly DrawingKey[] = ["ANT", "BOD", "BODS", "INS", "ITA", "MON", "JOS"];
const UPRIGHT: readonly DrawingKey[] = ["ANT", "MON", "BODS", "JOS"];

/** The first key of the pool, from a drawn starting place, whose font has every letter of `text`. */
function pick(pool: readonly DrawingKey[], random: () => number, text: string): DrawingKey {
  const start = Math.floor(random() * pool.length);
  for (let i = 0; i < pool.length; i++) {
    const key = pool[(start + i) % pool.length]!;
    if (drawingFont(key).covers(text)) return key;
  }
  throw new Error(`no drawing font of ${pool.join(", ")} has every letter of "${text}"`);
}

const upper = (text: string) => text.toLocaleUpperCase("vi");

function line(pool: readonly DrawingKey[], random: () => number, text: string, size: number, tracking = 0): LineSpec {
  const key = pick(pool, random, text);
  return { text, key, size, tracking: key === "ANT" ? Math.min(tracking, 0.08) : tracking };
}

export function compositionOf(phrase: Phrase, seed: string): Composition {
  const random = seededRandom(seedOf(seed));
  const [first = "", second = "", third = ""] = phrase.parts;
  switch (phrase.rule) {
    case "single":
      return { rule: "single", line: line(SCRIPT, random, first, 100) };
    case "scriptCaps":
      return {
        rule: "scriptCaps",
        script: line(SCRIPT, random, first, 100),
        caps: line(CAPS, random, upper(second), 24, 0.3),
      };
    case "stacked": {
      const big = pick(BIG, random, upper(first + third));
      const bigLine = (text: string): LineSpec => ({
        text: upper(text),
        key: big,
        size: 56,
        tracking: big === "ANT" ? 0.04 : 0.06,
      });
      const middle = second === "&" ? line(SCRIPT, random, second, 40) : line(CAPS, random, upper(second), 18, 0.4);
      return { rule: "stacked", lines: [bigLine(first), middle, bigLine(third)], barred: 1 };
    }
    case "vertical":
      return {
        rule: "vertical",
        vertical: line(UPRIGHT, random, upper(first), 60, 0.12),
        lines: [line(SCRIPT, random, second, 60), line(CAPS, random, upper(third), 20, 0.3)],
      };
    default: {
      const never: never = phrase.rule;
      throw new Error(`unknown rule ${String(never)}`);
    }
  }
}

/** Lower-case ASCII words joined by hyphens. */
export function slug(text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/đ/gi, "d")
    .replace(/['’]/g, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-|-$/g, "");
}

/** Ratios of the Vietnamese built-ins and of their English twins, by twin number. */
const TWIN_RATIOS: ReadonlyMap<number, { twin: number; builtIn: number }> = new Map([
  [1, { twin: 0.29, builtIn: 0.29 }],
  [6, { twin: 0.245, builtIn: 0.231 }],
  [31, { twin: 0.284, builtIn: 0.284 }],
  [36, { twin: 0.345, builtIn: 0.345 }],
  [61, { twin: 0.288, builtIn: 0.288 }],
]);

/**
 * Every other English piece keeps its ratio out of the band around a built-in that reaches as far as the twin,
 * so each built-in's nearest English piece is its twin.
 */
export function clearOfTwins(ratio: number): number {
  let r = ratio;
  for (let moved = true; moved;) {
    moved = false;
    for (const { twin, builtIn } of TWIN_RATIOS.values()) {
      const reach = Math.abs(twin - builtIn);
      if (Math.abs(r - builtIn) <= reach + 1e-9) {
        r = Math.round((builtIn + reach + 0.001) * 1000) / 1000;
        moved = true;
      }
    }
  }
  return r;
}

export const BUILT_IN_SPECS: readonly { id: string; spec: PieceSpec }[] = [
  { id: "ty_mai_ben_nhau", spec: { composition: single("Mãi bên nhau", "COR"), ratio: 0.231 } },
  { id: "ty_tron_doi", spec: { composition: single("Trọn đời", "EPH"), ratio: 0.345 } },
  {
    id: "ty_khoanh_khac",
    spec: { composition: scriptCaps("Khoảnh khắc", "COR", "CỦA CHÚNG MÌNH", "MON"), ratio: 0.288 },
  },
  { id: "ty_hanh_phuc", spec: { composition: single("Hạnh phúc", "WS"), ratio: 0.284 } },
  { id: "ty_luu_lai", spec: { composition: scriptCaps("Lưu lại", "EPH", "NGÀY HÔM NAY", "JOS"), ratio: 0.29 } },
  { id: "ty_our_day", spec: { composition: single("Our wedding day", "PFI"), ratio: 0.192 } },
];

function single(text: string, key: DrawingKey): Composition {
  return { rule: "single", line: { text, key, size: 100, tracking: 0 } };
}

function scriptCaps(script: string, scriptKey: DrawingKey, caps: string, capsKey: DrawingKey): Composition {
  return {
    rule: "scriptCaps",
    script: { text: script, key: scriptKey, size: 100, tracking: 0 },
    caps: { text: caps, key: capsKey, size: 24, tracking: 0.3 },
  };
}

const pad = (n: number, digits: number) => String(n).padStart(digits, "0");

function productPieces(): PlannedPiece[] {
  const fixed = [...PRODUCT_EN_FIXED.values()];
  const phrases = phrasesFor(PRODUCT_EN_GROUP.key, PRODUCT_EN_GROUP.count, PRODUCT_EN_RULES, fixed);
  // The fixed phrases come first from the rules; move each to its number.
  const rest = phrases.slice(fixed.length);
  const ordered: Phrase[] = [];
  for (let n = 1; n <= PRODUCT_EN_GROUP.count; n++) ordered.push(PRODUCT_EN_FIXED.get(n) ?? rest.shift()!);
  const pieces = ordered.map((phrase, i): PlannedPiece => {
    const n = i + 1;
    const name = phraseText(phrase);
    const id = `${PRODUCT_PREFIX}-en-${pad(n, 2)}-${slug(name)}`;
    const ratio = TWIN_RATIOS.get(n)?.twin;
    return {
      id,
      name,
      group: PRODUCT_EN_GROUP.key,
      source: "quilmora",
      tint: true,
      spec: { composition: compositionOf(phrase, id), ...(ratio === undefined ? {} : { ratio }) },
      lineData: "en",
    };
  });
  for (const group of PRODUCT_THEME_GROUPS) {
    phrasesFor(group.key, group.count, THEME_RULES[group.code as keyof typeof THEME_RULES]).forEach((phrase, i) => {
      const name = phraseText(phrase);
      const id = `${PRODUCT_PREFIX}-${group.code}-${pad(i + 1, 3)}-${slug(name)}`;
      pieces.push({
        id,
        name,
        group: group.key,
        source: "quilmora",
        tint: true,
        spec: { composition: compositionOf(phrase, id) },
        lineData: "chu-de",
      });
    });
  }
  return pieces;
}

/** Multi-colour pieces of each shipped group: 266 of the 1,125. */
const MULTI_COLOUR: Readonly<Record<string, number>> = {
  cuoi: 20,
  "ten-bai-hat": 12,
  "tinh-cam": 40,
  "co-trang": 25,
  "cuoi-tieng-anh": 24,
  "le-tet": 30,
  "tieng-anh": 115,
};

/** Collection words of the ids, and whether a collected id puts "typo" before its word. */
const COLLECTION: Readonly<Record<string, { word: string; typoFirst: boolean }>> = {
  cuoi: { word: "hong", typoFirst: false },
  "ten-bai-hat": { word: "nhac", typoFirst: false },
  "tinh-cam": { word: "thuong", typoFirst: true },
  "co-trang": { word: "phong", typoFirst: false },
  "cuoi-tieng-anh": { word: "wedding", typoFirst: true },
  "le-tet": { word: "xuan", typoFirst: false },
  "tieng-anh": { word: "quote", typoFirst: true },
};

function shippedPieces(): PlannedPiece[] {
  const pieces: PlannedPiece[] = [];
  for (const group of SHIPPED_GROUPS) {
    const phrases = phrasesFor(group.key, group.count, SHIPPED_RULES[group.key] ?? []);
    const { word, typoFirst } = COLLECTION[group.key]!;
    const random = seededRandom(seedOf(`${group.key}/colours`));
    const order = phrases.map((_, i) => ({ i, r: random() })).sort((a, b) => a.r - b.r);
    const multi = new Set(order.slice(0, MULTI_COLOUR[group.key] ?? 0).map((o) => o.i));
    phrases.forEach((phrase, i) => {
      const maker = i < group.maker;
      const k = maker ? i : i - group.maker;
      const id = maker
        ? `${MAKER_PREFIX}-${group.key}-${word}-${pad(Math.floor(k / 3) + 1, 2)}-${(k % 3) + 1}`
        : `st-${group.key}-${typoFirst ? `typo-${word}` : `${word}-typo`}-${pad(k + 1, 4)}`;
      pieces.push({
        id,
        name: `${group.label} ${i + 1}`,
        group: group.key,
        source: maker ? MAKER_SOURCE : COLLECTED_SOURCE,
        tint: !multi.has(i),
        spec: { composition: compositionOf(phrase, id), flourish: multi.has(i) },
        lineData: undefined,
      });
    });
  }
  return pieces;
}

/** Every piece after the built-ins, in catalogue order. */
export function plannedPieces(): PlannedPiece[] {
  return [...productPieces(), ...shippedPieces()];
}
