import type { ExtraGroup, GroupId } from "./settings-rows";
import { extraKeywords, groupTitle, isExtraGroup } from "./settings-rows";

/** Text reduced for comparison: accents and case gone, "đ" read as "d", outer white space trimmed. */
export function fold(text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[đĐ]/g, "d")
    .toLowerCase()
    .trim();
}

function queryWords(query: string): string[] {
  return fold(query)
    .split(/\s+/)
    .filter((word) => word !== "");
}

export interface Searchable {
  readonly label: string;
  readonly description: string;
}

/** Every word of the query occurs in the label or the description, in any order; no word matches all. */
export function matchesQuery(item: Searchable, query: string): boolean {
  const words = queryWords(query);
  if (words.length === 0) return true;
  const haystack = `${fold(item.label)} ${fold(item.description)}`;
  return words.every((word) => haystack.includes(word));
}

export function filterRows<T extends Searchable>(rows: readonly T[], query: string): T[] {
  return rows.filter((row) => matchesQuery(row, query));
}

export function extraGroupMatches(group: ExtraGroup, query: string): boolean {
  return matchesQuery({ label: groupTitle(group), description: extraKeywords(group) }, query);
}

export interface ResultGroup<T> {
  readonly group: GroupId;
  /** The group's hit rows; a group without keys always shows its own content in full besides. */
  readonly rows: readonly T[];
}

/**
 * The search results by group, in the order of the group list: rows that match, every row of a group whose title
 * alone matches ("xuất" brings up the whole export group), and the groups without keys whose title or keywords
 * match.
 */
export function searchGroups<T extends Searchable & { readonly group: string }>(
  rows: readonly T[],
  groups: readonly GroupId[],
  query: string,
): ResultGroup<T>[] {
  const direct = new Set(filterRows(rows, query));
  const titleMatches = (group: GroupId) => matchesQuery({ label: groupTitle(group), description: "" }, query);
  const whole = new Set(
    groups.filter((group) => (group === "storage" || rows.some((row) => row.group === group)) && titleMatches(group)),
  );
  const hits = rows.filter((row) => direct.has(row) || whole.has(row.group as GroupId));
  return groups.flatMap((group) => {
    const own = hits.filter((row) => row.group === group);
    const shown = isExtraGroup(group)
      ? own.length > 0 || titleMatches(group) || extraGroupMatches(group, query)
      : own.length > 0;
    return shown ? [{ group, rows: own }] : [];
  });
}
