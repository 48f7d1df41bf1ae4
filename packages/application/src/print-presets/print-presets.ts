import {
  BUILTIN_PRESETS,
  isBuiltinPresetId,
  presetErrors,
  PRESET_LIMITS,
  type PresetErrorKey,
  type PrintPreset,
} from "@quilmora/domain";
import { z } from "zod";

export const MAX_PRINT_PRESETS = 40;

/** The user's saved presets on this machine. */
export interface PrintPresetStore {
  /** The stored value as it is; checked by its reader. */
  load(): unknown;
  /** Throws when storage refuses. */
  save(list: readonly PrintPreset[]): void;
}

/** A stored preset; fields not listed, such as `builtin`, are dropped when read. */
export const printPresetSchema = z.object({
  id: z.string().min(1).max(64),
  name: z.string().trim().min(1).max(120),
  printerId: z.string().max(64).optional(),
  format: z.enum(["pdf", "jpg", "tiff"]),
  dpi: z.number().int().min(PRESET_LIMITS.dpiMin).max(PRESET_LIMITS.dpiMax),
  colorSpace: z.enum(["srgb", "adobe-rgb"]),
  bleedMm: z.number().min(0).max(PRESET_LIMITS.bleedMax),
  marks: z.object({ crop: z.boolean(), fold: z.boolean() }),
  naming: z.string().max(120),
  leafMm: z.number().min(PRESET_LIMITS.leafMin).max(PRESET_LIMITS.leafMax).optional(),
  note: z.string().max(PRESET_LIMITS.noteMax).optional(),
});

/** Why a preset was not saved: its own errors, or the store's ("builtin", "too_many", and fields it cannot keep). */
export type PrintPresetError =
  PresetErrorKey | "builtin" | "too_many" | "id" | "printerId" | "format" | "colorSpace" | "marks" | "note";

export type SavePrintPresetResult =
  | { readonly ok: true; readonly list: readonly PrintPreset[] }
  | { readonly ok: false; readonly errors: readonly PrintPresetError[] };

const FIELD_ERRORS: Readonly<Record<string, PrintPresetError>> = {
  bleedMm: "bleed",
  leafMm: "leaf",
};

/** Each entry is checked on its own: a damaged one is dropped without losing the others. */
export function parsePrintPresets(raw: unknown): PrintPreset[] {
  if (!Array.isArray(raw)) return [];
  return raw.slice(0, MAX_PRINT_PRESETS).flatMap((entry: unknown) => {
    const parsed = printPresetSchema.safeParse(entry);
    return parsed.success ? [parsed.data] : [];
  });
}

/** The built-in presets, then the user's saved ones. */
export function listPrintPresets(store: PrintPresetStore): PrintPreset[] {
  return [...BUILTIN_PRESETS, ...parsePrintPresets(store.load())];
}

/**
 * Stores a preset at the end of the saved list (saving one again moves it there). A preset the store's reader
 * would drop is refused here with the fields at fault, instead of vanishing the next time the list is read.
 */
export function savePrintPreset(store: PrintPresetStore, preset: PrintPreset): SavePrintPresetResult {
  if (preset.builtin || isBuiltinPresetId(preset.id)) return { ok: false, errors: ["builtin"] };
  const errors: PrintPresetError[] = presetErrors(preset);
  const { builtin: _builtin, ...stored } = preset;
  const parsed = printPresetSchema.safeParse(stored);
  if (!parsed.success) {
    for (const issue of parsed.error.issues) {
      const field = String(issue.path[0]);
      const key = FIELD_ERRORS[field] ?? (field as PrintPresetError);
      if (!errors.includes(key)) errors.push(key);
    }
  }
  if (errors.length > 0 || !parsed.success) return { ok: false, errors };

  const saved = parsePrintPresets(store.load()).filter((entry) => entry.id !== preset.id);
  if (saved.length >= MAX_PRINT_PRESETS) return { ok: false, errors: ["too_many"] };
  const list = [...saved, parsed.data];
  store.save(list);
  return { ok: true, list: [...BUILTIN_PRESETS, ...list] };
}

export function removePrintPreset(store: PrintPresetStore, id: string): PrintPreset[] {
  const list = parsePrintPresets(store.load()).filter((entry) => entry.id !== id);
  store.save(list);
  return [...BUILTIN_PRESETS, ...list];
}
