// Reading the user's layout library choices: each entry is checked on its own, so one damaged layout never
// costs the others.
import {
  CUSTOM_LAYOUTS_MAX,
  EMPTY_LAYOUT_PREFS,
  FAVORITES_MAX,
  type LayoutPrefs,
  type LayoutTemplate,
  type LayoutUsage,
} from "@quilmora/domain";
import { z } from "zod";
import { customLayoutSchema, layoutIdSchema, layoutPrefsSchema, layoutUsageSchema } from "../schemas/layout-schemas";

/** Per account, on this machine only. */
export interface LayoutPrefsStore {
  /** The stored value as parsed, or null when there is none or it could not be read. */
  read(ownerId: string): unknown;
  /** Throws when storage refuses. */
  write(ownerId: string, prefs: LayoutPrefs): void;
}

const looseShape = z.object({ custom: z.unknown(), favorites: z.unknown(), usage: z.unknown() }).partial();

const listOf = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

function passing<T>(schema: z.ZodType<T>, value: unknown): T | undefined {
  const checked = schema.safeParse(value);
  return checked.success ? checked.data : undefined;
}

/**
 * The stored preferences with every failing entry left out; empty when nothing is stored, the record cannot be
 * read, or it is not a record at all.
 */
export function loadLayoutPrefs(store: LayoutPrefsStore, ownerId: string): LayoutPrefs {
  let raw: unknown;
  try {
    raw = store.read(ownerId);
  } catch {
    return EMPTY_LAYOUT_PREFS;
  }
  if (raw === null || raw === undefined) return EMPTY_LAYOUT_PREFS;
  const whole = layoutPrefsSchema.safeParse(raw);
  if (whole.success) return whole.data;
  const shape = looseShape.safeParse(raw);
  if (!shape.success) return EMPTY_LAYOUT_PREFS;

  const seen = new Set<string>();
  const custom: LayoutTemplate[] = [];
  for (const entry of listOf(shape.data.custom)) {
    const layout = passing(customLayoutSchema, entry);
    if (!layout || seen.has(layout.id)) continue;
    seen.add(layout.id);
    custom.push(layout);
  }
  const favorites = [...new Set(listOf(shape.data.favorites).flatMap((id) => passing(layoutIdSchema, id) ?? []))];
  const usage: [string, LayoutUsage][] = [];
  const storedUsage = shape.data.usage;
  if (typeof storedUsage === "object" && storedUsage !== null && !Array.isArray(storedUsage)) {
    for (const [id, entry] of Object.entries(storedUsage)) {
      const use = passing(layoutUsageSchema, entry);
      if (use && passing(layoutIdSchema, id) !== undefined) usage.push([id, use]);
    }
  }
  return {
    custom: custom.slice(0, CUSTOM_LAYOUTS_MAX),
    favorites: favorites.slice(0, FAVORITES_MAX),
    usage: Object.fromEntries(usage),
  };
}
