/** Names shown in one line before the rest is cut to "…". */
export const LISTED_NAMES = 8;

/** The first eight names joined by ", ", and "…" when there are more. */
export function nameList(names: readonly string[]): string {
  const shown = names.slice(0, LISTED_NAMES).join(", ");
  return names.length > LISTED_NAMES ? `${shown}…` : shown;
}
