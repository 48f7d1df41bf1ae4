/** One of the notes in the editor's corner, as laid out whole. */
export interface CornerNote {
  /** Its height in pixels; 0 for a part with nothing in it, which takes no room. */
  readonly height: number;
  /**
   * The least of its height that shows its title whole: held to it, the rest of it scrolls inside it (see
   * .editor-notes [data-held]).
   */
  readonly title: number;
  /**
   * When it came: the later, the greater. Notes that came together (one import's causes) are newer the later they
   * stand in the list, as they are drawn nearer the corner.
   */
  readonly arrival: number;
  /** A note that never folds away: a failed save's, which cannot be closed, stays in view while the save fails. */
  readonly kept: boolean;
  /** How many notes it tells the user of, when it holds several that fold together (the frame's part); else 1. */
  readonly notes?: number;
}

/**
 * The room the notes have, the gap between two of them, and the height of the count of those folded away. `open`,
 * the notes are all shown in the room, the count standing beside them to fold them again.
 */
export interface CornerRoom {
  readonly room: number;
  readonly gap: number;
  readonly count: number;
  readonly open?: boolean;
}

export interface CornerFold {
  /** The indices of the notes folded into the count. */
  readonly folded: ReadonlySet<number>;
  /** How many notes the count tells of: those of the notes folded. */
  readonly hidden: number;
  /**
   * The height each note is laid out at where it is not its own, by index: held short of it, its content scrolls
   * inside it; in a list that scrolls by whole notes, a note shorter than the others is stretched to their height.
   */
  readonly held: ReadonlyMap<number, number>;
  /**
   * Opened with more notes than their titles fit in the room: the height of the list of the notes other than the kept
   * ones, which stand apart from it and never scroll away. It shows a whole number of notes and scrolls by whole
   * notes, every one of them held to the same height.
   */
  readonly view?: number;
}

/**
 * Which notes show in the room and which fold into a count beside them ("+2"). All show when they fit. Else the kept
 * notes and the newest of the others always show, and the next newest as long as they fit whole with the count; the
 * older ones fold. A note that does not fit is not skipped for an older one that would: the notes that show are always
 * the newest. Opened, every note shows. Notes that show but do not fit are held to an even share of the room, those
 * shorter than the share keeping their height, and never below their title. Opened with more notes than their titles
 * fit, the list scrolls by whole notes (`wholeNotes`).
 */
export function foldCornerNotes(
  notes: readonly CornerNote[],
  { room, gap, count, open = false }: CornerRoom,
): CornerFold {
  const present = notes.flatMap((note, index) => (note.height > 0 ? [{ ...note, index }] : []));
  const total = present.reduce((sum, note) => sum + note.height, 0) + gap * Math.max(0, present.length - 1);
  const folded = new Set<number>();
  if (total <= room && !open) return { folded, hidden: 0, held: new Map() };
  const kept = present.filter((note) => note.kept);
  const others = present.filter((note) => !note.kept).sort((a, b) => b.arrival - a.arrival || b.index - a.index);
  const shown = [...kept];
  // The count stands beside the notes, a gap from them, when any fold, and always when they are opened; something
  // folds whenever two others do not fit, as all of them would have to fit whole with the count beside them to show.
  const counted = open || others.length > 1;
  const beside = counted ? count + gap : 0;
  if (open) {
    const titles = present.reduce((sum, note) => sum + Math.min(note.title, note.height), 0);
    if (titles > room - beside - gap * (present.length - 1)) return wholeNotes(present, room - beside, gap);
    shown.push(...others);
  } else {
    const [newest, ...older] = others;
    if (newest) shown.push(newest);
    let used = beside + shown.reduce((sum, note) => sum + note.height, 0) + gap * (shown.length - 1);
    for (const note of older) {
      if (folded.size === 0 && used + gap + note.height <= room) {
        used += gap + note.height;
        shown.push(note);
      } else folded.add(note.index);
    }
  }
  const hidden = present.reduce((sum, note) => sum + (folded.has(note.index) ? (note.notes ?? 1) : 0), 0);
  const share = room - beside - gap * Math.max(0, shown.length - 1);
  return { folded, hidden, held: holdToShare(shown, share) };
}

/**
 * The opened notes when their titles do not all fit in `room`: the kept ones apart, each held to its title, and the
 * others in a list that scrolls, each held to the tallest of their titles so that its view, as many of them as fit,
 * always shows whole notes.
 */
function wholeNotes(notes: readonly (CornerNote & { index: number })[], room: number, gap: number): CornerFold {
  const title = (note: CornerNote) => Math.min(note.title, note.height);
  const held = new Map<number, number>();
  let left = room;
  for (const note of notes.filter((note) => note.kept)) {
    if (title(note) < note.height) held.set(note.index, title(note));
    left -= title(note) + gap;
  }
  const listed = notes.filter((note) => !note.kept);
  const height = Math.max(0, ...listed.map(title));
  for (const note of listed) if (note.height !== height) held.set(note.index, height);
  const shown = Math.min(listed.length, Math.max(1, Math.floor((left + gap) / (height + gap))));
  return { folded: new Set(), hidden: 0, held, view: shown * height + Math.max(0, shown - 1) * gap };
}

/**
 * Which note takes the focus when the one holding it has closed: the next one that shows in the order they were drawn
 * in before, else the one before it; none when no note shows (the count takes it). `after` is every note left, in
 * the order they are drawn in now, whether it shows or is folded away.
 */
export function focusAfterClose<T>(
  before: readonly T[],
  closed: T,
  after: readonly { readonly note: T; readonly shown: boolean }[],
): T | null {
  const later = new Set(before.slice(before.indexOf(closed) + 1));
  const found = after.findIndex(({ note }) => note === closed || later.has(note));
  const at = found === -1 ? after.length : found;
  const next = after.slice(at).find(({ shown }) => shown) ?? after.slice(0, at).findLast(({ shown }) => shown);
  return next?.note ?? null;
}

/**
 * The heights the notes are held to so that together they take at most `share`: each gets the same level, as much as
 * its own height and at least its title, the level being the highest that fits. Only the notes held short of their
 * own height are given.
 */
function holdToShare(notes: readonly (CornerNote & { index: number })[], share: number): Map<number, number> {
  const held = new Map<number, number>();
  const at = (level: number) =>
    notes.reduce((sum, note) => sum + Math.min(note.height, Math.max(Math.min(note.title, note.height), level)), 0);
  if (at(Infinity) <= share) return held;
  // The takes are flat or rising straight between the heights and titles: the level lies between two of them.
  const bends = [0, ...new Set(notes.flatMap((note) => [note.title, note.height]))].sort((a, b) => a - b);
  let level = 0;
  for (let step = 1; step < bends.length; step++) {
    const [low, high] = [bends[step - 1]!, bends[step]!];
    if (at(high) <= share) {
      level = high;
      continue;
    }
    const rising = notes.filter((note) => Math.min(note.title, note.height) <= low && note.height >= high).length;
    level = rising > 0 ? low + (share - at(low)) / rising : low;
    break;
  }
  level = Math.max(0, level);
  for (const note of notes) {
    const height = Math.min(note.height, Math.max(Math.min(note.title, note.height), level));
    if (height < note.height) held.set(note.index, height);
  }
  return held;
}
