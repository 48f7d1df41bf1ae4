/** Reading a pasted list of picked file names and finding them among the photos of a local folder. */

/** "D:/Cuoi/IMG_0012.JPG" gives "img_0012". */
export function selectionKey(nameOrPath: string): string {
  const unquoted = nameOrPath.trim().replace(/^["']/, "").replace(/["']$/, "");
  const base = unquoted.slice(Math.max(unquoted.lastIndexOf("/"), unquoted.lastIndexOf("\\")) + 1);
  return base.replace(/\.[A-Za-z0-9]{2,5}$/, "").toLowerCase();
}

/** Keys of the pasted names, without repeats, in the order they first appear. */
export function parseSelectionList(text: string): string[] {
  // With list separators present, spaces belong to the names.
  const pieces = /[,;\n\r\t|]/.test(text) ? text.split(/[,;\n\r\t|]+/) : text.split(/\s+/);
  const keys = new Set<string>();
  for (const piece of pieces) {
    const key = selectionKey(piece);
    if (key !== "") keys.add(key);
  }
  return [...keys];
}

export interface SelectionMatch<F> {
  /** In the order of the list. */
  readonly matched: readonly F[];
  readonly missing: readonly string[];
}

export function matchSelection<F extends { readonly name: string }>(
  files: readonly F[],
  wanted: readonly string[],
): SelectionMatch<F> {
  const byKey = new Map<string, F>();
  for (const file of files) {
    const key = selectionKey(file.name);
    if (!byKey.has(key)) byKey.set(key, file);
  }
  const matched: F[] = [];
  const missing: string[] = [];
  for (const key of wanted) {
    const file = byKey.get(key);
    if (file === undefined) missing.push(key);
    else matched.push(file);
  }
  return { matched, missing };
}
