// Phrases made by rule from the committed word lists: each rule is a composition and its parts, every part a
// text with {a|b|c} choices. A set takes its fixed phrases first, then the rules' phrases round-robin, each rule's
// own list in a seeded order, skipping repeats.
import { seededRandom, seedOf } from "../noise";

export type Rule = "single" | "scriptCaps" | "stacked" | "vertical";

export interface PhraseRule {
  readonly rule: Rule;
  /** single: one part; scriptCaps and vertical: the first part and the rest; stacked: three, the middle barred. */
  readonly parts: readonly string[];
}

export interface Phrase {
  readonly rule: Rule;
  readonly parts: readonly string[];
}

/** Every text a part can give, in order. */
export function expand(part: string): string[] {
  const match = /\{([^}]*)\}/.exec(part);
  if (!match) return [part];
  const before = part.slice(0, match.index);
  const after = part.slice(match.index + match[0].length);
  return match[1]!.split("|").flatMap((choice) => expand(`${before}${choice}${after}`));
}

function cartesian(lists: readonly string[][]): string[][] {
  return lists.reduce<string[][]>((acc, list) => acc.flatMap((prefix) => list.map((item) => [...prefix, item])), [[]]);
}

function shuffled<T>(items: readonly T[], seed: number): T[] {
  const random = seededRandom(seed);
  const out = [...items];
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [out[i], out[j]] = [out[j]!, out[i]!];
  }
  return out;
}

export const phraseText = (phrase: Phrase): string => phrase.parts.join(" ").replace(/\s+/g, " ").trim();

/** `count` distinct phrases: the fixed ones, then the rules' in turn. */
export function phrasesFor(
  set: string,
  count: number,
  rules: readonly PhraseRule[],
  fixed: readonly Phrase[] = [],
): Phrase[] {
  const queues = rules.map((rule, i) =>
    shuffled(
      cartesian(rule.parts.map(expand)).map((parts) => ({ rule: rule.rule, parts })),
      seedOf(`${set}/${i}`),
    ),
  );
  const out: Phrase[] = [];
  const seen = new Set<string>();
  const push = (phrase: Phrase) => {
    const key = phraseText(phrase).toLocaleLowerCase("vi");
    if (seen.has(key) || out.length >= count) return;
    seen.add(key);
    out.push(phrase);
  };
  fixed.forEach(push);
  while (out.length < count && queues.some((q) => q.length > 0)) {
    for (const queue of queues) {
      const next = queue.shift();
      if (next) push(next);
    }
  }
  if (out.length < count) throw new Error(`${set}: the rules give ${out.length} phrases, ${count} wanted`);
  return out;
}
