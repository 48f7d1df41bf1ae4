import type { TypoLines } from "@quilmora/domain";

export type TypoLinesFile = Readonly<Record<string, TypoLines>>;

/** Loads one line-data file; each is its own chunk, fetched only when a piece is first converted. */
export type TypoLinesSource = () => Promise<TypoLinesFile>;

// Shipped with the page and written by the library's generator, whose tests hold their form: not outside input.
const DEFAULT_SOURCES: readonly TypoLinesSource[] = [
  () => import("./typo-lines-en.json").then((m) => m.default as unknown as TypoLinesFile),
  () => import("./typo-lines-chu-de.json").then((m) => m.default as unknown as TypoLinesFile),
];

/**
 * A line-data lookup that loads its files once, on the first call. A failed load answers none and is forgotten,
 * so the next call tries again: kept, it would leave every piece uneditable for the rest of the session.
 */
export function createTypoLinesLoader(
  sources: readonly TypoLinesSource[],
): (id: string) => Promise<TypoLines | undefined> {
  let loaded: Promise<ReadonlyMap<string, TypoLines>> | undefined;
  const load = () => {
    // Later files win over earlier ones; the files share no id.
    const attempt = Promise.all(sources.map((source) => source())).then(
      (files) => new Map(files.flatMap((file) => Object.entries(file))),
    );
    attempt.catch(() => {
      if (loaded === attempt) loaded = undefined;
    });
    return attempt;
  };
  return async (id) => {
    loaded ??= load();
    try {
      return (await loaded).get(id);
    } catch {
      return undefined;
    }
  };
}

/** The line data of one of the product's own pieces, or none. */
export const loadTypoLines = createTypoLinesLoader(DEFAULT_SOURCES);
