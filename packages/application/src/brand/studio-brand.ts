// The studio's brand as the export page uses it: read leniently from this machine's store (damaged settings fall
// back to the defaults, so the page never breaks), and the watermark each kind of small image gets.
import {
  BRAND_FONTS,
  BRAND_POSITIONS,
  BRAND_SOURCES,
  BRAND_STYLES,
  BRAND_TEXT_COLORS,
  BRAND_LIMITS,
  clampBrandOptions,
  DEFAULT_BRAND_OPTIONS,
  effectiveBrandSource,
  type BrandSource,
  type BrandTarget,
  type StudioBrandOptions,
} from "@quilmora/domain";
import { z } from "zod";
import type { FileData } from "../ports/file-data";
import type { StudioBrandStore } from "../ports/studio-brand-store";

/** The reduced logo: PNG (JPEG for JPEG logos), long side at most 1024 px. */
export interface BrandLogo {
  readonly data: FileData;
  readonly width: number;
  readonly height: number;
  /** The file's name, at most 200 characters. */
  readonly name: string;
}

export interface StudioBrandSettings {
  readonly options: StudioBrandOptions;
  readonly useForReview: boolean;
  readonly useForSocial: boolean;
}

export interface StudioBrand {
  readonly settings: StudioBrandSettings;
  readonly logo: BrandLogo | null;
}

/** What a painter draws: the options, the source actually drawn, and the logo when that is the source. */
export interface WatermarkSpec {
  readonly options: StudioBrandOptions;
  readonly source: BrandSource;
  readonly logo: BrandLogo | null;
}

/** Stored text may be older or longer than today's limit; it is cut when clamped. */
const STORED_TEXT_MAX = 500;

/** Each field on its own: one damaged value does not throw away the others. */
const lenient = <T extends z.ZodType>(schema: T) => schema.optional().catch(undefined);

const storedOptionsSchema = z
  .object({
    source: lenient(z.enum(BRAND_SOURCES)),
    text: lenient(z.string().max(STORED_TEXT_MAX)),
    font: lenient(z.enum(BRAND_FONTS)),
    textColor: lenient(z.enum(BRAND_TEXT_COLORS)),
    style: lenient(z.enum(BRAND_STYLES)),
    position: lenient(z.enum(BRAND_POSITIONS)),
    sizePct: lenient(z.number()),
    opacityPct: lenient(z.number()),
    marginPct: lenient(z.number()),
  })
  .catch({});

const storedSettingsSchema = z
  .object({
    options: storedOptionsSchema.optional().catch(undefined),
    useForReview: lenient(z.boolean()),
    useForSocial: lenient(z.boolean()),
  })
  .catch({});

const withoutUndefined = <T extends object>(value: T): Partial<T> =>
  Object.fromEntries(Object.entries(value).filter(([, field]) => field !== undefined)) as Partial<T>;

/**
 * The owner's brand: the defaults with the profile's studio name as text, overlaid by what was stored and is
 * valid, then clamped. A failed read counts as nothing stored; a stored logo without a size is ignored.
 */
export async function loadStudioBrand(
  store: StudioBrandStore,
  ownerId: string,
  fallbackText = "",
): Promise<StudioBrand> {
  const row = await store.read(ownerId).catch(() => null);
  const stored = storedSettingsSchema.parse(row?.settings ?? {});
  const text = [...fallbackText].slice(0, BRAND_LIMITS.textMax).join("");
  const options = clampBrandOptions({
    ...DEFAULT_BRAND_OPTIONS,
    text,
    ...withoutUndefined(stored.options ?? {}),
  });
  const storedLogo = row?.logo;
  const logo =
    storedLogo &&
    storedLogo.width > 0 &&
    storedLogo.height > 0 &&
    Number.isFinite(storedLogo.width) &&
    Number.isFinite(storedLogo.height)
      ? { data: storedLogo.blob, width: storedLogo.width, height: storedLogo.height, name: storedLogo.name }
      : null;
  return {
    settings: {
      options,
      useForReview: stored.useForReview ?? false,
      useForSocial: stored.useForSocial ?? false,
    },
    logo,
  };
}

/** The mark to draw while editing, whatever the use flags say; null when there is nothing to draw. */
export function previewWatermark(brand: StudioBrand): WatermarkSpec | null {
  const options = clampBrandOptions(brand.settings.options);
  const source = effectiveBrandSource(options, brand.logo !== null);
  if (source === null) return null;
  return { options, source, logo: source === "logo" ? brand.logo : null };
}

/** The mark for one kind of exported image, when the photographer turned it on for that kind. */
export function watermarkFor(brand: StudioBrand | null, target: BrandTarget): WatermarkSpec | null {
  if (!brand) return null;
  const on = target === "review" ? brand.settings.useForReview : brand.settings.useForSocial;
  return on ? previewWatermark(brand) : null;
}
