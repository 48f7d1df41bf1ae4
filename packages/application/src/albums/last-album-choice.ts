import type { AlbumShape, Binding } from "@quilmora/domain";
import { z } from "zod";

export type BleedPresetId = "std" | "wide" | "none";

export const BLEED_PRESET_MM: Readonly<Record<BleedPresetId, number>> = { std: 3, wide: 5, none: 0 };

/** The page size of a new album, in centimetres. */
export const PAGE_CM_MIN = 5;
export const PAGE_CM_MAX = 80;

/** The choice made on the new-album page last time on this machine. */
export interface LastAlbumSpec {
  readonly ratio: AlbumShape;
  readonly w: number;
  readonly h: number;
  readonly binding: Binding;
  readonly preset: BleedPresetId;
}

const size = z.number().min(PAGE_CM_MIN).max(PAGE_CM_MAX);

const storedSchema = z.object({
  ratio: z.enum(["portrait", "square", "landscape"]),
  w: size,
  h: size,
  binding: z.unknown(),
  preset: z.unknown(),
});

/**
 * The stored record, or null when any of shape, width or height is unusable (the record is then ignored as a
 * whole). An unknown binding reads as lay-flat and an unknown bleed preset as the standard one.
 */
export function parseLastAlbumSpec(raw: unknown): LastAlbumSpec | null {
  const parsed = storedSchema.safeParse(raw);
  if (!parsed.success) return null;
  const { ratio, w, h, binding, preset } = parsed.data;
  return {
    ratio,
    w,
    h,
    binding: binding === "sheet" ? "sheet" : "flat",
    preset: preset === "wide" || preset === "none" ? preset : "std",
  };
}

/** Where the last choice is kept; a failing write is the caller's to ignore. */
export interface LastAlbumSpecStore {
  read(): LastAlbumSpec | null;
  write(spec: LastAlbumSpec): void;
}
