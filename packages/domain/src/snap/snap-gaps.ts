/** A box seen along one axis: its span there (`s` to `e`) and its span across (`cs` to `ce`). */
export interface Seen {
  readonly s: number;
  readonly e: number;
  readonly cs: number;
  readonly ce: number;
}

/** Free space between two boxes on one axis, from the first's end to the second's start. */
export interface Gap {
  readonly from: number;
  readonly to: number;
  /** The stretch across that both boxes share. */
  readonly lo: number;
  readonly hi: number;
  readonly first: Seen;
  readonly second: Seen;
}

/** Disjoint closed intervals in ascending order, as flat pairs. */
class IntervalUnion {
  readonly #bounds: number[] = [];

  clear(): void {
    this.#bounds.length = 0;
  }

  add(lo: number, hi: number): void {
    const b = this.#bounds;
    let at = 0;
    while (at < b.length && b[at + 1]! < lo) at += 2;
    let end = at;
    while (end < b.length && b[end]! <= hi) {
      lo = Math.min(lo, b[end]!);
      hi = Math.max(hi, b[end + 1]!);
      end += 2;
    }
    b.splice(at, end - at, lo, hi);
  }

  meets(lo: number, hi: number): boolean {
    const b = this.#bounds;
    for (let at = 0; at < b.length && b[at]! <= hi; at += 2) if (b[at + 1]! >= lo) return true;
    return false;
  }

  covers(lo: number, hi: number): boolean {
    const b = this.#bounds;
    for (let at = 0; at < b.length; at += 2) if (b[at]! <= lo && b[at + 1]! >= hi) return true;
    return false;
  }
}

/**
 * Every pair p, q (p before q in the order of their starts) with free space between them (p's end strictly
 * before q's start) and a common stretch across, unless a third box k with k.start < q.start and k.end > p.end
 * overlaps that stretch. Pairs come in that order, p first.
 *
 * For each q the candidates p are visited from the nearest end outwards while the across spans of the boxes
 * that reach past the current end gather in a union: a pair is blocked exactly when the union meets its common
 * stretch, and once the union covers q's whole span nothing further left can pair with q. On a crowded spread
 * that ends each q's search after a few boxes, instead of testing every third box for every pair.
 */
export function equalGapPairs(others: readonly Seen[]): Gap[] {
  const byStart = [...others].sort((a, b) => a.s - b.s);
  const n = byStart.length;
  // The boxes starting before the current q, latest end first.
  const before: number[] = [];
  let entered = 0;
  const found: { i: number; j: number; gap: Gap }[] = [];
  const reaching = new IntervalUnion();
  for (let j = 0; j < n; j++) {
    const q = byStart[j]!;
    while (entered < n && byStart[entered]!.s < q.s) {
      const end = byStart[entered]!.e;
      let lo = 0;
      let hi = before.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (byStart[before[mid]!]!.e >= end) lo = mid + 1;
        else hi = mid;
      }
      before.splice(lo, 0, entered);
      entered += 1;
    }
    reaching.clear();
    let t = 0;
    while (t < before.length && !reaching.covers(q.cs, q.ce)) {
      // Boxes ending at the same place do not block each other.
      let u = t;
      const end = byStart[before[t]!]!.e;
      while (u < before.length && byStart[before[u]!]!.e === end) u++;
      for (let v = t; v < u; v++) {
        const i = before[v]!;
        const p = byStart[i]!;
        if (!(p.e < q.s)) continue;
        const lo = Math.max(p.cs, q.cs);
        const hi = Math.min(p.ce, q.ce);
        if (lo <= hi && !reaching.meets(lo, hi)) {
          found.push({ i, j, gap: { from: p.e, to: q.s, lo, hi, first: p, second: q } });
        }
      }
      for (let v = t; v < u; v++) {
        const k = byStart[before[v]!]!;
        // Only the part within q's span across can meet a pair's common stretch.
        if (k.cs <= q.ce && k.ce >= q.cs) reaching.add(Math.max(k.cs, q.cs), Math.min(k.ce, q.ce));
      }
      t = u;
    }
  }
  found.sort((a, b) => a.i - b.i || a.j - b.j);
  return found.map((entry) => entry.gap);
}
