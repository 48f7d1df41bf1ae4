import { describe, expect, it } from "vitest";
import { History } from "./history";

describe("History", () => {
  it("keeps the last 100 of 101 records: 100 undos succeed and the first value is gone", () => {
    const history = new History<number>();
    for (let value = 0; value <= 100; value += 1) history.record(value);
    let current = 101;
    const restored: number[] = [];
    for (;;) {
      const previous = history.undo(current);
      if (previous === undefined) break;
      restored.push(previous);
      current = previous;
    }
    expect(restored).toHaveLength(100);
    expect(restored.at(-1)).toBe(1);
  });

  it("ends the redo chain on a new record", () => {
    const history = new History<string>();
    history.record("a");
    history.undo("b");
    expect(history.canRedo).toBe(true);
    history.record("a2");
    expect(history.canRedo).toBe(false);
  });

  it("does nothing on undo of an empty history", () => {
    const history = new History<string>();
    expect(history.undo("now")).toBeUndefined();
    expect(history.canRedo).toBe(false);
  });

  it("redo after undo returns the value passed as current to undo, by identity", () => {
    const history = new History<{ n: number }>();
    const before = { n: 1 };
    const after = { n: 2 };
    history.record(before);
    expect(history.undo(after)).toBe(before);
    expect(history.redo(before)).toBe(after);
    expect(history.canRedo).toBe(false);
    expect(history.canUndo).toBe(true);
  });

  it("retracts without creating a redo step; discards quietly when empty", () => {
    const history = new History<string>();
    history.record("x");
    history.undo("y");
    history.redo("x");
    history.record("y");
    expect(history.retract()).toBe("y");
    expect(history.canRedo).toBe(false);
    expect(history.past).toEqual(["x"]);
    history.clear();
    history.discard();
    expect(history.retract()).toBeUndefined();
    expect(history.canUndo).toBe(false);
  });

  it("agrees with a timeline model over random operations", () => {
    // The model keeps every state of the session in order, a cursor on the current one and the oldest state
    // the history may still return to (older ones fall off past the limit).
    for (const seed of [1, 7, 42, 2024]) {
      let random = seed;
      const next = () => (random = (random * 1103515245 + 12345) % 2147483648) / 2147483648;
      const limit = 5;
      const history = new History<number>(limit);
      let timeline = [0];
      let cursor = 0;
      let floor = 0;
      const at = (step: number) => `seed ${seed}, step ${step}`;
      for (let step = 0; step < 500; step += 1) {
        const roll = next();
        const current = timeline[cursor]!;
        if (roll < 0.45) {
          history.record(current);
          timeline = [...timeline.slice(0, cursor + 1), timeline.length + step * 1000];
          cursor += 1;
          if (cursor - floor > limit) floor += 1;
        } else if (roll < 0.75) {
          const previous = history.undo(current);
          if (cursor === floor) expect(previous, at(step)).toBeUndefined();
          else expect(previous, at(step)).toBe(timeline[--cursor]);
        } else if (roll < 0.95) {
          const following = history.redo(current);
          if (cursor === timeline.length - 1) expect(following, at(step)).toBeUndefined();
          else expect(following, at(step)).toBe(timeline[++cursor]);
        } else {
          history.clear();
          timeline = [current];
          cursor = 0;
          floor = 0;
        }
        expect(history.past, at(step)).toEqual(timeline.slice(floor, cursor));
        expect(history.future, at(step)).toEqual(timeline.slice(cursor + 1).reverse());
      }
    }
  });
});
