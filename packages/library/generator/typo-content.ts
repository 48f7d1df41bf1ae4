// Everything the lettering step makes: the SVG of every piece and line ornament, and the catalogue and line-data
// files the library ships (committed under src/typos, since the page's code imports them).
import type { TypoLines } from "@quilmora/domain";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { BUILT_IN_GROUP, PRODUCT_EN_GROUP, PRODUCT_THEME_GROUPS, SHIPPED_GROUPS } from "../src/typos/typo-groups";
import { BUILT_IN_SPECS, clearOfTwins, plannedPieces } from "./lettering/catalogue";
import { composePiece, type Piece } from "./lettering/compose";
import { lineOrnaments } from "./line-ornaments";

const TYPOS_DIR = fileURLToPath(new URL("../src/typos/", import.meta.url));

/** The committed data files, by name, as written. */
export type TypoDataFiles = Record<string, string>;

export interface TypoContent {
  /** SVG text by URL. */
  readonly files: ReadonlyMap<string, string>;
  readonly data: TypoDataFiles;
  /** Line data of every piece that has it, for checks. */
  readonly lines: ReadonlyMap<string, TypoLines>;
}

export const typoDataPath = (name: string) => join(TYPOS_DIR, name);

/** One entry a line: small, and a changed piece is a one-line diff. */
const jsonList = (list: readonly unknown[]) => `[\n${list.map((entry) => JSON.stringify(entry)).join(",\n")}\n]\n`;
const jsonRecords = (records: Record<string, unknown>) =>
  `{\n${Object.entries(records)
    .map(([id, value]) => `${JSON.stringify(id)}:${JSON.stringify(value)}`)
    .join(",\n")}\n}\n`;

export function buildTypoContent(): TypoContent {
  const files = new Map<string, string>();
  const lines = new Map<string, TypoLines>();
  for (const { id, spec } of BUILT_IN_SPECS) files.set(`${BUILT_IN_GROUP.folder}${id}.svg`, composePiece(spec).svg);

  const folders = new Map([PRODUCT_EN_GROUP, ...PRODUCT_THEME_GROUPS, ...SHIPPED_GROUPS].map((g) => [g.key, g.folder]));
  const productEn: { id: string; name: string; ratio: number }[] = [];
  const productThemes: { id: string; name: string; ratio: number; group: string }[] = [];
  const shipped: { id: string; name: string; ratio: number; group: string; source: string; tint: boolean }[] = [];
  const linesEn: Record<string, TypoLines> = {};
  const linesThemes: Record<string, TypoLines> = {};

  for (const piece of plannedPieces()) {
    let drawn: Piece = composePiece(piece.spec);
    if (piece.group === PRODUCT_EN_GROUP.key && piece.spec.ratio === undefined) {
      const clear = clearOfTwins(drawn.ratio);
      if (clear !== drawn.ratio) drawn = composePiece({ ...piece.spec, ratio: clear });
    }
    files.set(`${folders.get(piece.group)}${piece.id}.svg`, drawn.svg);
    const { id, name, group, source, tint } = piece;
    const { ratio } = drawn;
    if (piece.lineData === "en") {
      productEn.push({ id, name, ratio });
      linesEn[id] = drawn.lines;
    } else if (piece.lineData === "chu-de") {
      productThemes.push({ id, name, ratio, group });
      linesThemes[id] = drawn.lines;
    } else {
      shipped.push({ id, name, ratio, group, source, tint });
    }
    if (piece.lineData) lines.set(id, drawn.lines);
  }

  const ornaments = lineOrnaments();
  for (const { entry, svg } of ornaments) files.set(entry.url, svg);

  return {
    files,
    lines,
    data: {
      "typos.json": jsonList(shipped),
      "typos-quilmora-en.json": jsonList(productEn),
      "typos-quilmora-chu-de.json": jsonList(productThemes),
      "ornaments-line.json": jsonList(ornaments.map((o) => o.entry)),
      "typo-lines-en.json": jsonRecords(linesEn),
      "typo-lines-chu-de.json": jsonRecords(linesThemes),
    },
  };
}
