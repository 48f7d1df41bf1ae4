import { describe, expect, it } from "vitest";
import { PendingWork, type PendingWorkItem } from "./pending-work";

describe("PendingWork", () => {
  it("has pending work while an item is unsaved or still writing, and none once it is removed", () => {
    const cases: [string, PendingWorkItem, boolean][] = [
      ["saved", { flush: async () => undefined, hasUnsaved: () => false }, false],
      [
        "saved, nothing writing",
        { flush: async () => undefined, hasUnsaved: () => false, isSaving: () => false },
        false,
      ],
      ["unsaved", { flush: async () => undefined, hasUnsaved: () => true }, true],
      ["writing", { flush: async () => undefined, hasUnsaved: () => false, isSaving: () => true }, true],
    ];
    for (const [name, item, pending] of cases) {
      const work = new PendingWork();
      work.register({ flush: async () => undefined, hasUnsaved: () => false });
      const remove = work.register(item);
      expect(work.hasPending(), name).toBe(pending);
      remove();
      expect(work.hasPending(), name).toBe(false);
    }
  });

  it.each([
    // An edit made while the first save ran: the save worked, so the flush saves again and ends saved.
    { name: "an edit during the save", outcomes: [true, true], failedKnown: true, rounds: 2, refused: false },
    { name: "a failing save", outcomes: [false], failedKnown: true, rounds: 1, refused: true },
    {
      name: "an edit during the save, then a failing save",
      outcomes: [true, false],
      failedKnown: true,
      rounds: 2,
      refused: true,
    },
    // An item that cannot tell a failure from a new edit is refused after one round, as before.
    {
      name: "unsaved work of an item that cannot tell",
      outcomes: [true, true],
      failedKnown: false,
      rounds: 1,
      refused: true,
    },
    // Edits that never stop (a drag held through a close) are saved as they stood and once more, then the
    // departure goes on: nothing failed.
    { name: "edits that keep coming", outcomes: Array(20).fill(true), failedKnown: true, rounds: 2, refused: false },
  ])("flushes again after $name", async ({ outcomes, failedKnown, rounds, refused }) => {
    let saves = 0;
    let dirty = true;
    let failed = false;
    const work = new PendingWork();
    work.register({
      flush: async () => {
        const worked = outcomes[saves++] ?? true;
        failed = !worked;
        // Another edit comes while each save runs, but for the last planned one.
        dirty = !worked || saves < outcomes.length;
      },
      hasUnsaved: () => dirty,
      ...(failedKnown ? { saveFailed: () => failed } : {}),
    });
    const flushed = work.flushAll();
    if (refused) await expect(flushed).rejects.toMatchObject({ code: "QMR-224" });
    else await expect(flushed).resolves.toBeUndefined();
    expect(saves).toBe(rounds);
  });
});
