import { describe, expect, it } from "vitest";
import { focusAfterClose, foldCornerNotes, type CornerNote } from "./editor-notes-fold";

/** A note of that height, come at that time; "kept" when it never folds; its title whole in its first 40 px. */
const note = (height: number, arrival: number, kept = false, notes = 1): CornerNote => ({
  height,
  title: Math.min(40, height),
  arrival,
  kept,
  notes,
});

/** A note whose title takes `title` of its height. */
const titled = (height: number, title: number, arrival: number): CornerNote => ({
  height,
  title,
  arrival,
  kept: false,
});

/** 8 px between notes and a 30 px count. */
const room = (px: number, open = false) => ({ room: px, gap: 8, count: 30, open });

describe("foldCornerNotes", () => {
  it.each<[string, CornerNote[], number, number[], Record<number, number>]>([
    ["all notes that fit show, to the pixel", [note(100, 1), note(100, 2), note(100, 3)], 316, [], {}],
    ["the oldest folds first", [note(100, 1), note(100, 2), note(100, 3)], 315, [0], {}],
    [
      "older notes fold beside the count, whatever their order",
      [note(100, 3), note(100, 1), note(100, 2)],
      200,
      [1, 2],
      {},
    ],
    ["a kept note stays while newer ones fold", [note(100, 1, true), note(100, 2), note(100, 3)], 250, [1], {}],
    [
      "the notes of one import fold one by one, the later in the list the newer",
      [note(150, 4), note(150, 4), note(150, 4)],
      350,
      [0],
      {},
    ],
    [
      "an older, smaller note is not shown in place of a newer one",
      [note(50, 1), note(200, 2), note(100, 3)],
      250,
      [0, 1],
      {},
    ],
    [
      "the newest stays beside a kept note, held to the room left",
      [note(100, 1, true), note(200, 2)],
      250,
      [],
      { 1: 142 },
    ],
    [
      "the newest stays beside the count, held to what it leaves, when it does not fit whole",
      [note(100, 1), note(300, 2)],
      250,
      [0],
      { 1: 212 },
    ],
    ["the newest too tall for the room alone is held to it, nothing folding", [note(300, 1)], 250, [], { 0: 250 }],
    ["an empty part takes no room and never counts", [note(0, 0), note(100, 1), note(100, 2)], 208, [], {}],
    ["an empty part among folded notes stays out of the count", [note(0, 0), note(100, 1), note(100, 2)], 207, [1], {}],
    ["a kept note taller than the room alone is held to it", [note(300, 1, true)], 250, [], { 0: 250 }],
    [
      "a kept note too tall beside the newest shares the room, the shorter one whole",
      [note(300, 1, true), note(50, 2)],
      250,
      [],
      { 0: 192 },
    ],
    [
      "two kept notes and the newest share what the count leaves",
      [note(300, 1, true), note(300, 2, true), note(50, 3), note(50, 4)],
      250,
      [2],
      { 0: 73, 1: 73 },
    ],
    [
      "held notes never go below their titles",
      [note(300, 1, true), note(300, 2, true), note(300, 3)],
      100,
      [],
      { 0: 40, 1: 40, 2: 40 },
    ],
  ])("%s", (_case, notes, px, folded, held) => {
    const fold = foldCornerNotes(notes, room(px));
    expect({ folded: [...fold.folded].sort(), held: Object.fromEntries(fold.held) }).toEqual({ folded, held });
  });

  it.each<[string, CornerNote[], number, number]>([
    ["each note folded counts once", [note(100, 1), note(100, 1), note(100, 2)], 150, 2],
    ["a part that folds whole counts every note it holds", [note(100, 1, false, 2), note(100, 2)], 150, 2],
    ["nothing folded counts nothing", [note(100, 1), note(100, 2)], 208, 0],
  ])("the count: %s", (_case, notes, px, hidden) => {
    expect(foldCornerNotes(notes, room(px)).hidden).toBe(hidden);
  });

  it.each<[string, CornerNote[], number, Record<number, number>, number?]>([
    ["every note shows whole when they fit beside the count", [note(100, 1), note(100, 2)], 246, {}],
    [
      "every note shows, those too tall held to an even share",
      [note(300, 1, true), note(60, 2), note(200, 3), note(200, 4)],
      404,
      { 0: 94, 2: 94, 3: 94 },
    ],
    [
      "titles that fit to the pixel hold each note to its own, nothing scrolling",
      [note(100, 1), note(100, 2), note(100, 3)],
      174,
      { 0: 40, 1: 40, 2: 40 },
    ],
    [
      "a pixel less, the list shows as many whole notes as fit and scrolls by whole notes",
      [note(100, 1), note(100, 2), note(100, 3)],
      173,
      { 0: 40, 1: 40, 2: 40 },
      88,
    ],
    [
      "a kept note stands out of the list, held to its title, the list taking what it leaves",
      [note(100, 1, true), note(100, 2), note(100, 3), note(100, 4), note(100, 5)],
      200,
      { 0: 40, 1: 40, 2: 40, 3: 40, 4: 40 },
      88,
    ],
    [
      "the list's notes are all as tall as its tallest title, a shorter note stretched to it",
      [titled(100, 60, 1), note(30, 2), note(100, 3)],
      150,
      { 0: 60, 1: 60, 2: 60 },
      60,
    ],
    [
      "one note of the list shows however little room the kept note leaves",
      [note(100, 1, true), note(100, 2)],
      60,
      { 0: 40, 1: 40 },
      40,
    ],
  ])("opened: %s", (_case, notes, px, held, view) => {
    const fold = foldCornerNotes(notes, room(px, true));
    expect({ folded: [...fold.folded], held: Object.fromEntries(fold.held), view: fold.view }).toEqual({
      folded: [],
      held,
      view,
    });
  });
});

describe("focusAfterClose", () => {
  const shown = (...notes: string[]) =>
    notes.map((note) => ({ note: note.replace("-", ""), shown: !note.endsWith("-") }));
  it.each<[string, string[], string, ReturnType<typeof shown>, string | null]>([
    ["the next note takes the focus", ["a", "b", "c"], "b", shown("a", "c"), "c"],
    ["the one before takes it when the last one closed", ["a", "b", "c"], "c", shown("a", "b"), "b"],
    ["a note folded away is passed over", ["a", "b", "c", "d"], "b", shown("a", "c-", "d"), "d"],
    ["with every later note gone, the one before takes it", ["a", "b", "c"], "b", shown("a"), "a"],
    [
      "a note shown again by the fold, nearest above, takes it from the last",
      ["kept", "newest"],
      "newest",
      shown("kept", "older"),
      "older",
    ],
    ["a note still there keeps it", ["a", "b"], "a", shown("a", "b"), "a"],
    ["with none shown, none takes it: the count does", ["a", "b"], "b", shown("a-"), null],
  ])("%s", (_case, before, closed, after, next) => {
    expect(focusAfterClose(before, closed, after)).toBe(next);
  });
});
