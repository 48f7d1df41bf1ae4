/** A command as the search sees it: `keywords` only help it be found and rank below matches on the name. */
export interface SearchableCommand {
  readonly id: string;
  /** Shown to the user, in the interface language. */
  readonly name: string;
  readonly keywords?: string;
}

export const MAX_RECENT_COMMANDS = 8;

const COMBINING_MARKS = /\p{M}/gu;
/** Everything but letters, digits and the few signs that name keys ("+", "?", "[", "]"). */
const SEPARATORS = /[^\p{L}\p{N}+?[\]]+/gu;

/** Case, diacritics and punctuation removed, so that "bo cuc" finds "Bố cục". */
export function foldText(text: string): string {
  return text
    .normalize("NFD")
    .replace(COMBINING_MARKS, "")
    .toLowerCase()
    .replaceAll("đ", "d")
    .replace(SEPARATORS, " ")
    .trim();
}

const words = (folded: string) => (folded === "" ? [] : folded.split(" "));

/** The query carries accents or "đ": typing them is what earns the bonus. */
function hasDiacritics(query: string): boolean {
  const decomposed = query.normalize("NFD");
  return decomposed.replace(COMBINING_MARKS, "") !== decomposed || /[đĐ]/u.test(query);
}

/** A command's texts as matching reads them. */
interface FoldedCommand {
  readonly name: string;
  readonly words: readonly string[];
  readonly initials: string;
  readonly joined: string;
  readonly keywords: readonly string[];
}

/**
 * The command list is built anew on every drawing of the editor, with the same few hundred names each time:
 * folding each name once, not once per command per keystroke, keeps typing in the search quick. Bounded, since
 * a name may carry a count.
 */
const foldedCommands = new Map<string, FoldedCommand>();
const FOLDED_COMMANDS_MAX = 2000;

function foldCommand(command: SearchableCommand): FoldedCommand {
  const key = `${command.name}\u0000${command.keywords ?? ""}`;
  let folded = foldedCommands.get(key);
  if (folded === undefined) {
    const name = foldText(command.name);
    const nameWords = words(name);
    folded = {
      name,
      words: nameWords,
      initials: nameWords.map((word) => word[0]).join(""),
      joined: name.replaceAll(" ", ""),
      keywords: words(foldText(command.keywords ?? "")),
    };
    if (foldedCommands.size >= FOLDED_COMMANDS_MAX) foldedCommands.clear();
    foldedCommands.set(key, folded);
  }
  return folded;
}

const startsAWord = (token: string, list: readonly string[]) => list.some((word) => word.startsWith(token));

function baseScore(command: SearchableCommand, q: string, tokens: readonly string[]): number {
  const { name, words: nameWords, initials, joined, keywords } = foldCommand(command);
  if (name.startsWith(q)) return 100;
  if (` ${name}`.includes(` ${q}`)) return 80;
  if (tokens.every((token) => startsAWord(token, nameWords))) return 60;
  if (tokens.length === 1 && q.length >= 2 && initials.startsWith(q)) return 45;
  if (tokens.every((token) => name.includes(token)) || joined.includes(q.replaceAll(" ", ""))) return 30;
  if (keywords.length > 0 && tokens.every((token) => startsAWord(token, nameWords) || startsAWord(token, keywords))) {
    return 15;
  }
  return 0;
}

/** The query as folded for matching and, when it carries diacritics, as typed for the bonus. */
interface Query {
  readonly folded: string;
  readonly tokens: readonly string[];
  readonly typed: string | null;
}

function readQuery(query: string): Query {
  const folded = foldText(query);
  return {
    folded,
    tokens: words(folded),
    typed: hasDiacritics(query) ? query.trim().normalize("NFC").toLowerCase() : null,
  };
}

function scoreOf(command: SearchableCommand, query: Query): number {
  if (query.folded === "") return 0;
  const score = baseScore(command, query.folded, query.tokens);
  if (score === 0 || query.typed === null) return score;
  // The diacritics were typed right.
  return command.name.normalize("NFC").toLowerCase().includes(query.typed) ? score + 5 : score;
}

/** How well the command matches the query: 0 is no match; higher ranks first. */
export function matchScore(command: SearchableCommand, query: string): number {
  return scoreOf(command, readQuery(query));
}

/**
 * The commands to show for a query: best score first, then the most recently run, then the given order. A
 * blank query lists every command, the recent ones first.
 */
export function searchCommands<C extends SearchableCommand>(
  commands: readonly C[],
  query: string,
  recent: readonly string[] = [],
): C[] {
  const read = readQuery(query);
  const blank = read.folded === "";
  const rankOf = new Map<string, number>();
  recent.forEach((id, index) => {
    if (!rankOf.has(id)) rankOf.set(id, index);
  });
  const scored: { command: C; score: number; rank: number; index: number }[] = [];
  commands.forEach((command, index) => {
    const score = blank ? 1 : scoreOf(command, read);
    if (score > 0) scored.push({ command, score, rank: rankOf.get(command.id) ?? recent.length, index });
  });
  scored.sort((a, b) => b.score - a.score || a.rank - b.rank || a.index - b.index);
  return scored.map((entry) => entry.command);
}

/** `id` first, then the others without it, cut to `max` entries. */
export function pushRecentCommand(recent: readonly string[], id: string, max = MAX_RECENT_COMMANDS): string[] {
  return [id, ...recent.filter((entry) => entry !== id)].slice(0, max);
}
