import { describe, expect, it } from "vitest";
import { foldCornerNotes, type CornerNote } from "./editor-notes-fold";

/** A note of that height, come at that time; "kept" when it never folds. */
const note = (height: number, arrival: number, kept = false): CornerNote => ({ height, arrival, kept });

/** 8 px between notes and a 30 px count. */
const room = (px: number) => ({ room: px, gap: 8, count: 30 });

describe("foldCornerNotes", () => {
  it.each<[string, CornerNote[], number, number[], number | null]>([
    ["all notes that fit show, to the pixel", [note(100, 1), note(100, 2), note(100, 3)], 316, [], null],
    ["the oldest folds first", [note(100, 1), note(100, 2), note(100, 3)], 315, [0], null],
    [
      "older notes fold beside the count, whatever their order",
      [note(100, 3), note(100, 1), note(100, 2)],
      200,
      [1, 2],
      null,
    ],
    ["a kept note stays while newer ones fold", [note(100, 1, true), note(100, 2), note(100, 3)], 250, [1], null],
    ["the newest folds when it does not fit beside the kept note", [note(100, 1, true), note(200, 2)], 250, [1], null],
    [
      "an older, smaller note is not shown in place of a newer one",
      [note(50, 1), note(200, 2), note(100, 3)],
      250,
      [0, 1],
      null,
    ],
    ["even the newest folds when it does not fit with the count", [note(100, 1), note(300, 2)], 250, [0, 1], null],
    ["an empty part takes no room and never counts", [note(0, 0), note(100, 1), note(100, 2)], 208, [], null],
    [
      "an empty part among folded notes stays out of the count",
      [note(0, 0), note(100, 1), note(100, 2)],
      207,
      [1],
      null,
    ],
    ["a kept note taller than the room alone is held to it", [note(300, 1, true)], 250, [], 250],
    [
      "a kept note too tall beside the count is held to what the count leaves",
      [note(300, 1, true), note(50, 2)],
      250,
      [1],
      212,
    ],
    [
      "two kept notes share what the count leaves",
      [note(300, 1, true), note(300, 2, true), note(50, 3)],
      250,
      [2],
      102,
    ],
  ])("%s", (_case, notes, px, folded, keptHeight) => {
    const fold = foldCornerNotes(notes, room(px));
    expect({ folded: [...fold.folded].sort(), keptHeight: fold.keptHeight }).toEqual({ folded, keptHeight });
  });
});
