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
    const flushed = work.depart("close", async () => true);
    if (refused) await expect(flushed).rejects.toMatchObject({ code: "QMR-224" });
    else await expect(flushed).resolves.toBe(true);
    expect(saves).toBe(rounds);
  });

  it.each([
    { name: "goes", go: async () => true, resumed: false, outcome: "went" },
    { name: "is not taken (the user stayed, no restart)", go: async () => false, resumed: true, outcome: "stayed" },
    {
      name: "fails",
      go: async () => Promise.reject(new Error("refused")),
      resumed: true,
      outcome: "failed",
    },
    { name: "is refused by a failing save", go: async () => true, failing: true, resumed: true, outcome: "failed" },
  ])("holds the work that runs while a departure saves, and lets it go on when the departure $name", async (row) => {
    const work = new PendingWork();
    const events: string[] = [];
    work.register({
      flush: async () => void events.push("paused"),
      hasUnsaved: () => false,
      resume: () => void events.push("resumed"),
    });
    if (row.failing) work.register({ flush: async () => undefined, hasUnsaved: () => true, saveFailed: () => true });
    const outcome = await work
      .depart("reload", async () => {
        events.push("go");
        return row.go();
      })
      .then(
        (went) => (went ? "went" : "stayed"),
        () => "failed",
      );
    expect(outcome).toBe(row.outcome);
    expect(events).toEqual(["paused", ...(row.failing ? [] : ["go"]), ...(row.resumed ? ["resumed"] : [])]);
  });

  it("tells the screen which departure waits and for how many photos, until it has gone", async () => {
    const work = new PendingWork();
    let running = 2;
    let finish: () => void = () => undefined;
    work.register({
      flush: () => new Promise<void>((resolve) => (finish = resolve)),
      hasUnsaved: () => running > 0,
      finishing: () => running,
    });
    const seen: unknown[] = [];
    work.subscribe(() => seen.push(work.departure()));
    expect(work.departure()).toBeNull();
    const leaving = work.depart("close", async () => true);
    running = 1;
    work.changed();
    running = 0;
    finish();
    await leaving;
    expect(seen).toEqual([{ kind: "close", finishing: 2 }, { kind: "close", finishing: 1 }, null]);
  });
});
