import {
  BLEED_PRESET_MM,
  PAGE_CM_MAX,
  PAGE_CM_MIN,
  type BleedPresetId,
  type LastAlbumSpec,
} from "@quilmora/application";
import { mmToPx, sheetSizeMm, SIZE_PRESETS, type AlbumShape, type Binding } from "@quilmora/domain";
import type { Lang } from "@quilmora/i18n";

/** The shape chooser's order. */
export const SHAPES: readonly AlbumShape[] = ["portrait", "square", "landscape"];
export const BLEED_PRESETS: readonly BleedPresetId[] = ["std", "wide", "none"];

export interface AlbumChoice {
  readonly shape: AlbumShape;
  readonly widthCm: number;
  readonly heightCm: number;
  readonly binding: Binding;
  readonly preset: BleedPresetId;
}

/** Each shape starts on its third size. */
export function shapeSize(shape: AlbumShape): { readonly widthCm: number; readonly heightCm: number } {
  const { widthCm, heightCm } = SIZE_PRESETS[shape][2]!;
  return { widthCm, heightCm };
}

export function startChoice(last: LastAlbumSpec | null): AlbumChoice {
  if (last) return { shape: last.ratio, widthCm: last.w, heightCm: last.h, binding: last.binding, preset: last.preset };
  return { shape: "portrait", ...shapeSize("portrait"), binding: "flat", preset: "std" };
}

const holdCm = (cm: number) => Math.min(PAGE_CM_MAX, Math.max(PAGE_CM_MIN, cm));

/**
 * A typed size. A comma is a decimal separator, as Vietnamese writes it ("7,5" is 7.5 cm; no size here has a
 * thousands group). Anything that is not a number counts as 0, and every value is held to 5 to 80 cm.
 */
export function readCm(text: string): number {
  const value = Number(text.replace(",", "."));
  return holdCm(Number.isFinite(value) ? value : 0);
}

/** The arrow keys step the size field by whole centimetres within 10 to 60, as a number field's spin buttons would. */
export const STEP_CM_MIN = 10;
export const STEP_CM_MAX = 60;

export function stepCm(cm: number, direction: 1 | -1): number {
  const next = direction === 1 ? Math.floor(cm) + 1 : Math.ceil(cm) - 1;
  return Math.min(STEP_CM_MAX, Math.max(STEP_CM_MIN, next));
}

export function rememberedChoice(choice: AlbumChoice): LastAlbumSpec {
  return { ratio: choice.shape, w: choice.widthCm, h: choice.heightCm, binding: choice.binding, preset: choice.preset };
}

export interface SheetSummary {
  readonly bleedMm: number;
  /** "40,6 × 30,6 cm" in Vietnamese, "40.6 × 30.6 cm" in English. */
  readonly sheetCm: string;
  readonly pixels: string;
}

const numberForm = (lang: Lang) => (lang === "en" ? "en-US" : "vi-VN");

/** The print sheet the choice gives, with its size at 300 DPI. */
export function sheetSummary(choice: AlbumChoice, lang: Lang): SheetSummary {
  const bleedMm = BLEED_PRESET_MM[choice.preset];
  const sheet = sheetSizeMm(
    { pageWidthMm: choice.widthCm * 10, pageHeightMm: choice.heightCm * 10, binding: choice.binding, bleedMm },
    true,
  );
  const cm = new Intl.NumberFormat(numberForm(lang), { maximumFractionDigits: 1 });
  const px = new Intl.NumberFormat(numberForm(lang));
  return {
    bleedMm,
    sheetCm: `${cm.format(sheet.width / 10)} × ${cm.format(sheet.height / 10)} cm`,
    pixels: `${px.format(mmToPx(sheet.width, 300))} × ${px.format(mmToPx(sheet.height, 300))} px`,
  };
}
