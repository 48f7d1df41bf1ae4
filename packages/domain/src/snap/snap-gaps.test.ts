import { describe, expect, it } from "vitest";
import { mulberry32 } from "../smart-plan/plan-context";
import { equalGapPairs, type Gap, type Seen } from "./snap-gaps";

/** The rule read literally: every pair in start order, every third box tested. */
function gapsByPairs(others: readonly Seen[]): Gap[] {
  const sorted = [...others].sort((a, b) => a.s - b.s);
  const gaps: Gap[] = [];
  sorted.forEach((p, i) => {
    sorted.forEach((q, j) => {
      if (j <= i || !(p.e < q.s)) return;
      const lo = Math.max(p.cs, q.cs);
      const hi = Math.min(p.ce, q.ce);
      if (lo > hi) return;
      const blocked = sorted.some(
        (k, at) => at !== i && at !== j && k.s < q.s && k.e > p.e && k.cs <= hi && k.ce >= lo,
      );
      if (!blocked) gaps.push({ from: p.e, to: q.s, lo, hi, first: p, second: q });
    });
  });
  return gaps;
}

/** Boxes on a whole-number grid, so that equal edges, touching boxes and repeated boxes occur often. */
function layout(random: () => number, count: number): Seen[] {
  const whole = (max: number) => Math.floor(random() * (max + 1));
  return Array.from({ length: count }, () => {
    const s = whole(60);
    const cs = whole(60);
    return { s, e: s + 1 + whole(12), cs, ce: cs + whole(12) };
  });
}

describe("equalGapPairs", () => {
  it("finds the pairs that the rule read literally finds, in the same order", () => {
    for (let seed = 1; seed <= 500; seed++) {
      const random = mulberry32(seed);
      const others = layout(random, 1 + Math.floor(random() * 40));
      expect(equalGapPairs(others), `seed ${seed}`).toEqual(gapsByPairs(others));
    }
  });

  it.each([
    [
      "two boxes on one row",
      [
        { s: 0, e: 10, cs: 0, ce: 10 },
        { s: 20, e: 30, cs: 5, ce: 15 },
      ],
      [[10, 20, 5, 10]],
    ],
    [
      "touching boxes leave no gap",
      [
        { s: 0, e: 10, cs: 0, ce: 10 },
        { s: 10, e: 20, cs: 0, ce: 10 },
      ],
      [],
    ],
    [
      "rows that only touch still share an edge",
      [
        { s: 0, e: 10, cs: 0, ce: 10 },
        { s: 20, e: 30, cs: 10, ce: 20 },
      ],
      [[10, 20, 10, 10]],
    ],
    [
      "a box between them on their row",
      [
        { s: 0, e: 10, cs: 0, ce: 10 },
        { s: 12, e: 14, cs: 9, ce: 30 },
        { s: 20, e: 30, cs: 0, ce: 10 },
      ],
      [
        [10, 12, 9, 10],
        [14, 20, 9, 10],
      ],
    ],
    [
      "a box between them on another row",
      [
        { s: 0, e: 10, cs: 0, ce: 10 },
        { s: 12, e: 14, cs: 11, ce: 30 },
        { s: 20, e: 30, cs: 0, ce: 10 },
      ],
      [[10, 20, 0, 10]],
    ],
  ])("%s", (_name, others, expected) => {
    expect(equalGapPairs(others).map((gap) => [gap.from, gap.to, gap.lo, gap.hi])).toEqual(expected);
  });
});
