/** One of the notes in the editor's corner, as laid out whole. */
export interface CornerNote {
  /** Its height in pixels; 0 for a part with nothing in it, which takes no room. */
  readonly height: number;
  /** When it came: the later, the greater. */
  readonly arrival: number;
  /** A note that never folds away: a failed save's, which cannot be closed, stays in view while the save fails. */
  readonly kept: boolean;
}

/** The room the notes have, the gap between two of them, and the height of the count of those folded away. */
export interface CornerRoom {
  readonly room: number;
  readonly gap: number;
  readonly count: number;
}

export interface CornerFold {
  /** The indices of the notes folded into the count. */
  readonly folded: ReadonlySet<number>;
  /**
   * The height each kept note is held to, its content scrolling inside it, when the kept notes alone are taller than
   * the room; else null.
   */
  readonly keptHeight: number | null;
}

/**
 * Which notes show whole in the room and which fold into a count beside them ("+2"): all show when they fit; else the
 * kept notes show, then the newest of the others as long as they fit with the count, and the older ones fold, so the
 * stack never hides a note part way. A note that does not fit is not skipped for an older one that would: the notes
 * that show are always the newest.
 */
export function foldCornerNotes(notes: readonly CornerNote[], { room, gap, count }: CornerRoom): CornerFold {
  const present = notes.flatMap((note, index) => (note.height > 0 ? [{ ...note, index }] : []));
  const total = present.reduce((sum, note) => sum + note.height, 0) + gap * Math.max(0, present.length - 1);
  if (total <= room) return { folded: new Set(), keptHeight: null };
  const kept = present.filter((note) => note.kept);
  const others = present.filter((note) => !note.kept).sort((a, b) => b.arrival - a.arrival);
  // The count stands beside whatever shows when anything folds, a gap from the next note.
  const counted = others.length > 0;
  let used = (counted ? count : -gap) + kept.reduce((sum, note) => sum + gap + note.height, 0);
  const keptHeight =
    used > room && kept.length > 0
      ? Math.max(0, (room - (counted ? count + gap : 0) - gap * (kept.length - 1)) / kept.length)
      : null;
  const folded = new Set<number>();
  for (const note of others) {
    if (folded.size === 0 && used + gap + note.height <= room) used += gap + note.height;
    else folded.add(note.index);
  }
  return { folded, keptHeight };
}
