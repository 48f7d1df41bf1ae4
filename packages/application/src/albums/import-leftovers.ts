import { z } from "zod";

/** An import into the album that has not ended yet, with every file name it was given, in pick order. */
export interface RunningImport {
  readonly id: string;
  readonly names: readonly string[];
}

/** Files picked for imports that were cut short and are not in the album yet. */
export interface MissingFiles {
  /** How many files those imports were given. */
  readonly picked: number;
  /** The names of the files not imported, in pick order. */
  readonly names: readonly string[];
}

/**
 * What an album keeps of its imports from one page load to the next: the imports running into it, so that one
 * the page ended with can be told afterwards, and the files of imports cut short that are still missing.
 */
export interface ImportLeftovers {
  readonly version: 1;
  readonly running: readonly RunningImport[];
  readonly missing: MissingFiles | null;
}

export const importLeftoversSchema = z.object({
  version: z.literal(1),
  running: z.array(z.object({ id: z.string(), names: z.array(z.string()) })),
  missing: z.object({ picked: z.number().int().nonnegative(), names: z.array(z.string()) }).nullable(),
});

export const NO_LEFTOVERS: ImportLeftovers = { version: 1, running: [], missing: null };

/** Where each album's leftovers are kept, by user and album. */
export interface ImportLeftoversStore {
  read(userId: string, albumId: string): ImportLeftovers;
  /** Never throws: a store that refuses only loses the note. */
  write(userId: string, albumId: string, leftovers: ImportLeftovers): void;
  /** Tells `listener` of every write; returns what stops telling. */
  onChange(listener: () => void): () => void;
}

const withMissing = (leftovers: ImportLeftovers, picked: number, names: readonly string[]): ImportLeftovers => {
  if (names.length === 0) return leftovers;
  const was = leftovers.missing ?? { picked: 0, names: [] };
  return { ...leftovers, missing: { picked: was.picked + picked, names: [...was.names, ...names] } };
};

export function importBegun(leftovers: ImportLeftovers, run: RunningImport): ImportLeftovers {
  return { ...leftovers, running: [...leftovers.running.filter(({ id }) => id !== run.id), run] };
}

/** The import ended; `notImported` names its files it never imported, cut short by a departure or a deletion. */
export function importEnded(leftovers: ImportLeftovers, id: string, notImported: readonly string[]): ImportLeftovers {
  const run = leftovers.running.find((candidate) => candidate.id === id);
  if (!run) return leftovers;
  const rest = { ...leftovers, running: leftovers.running.filter((candidate) => candidate !== run) };
  return withMissing(rest, run.names.length, notImported);
}

/**
 * The leftovers against the album as it is: imports recorded as running that no longer run (`runningHere` names
 * those that do) ended with the page that ran them, so their files the album does not hold are missing; missing
 * files the album holds by now (imported again) are missing no more. The same value when nothing changed.
 */
export function leftoversSettled(
  leftovers: ImportLeftovers,
  photoNames: ReadonlySet<string>,
  runningHere: ReadonlySet<string>,
): ImportLeftovers {
  let next: ImportLeftovers = leftovers;
  for (const run of leftovers.running) {
    if (runningHere.has(run.id)) continue;
    next = { ...next, running: next.running.filter((candidate) => candidate !== run) };
    next = withMissing(
      next,
      run.names.length,
      run.names.filter((name) => !photoNames.has(name)),
    );
  }
  const missing = next.missing;
  if (!missing) return next;
  const names = missing.names.filter((name) => !photoNames.has(name));
  if (names.length === missing.names.length) return next;
  return { ...next, missing: names.length === 0 ? null : { ...missing, names } };
}

/** The user closed the note: the missing files are no longer told. */
export function leftoversDismissed(leftovers: ImportLeftovers): ImportLeftovers {
  return leftovers.missing ? { ...leftovers, missing: null } : leftovers;
}
