import {
  DUPLICATE_SIMILARITY,
  geometryKey,
  layoutSimilarity,
  NEAR_DUPLICATE_SIMILARITY,
  type LayoutGeometry,
  type SimilarTemplate,
} from "@quilmora/domain";
import { LAYOUTS } from "@quilmora/library";
import { z } from "zod";
import type { CommunityStore, NearDuplicate } from "./community-store";

interface Known {
  readonly id: string;
  readonly name: string;
  readonly source: SimilarTemplate["source"];
  readonly geometry: LayoutGeometry;
}

export type DuplicateVerdict =
  | { readonly kind: "duplicate"; readonly similarTo: SimilarTemplate }
  | { readonly kind: "new"; readonly geometryKey: string; readonly nearDup: NearDuplicate | null };

/** The part of a stored layout that its composition is read from; it was checked when it was shared. */
const storedGeometry = z.object({
  kind: z.enum(["page", "spread"]),
  photoCount: z.number(),
  elements: z.array(
    z.object({ type: z.string(), x: z.number(), y: z.number(), w: z.number(), h: z.number(), rotation: z.number() }),
  ),
});

let builtins: { readonly byKey: ReadonlyMap<string, Known>; readonly all: readonly Known[] } | undefined;

/** The program's own layouts, read once: they change only with a new version of the service. */
function builtinLayouts(): NonNullable<typeof builtins> {
  if (builtins === undefined) {
    const all = LAYOUTS.map((template): Known => ({
      id: template.id,
      name: template.name,
      source: "builtin",
      geometry: template,
    }));
    const byKey = new Map<string, Known>();
    for (const known of all) {
      const key = geometryKey(known.geometry);
      if (!byKey.has(key)) byKey.set(key, known);
    }
    builtins = { byKey, all };
  }
  return builtins;
}

function approvedLayouts(store: CommunityStore, kind: LayoutGeometry["kind"]): Known[] {
  const known: Known[] = [];
  for (const row of store.approvedOfKind(kind)) {
    const geometry = storedGeometry.safeParse(JSON.parse(row.layout));
    if (geometry.success) known.push({ id: row.id, name: row.name, source: "community", geometry: geometry.data });
  }
  return known;
}

function similarOf(known: Known, similarity: number): SimilarTemplate {
  return { id: known.id, name: known.name, source: known.source, similarity };
}

/**
 * Whether a share repeats a built-in or an approved community layout: the same fingerprint, or a composition at
 * least 95 % alike, is a duplicate; from 85 % it is kept for the moderators to look at.
 */
export function judgeDuplicate(layout: LayoutGeometry, store: CommunityStore): DuplicateVerdict {
  const key = geometryKey(layout);
  const sameBuiltin = builtinLayouts().byKey.get(key);
  if (sameBuiltin !== undefined) return { kind: "duplicate", similarTo: similarOf(sameBuiltin, 1) };
  const sameShared = store.approvedWithKey(key);
  if (sameShared !== undefined) {
    return { kind: "duplicate", similarTo: { ...sameShared, source: "community", similarity: 1 } };
  }
  let closest: Known | undefined;
  let best = 0;
  for (const known of [...builtinLayouts().all, ...approvedLayouts(store, layout.kind)]) {
    const similarity = layoutSimilarity(layout, known.geometry);
    if (similarity > best) {
      best = similarity;
      closest = known;
    }
  }
  if (closest === undefined || best < NEAR_DUPLICATE_SIMILARITY)
    return { kind: "new", geometryKey: key, nearDup: null };
  if (best >= DUPLICATE_SIMILARITY) return { kind: "duplicate", similarTo: similarOf(closest, best) };
  return {
    kind: "new",
    geometryKey: key,
    nearDup: { id: closest.id, name: closest.name, similarity: best, builtin: closest.source === "builtin" },
  };
}
