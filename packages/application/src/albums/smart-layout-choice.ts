import { z } from "zod";

/** The three switches of the automatic layout, kept on this machine. */
export interface SmartLayoutChoice {
  /** Split the album into parts by shooting session. */
  readonly chapters: boolean;
  /** Of near-identical shots in a row, use only one. */
  readonly oneOfSimilar: boolean;
  /** Backgrounds and text take their colours from each spread's photos. */
  readonly tones: boolean;
}

export const SMART_LAYOUT_DEFAULTS: SmartLayoutChoice = Object.freeze({
  chapters: true,
  oneOfSimilar: true,
  tones: false,
});

/** The local-storage key of the choice. */
export const SMART_LAYOUT_KEY = "qmr.smartLayout";

const storedSchema = z.object({ chapters: z.unknown(), oneOfSimilar: z.unknown(), tones: z.unknown() }).partial();

/**
 * The stored JSON text read leniently: a switch that is on by default is off only when stored as false, the
 * colours are on only when stored as true; nothing stored or unreadable text gives the defaults.
 */
export function parseSmartLayoutChoice(text: string | null): SmartLayoutChoice {
  if (text === null) return SMART_LAYOUT_DEFAULTS;
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return SMART_LAYOUT_DEFAULTS;
  }
  const parsed = storedSchema.safeParse(raw);
  if (!parsed.success) return SMART_LAYOUT_DEFAULTS;
  const { chapters, oneOfSimilar, tones } = parsed.data;
  return { chapters: chapters !== false, oneOfSimilar: oneOfSimilar !== false, tones: tones === true };
}
