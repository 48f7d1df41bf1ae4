// Web fonts of the library: one style sheet per family, loaded once (again only after it failed, so that a
// connection lost for a moment does not refuse every later print); every weight and style waited for before
// canvas drawing (canvases do not wait for fonts by themselves) and checked afterwards, so that print never
// falls back to another font unnoticed.
import { AppError } from "@quilmora/application";
import { designById, CORE_FONT_FAMILIES, fontFace, googleFontCssUrlFor, isLibraryFont } from "@quilmora/library";
import type { Spread } from "@quilmora/domain";
import { measureLine, type FontSpec } from "./draw-text";
import type { Ctx } from "./types";

/** Vietnamese letters with diacritics: loading with them pulls in every subset a Vietnamese text needs. */
export const FONT_SAMPLE = "Aăâđêôơư ÀÁẢÃẠ";
/** Offline work falls back to system fonts after this rather than hang drawing. */
export const FONT_CSS_TIMEOUT_MS = 8_000;

/** A family's style sheet in the page; one that fails is taken out, so that the next need asks for it again. */
interface Sheet {
  readonly link: HTMLLinkElement | null;
  /** Neither loaded nor failed yet. */
  loading: boolean;
  readonly settled: Promise<void>;
}

const sheets = new Map<string, Sheet>();
const families = new Map<string, Promise<void>>();

/** The sheet goes with what was waited for through it: the next need of the family starts over. */
function forgetSheet(family: string, sheet: Sheet): void {
  if (sheets.get(family) !== sheet) return;
  sheets.delete(family);
  families.delete(family);
  sheet.link?.remove();
}

function sheetOf(family: string): Sheet {
  let sheet = sheets.get(family);
  if (sheet) return sheet;
  const href = googleFontCssUrlFor(family);
  if (!href) {
    sheet = { link: null, loading: false, settled: Promise.resolve() };
  } else {
    const link = document.createElement("link");
    link.rel = "stylesheet";
    link.href = href;
    link.dataset.qmrFont = family;
    const added: Sheet = {
      link,
      loading: true,
      settled: new Promise<void>((resolve) => {
        link.onload = () => {
          added.loading = false;
          resolve();
        };
        link.onerror = () => {
          added.loading = false;
          forgetSheet(family, added);
          resolve();
        };
      }),
    };
    document.head.append(link);
    sheet = added;
  }
  sheets.set(family, sheet);
  return sheet;
}

/**
 * Adds the family's style sheet once; families outside the library (installed fonts) need none. A sheet that
 * failed is asked for again on the next call, and no wait lasts longer than FONT_CSS_TIMEOUT_MS.
 */
export function loadFontCss(family: string): Promise<void> {
  const { settled } = sheetOf(family);
  return new Promise<void>((resolve) => {
    const timer = setTimeout(resolve, FONT_CSS_TIMEOUT_MS);
    void settled.then(() => {
      clearTimeout(timer);
      resolve();
    });
  });
}

function descriptors(family: string, px: number): string[] {
  const face = fontFace(family);
  const weights = face?.weights ?? [400];
  return weights.flatMap((weight) => {
    const plain = `${weight} ${px}px "${family}"`;
    return face?.italic ? [plain, `italic ${plain}`] : [plain];
  });
}

const hasLoadedFace = (family: string) =>
  [...(document.fonts as unknown as Iterable<FontFace>)].some(
    (face) => face.status === "loaded" && unquote(face.family) === family,
  );

function waitForFamily(family: string): Promise<void> {
  let waiting = families.get(family);
  if (!waiting) {
    const sheet = sheetOf(family);
    waiting = loadFontCss(family).then(async () => {
      await Promise.all(descriptors(family, 32).map((font) => document.fonts.load(font, FONT_SAMPLE).catch(() => [])));
      if (!sheet.link || hasLoadedFace(family)) return;
      // Faces whose files failed never load again from the same sheet, so it goes; a sheet still on its way
      // stays, and only the wait is done again next time.
      if (sheet.loading) families.delete(family);
      else forgetSheet(family, sheet);
    });
    families.set(family, waiting);
  }
  return waiting;
}

