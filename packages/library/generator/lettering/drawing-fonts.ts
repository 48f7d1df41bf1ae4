// The drawing fonts behind the editable-font keys, read from the @fontsource packages with fontkit. Each package
// splits a face into subset files (latin, latin-ext, vietnamese); a line is set in runs, each in the first subset
// that has all of its letters, so kerning, ligatures and contextual forms apply within every run.
import { readFileSync, existsSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import * as fontkit from "fontkit";
import type { DrawingKey } from "../../src/typos/edit-fonts";

const require = createRequire(import.meta.url);

interface FaceSpec {
  readonly pkg: string;
  readonly weight: number;
  readonly italic: boolean;
}

const face = (pkg: string, weight = 400, italic = false): FaceSpec => ({ pkg, weight, italic });

export const DRAWING_FACES: Readonly<Record<DrawingKey, FaceSpec>> = {
  WS: face("windsong", 500),
  MSD: face("ms-madi"),
  EPH: face("ephesis"),
  COR: face("corinthia"),
  BOD: face("bodoni-moda"),
  BODI: face("bodoni-moda", 400, true),
  BODS: face("bodoni-moda", 500),
  INS: face("instrument-serif"),
  INSI: face("instrument-serif", 400, true),
  ITA: face("italiana"),
  PFI: face("playfair-display", 400, true),
  CRI: face("crimson-pro", 400, true),
  JOS: face("josefin-sans", 300),
  ANT: face("anton"),
  MON: face("montserrat", 500),
  MONL: face("montserrat", 300),
};

const SUBSETS = ["latin", "latin-ext", "vietnamese"] as const;

/** The subset files of a key's face, in fallback order. */
export function faceFiles(key: DrawingKey): string[] {
  const spec = DRAWING_FACES[key];
  const folder = join(dirname(require.resolve(`@fontsource/${spec.pkg}/package.json`)), "files");
  const style = spec.italic ? "italic" : "normal";
  return SUBSETS.map((subset) => join(folder, `${spec.pkg}-${subset}-${spec.weight}-${style}.woff`)).filter((file) =>
    existsSync(file),
  );
}

/** One glyph as placed on a line: its outline commands in font units, y upwards, and its pen position. */
export interface PlacedGlyph {
  readonly font: fontkit.Font;
  readonly glyph: fontkit.Glyph;
  readonly x: number;
  readonly y: number;
}

export interface SetLine {
  readonly glyphs: readonly PlacedGlyph[];
  readonly unitsPerEm: number;
  /** Pen advance of the whole line, letter spacing included (none after the last letter). */
  readonly advance: number;
  /** Ink box in font units, y upwards. */
  readonly ink: { readonly minX: number; readonly maxX: number; readonly minY: number; readonly maxY: number };
}

export class DrawingFont {
  private readonly subsets: fontkit.Font[];
  /** The subset files, in the order of `subsets`. */
  readonly files: readonly string[];

  constructor(readonly key: DrawingKey) {
    this.files = faceFiles(key);
    this.subsets = this.files.map((file) => fontkit.create(readFileSync(file)) as fontkit.Font);
    if (this.subsets.length === 0) throw new Error(`no font files for ${key}`);
  }

  get unitsPerEm(): number {
    return this.subsets[0]!.unitsPerEm;
  }

  covers(text: string): boolean {
    return [...text].every(
      (c) => /\s/.test(c) || this.subsets.some((font) => font.hasGlyphForCodePoint(c.codePointAt(0)!)),
    );
  }

  /** Sets `text` with `tracking` em of extra space between letters. Throws on a letter no subset has. */
  set(text: string, tracking = 0): SetLine {
    const runs = this.runs(text.normalize("NFC"));
    const spacing = tracking * this.unitsPerEm;
    const glyphs: PlacedGlyph[] = [];
    let pen = 0;
    for (const { font, text: part } of runs) {
      const run = font.layout(part);
      run.glyphs.forEach((glyph, i) => {
        const position = run.positions[i]!;
        if (glyphs.length > 0 && glyph.advanceWidth > 0) pen += spacing;
        glyphs.push({ font, glyph, x: pen + position.xOffset, y: position.yOffset });
        pen += position.xAdvance;
      });
    }
    let minX = Infinity;
    let maxX = -Infinity;
    let minY = Infinity;
    let maxY = -Infinity;
    for (const { glyph, x, y } of glyphs) {
      if (glyph.path.commands.length === 0) continue;
      const box = glyph.path.bbox;
      minX = Math.min(minX, x + box.minX);
      maxX = Math.max(maxX, x + box.maxX);
      minY = Math.min(minY, y + box.minY);
      maxY = Math.max(maxY, y + box.maxY);
    }
    if (!Number.isFinite(minX)) throw new Error(`"${text}" draws no ink in ${this.key}`);
    return { glyphs, unitsPerEm: this.unitsPerEm, advance: pen, ink: { minX, maxX, minY, maxY } };
  }

  /** The text cut into runs, each set in one subset file. */
  runs(text: string): { font: fontkit.Font; file: string; text: string }[] {
    const runs: { font: fontkit.Font; file: string; text: string }[] = [];
    for (const char of text) {
      const code = char.codePointAt(0)!;
      const last = runs.at(-1);
      // Spaces stay with the run they are in, so a word is never split for them.
      if (last && (/\s/.test(char) || last.font.hasGlyphForCodePoint(code))) {
        last.text += char;
        continue;
      }
      const index = this.subsets.findIndex((f) => f.hasGlyphForCodePoint(code));
      if (index < 0) throw new Error(`${this.key} has no letter ${char} (U+${code.toString(16).toUpperCase()})`);
      runs.push({ font: this.subsets[index]!, file: this.files[index]!, text: char });
    }
    return runs;
  }
}

const loaded = new Map<DrawingKey, DrawingFont>();

export function drawingFont(key: DrawingKey): DrawingFont {
  let font = loaded.get(key);
  if (!font) loaded.set(key, (font = new DrawingFont(key)));
  return font;
}