/** Loads the given families, or the library's core set. */
export async function ensureFonts(list: readonly string[] = CORE_FONT_FAMILIES): Promise<void> {
  await Promise.all(list.map(waitForFamily));
}

export interface FontUse {
  readonly family: string;
  readonly weight: number;
  readonly italic: boolean;
}

/** The library faces (family, weight, style) that the spreads' texts and monograms draw with. */
export function fontUsesOf(spreads: readonly Spread[]): FontUse[] {
  const uses = new Map<string, FontUse>();
  const add = (family: string, weight: number, italic: boolean) => {
    if (isLibraryFont(family)) uses.set(`${family}|${weight}|${italic}`, { family, weight, italic });
  };
  for (const spread of spreads) {
    for (const pane of spread.panes) {
      for (const el of pane.elements) {
        if (el.type === "text") add(el.font, el.weight, el.italic);
        if (el.type !== "design") continue;
        for (const part of designById(el.designId)?.parts ?? []) {
          if (part.kind === "text" || part.kind === "arc") add(part.font, part.weight ?? 400, part.italic === true);
        }
      }
    }
  }
  return [...uses.values()];
}

const fontOf = ({ family, weight, italic }: FontUse) => `${italic ? "italic " : ""}${weight} 32px "${family}"`;

const unquote = (family: string) => family.replace(/^["']|["']$/g, "");

function weightCovers(range: string, weight: number): boolean {
  const [low = NaN, high = low] = range
    .split(/\s+/)
    .map((part) => (part === "normal" ? 400 : part === "bold" ? 700 : Number(part)));
  return weight >= low && weight <= high;
}

/**
 * The faces that cannot be drawn: `check` alone passes for a family that has no faces at all (it then means
 * "nothing to load"), so a loaded face of the family, style and weight must also exist.
 */
export function missingFonts(uses: readonly FontUse[]): string[] {
  const loaded = [...(document.fonts as unknown as Iterable<FontFace>)].filter((face) => face.status === "loaded");
  return uses
    .filter((use) => {
      const { family, weight, italic } = use;
      const font = fontOf(use);
      const hasFace = loaded.some(
        (face) =>
          unquote(face.family) === family && (face.style === "italic") === italic && weightCovers(face.weight, weight),
      );
      return !hasFace || !document.fonts.check(font, FONT_SAMPLE);
    })
    .map(({ family, weight, italic }) => `${family} ${weight}${italic ? " italic" : ""}`);
}

/** Loads the spreads' fonts and refuses (QMR-405, naming them) when any face is still missing. */
export async function requireFonts(spreads: readonly Spread[]): Promise<void> {
  const uses = fontUsesOf(spreads);
  await ensureFonts([...new Set(uses.map((use) => use.family))]);
  // A style sheet parsed again after its family was waited for (the page's own style sheets arriving later can
  // cause it) brings fresh faces that have not loaded, and a canvas would draw those with a fallback: the faces in
  // use are loaded once more right before the check, which costs nothing when they already are.
  await Promise.all(uses.map((use) => document.fonts.load(fontOf(use), FONT_SAMPLE).catch(() => [])));
  const missing = missingFonts(uses);
  if (missing.length > 0) throw new AppError("QMR-405", `thiếu phông chữ: ${missing.join(", ")}`);
}

let measuring: Ctx | null | undefined;

/** Width, ascent and descent of a line at 100 px, exactly as the renderer draws it. */
export function measureTextLine(text: string, font: FontSpec, spacingEm: number) {
  if (measuring === undefined) {
    measuring = typeof document === "undefined" ? null : document.createElement("canvas").getContext("2d");
  }
  if (!measuring) return { width: Array.from(text).length * 55, ascent: 80, descent: 20 };
  const { width, ascent, descent } = measureLine(measuring, text, font, spacingEm, 100);
  return { width, ascent, descent };
}
