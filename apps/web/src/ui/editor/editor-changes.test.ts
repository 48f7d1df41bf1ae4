import type { Album } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { EditorChanges } from "./editor-changes";

/** Only identity matters to the history, so an album here is a numbered token. */
const albumOf = (n: number) => ({ id: "a", n }) as unknown as Album;

function fixture(start = albumOf(0)) {
  const saved: Album[] = [];
  let current: Album | null = start;
  const source = {
    latest: () => current,
    update: (next: Album) => {
      current = next;
      saved.push(next);
    },
  };
  const changes = new EditorChanges(source, () => {});
  return { changes, saved, current: () => current, set: (next: Album | null) => (current = next) };
}

describe("EditorChanges", () => {
  it("records and saves nothing for an edit that returns the same album", () => {
    const { changes, saved } = fixture();
    expect(changes.commit((album) => album)).toBe(false);
    expect(changes.canUndo).toBe(false);
    expect(saved).toHaveLength(0);
  });

  it("applies an edit to the newest album, not to one drawn earlier", () => {
    const { changes, set, current } = fixture();
    const imported = albumOf(5);
    set(imported);
    let seen: Album | null = null;
    changes.commit((album) => ((seen = album), albumOf(6)));
    expect(seen).toBe(imported);
    changes.undo();
    expect(current()).toBe(imported);
  });

  it("makes one step of a gesture however many live changes it had", () => {
    const { changes, current } = fixture();
    const start = current();
    changes.begin();
    for (let n = 1; n <= 20; n++) changes.live(() => albumOf(n));
    expect(changes.undo()).toBe(true);
    expect(current()).toBe(start);
    expect(changes.canUndo).toBe(false);
    expect(changes.redo()).toBe(true);
    expect((current() as unknown as { n: number }).n).toBe(20);
  });

  it("does nothing without an album", () => {
    const { changes, set, saved } = fixture();
    set(null);
    expect(changes.commit(() => albumOf(1))).toBe(false);
    changes.begin();
    expect(changes.undo()).toBe(false);
    expect(changes.canUndo).toBe(false);
    expect(saved).toHaveLength(0);
  });

  it("agrees with a list model over random commits, gestures, discards, retracts, undos and redos", () => {
    for (const seed of [3, 11, 29, 4242]) {
      let random = seed;
      const next = () => (random = (random * 1103515245 + 12345) % 2147483648) / 2147483648;
      const { changes, current } = fixture();
      let past: Album[] = [];
      let future: Album[] = [];
      let model = current()!;
      let serial = 1;
      const record = () => {
        past.push(model);
        if (past.length > 100) past = past.slice(1);
        future = [];
      };
      for (let step = 0; step < 600; step++) {
        const at = `seed ${seed}, step ${step}`;
        const roll = next();
        if (roll < 0.15) {
          changes.commit((album) => album);
        } else if (roll < 0.4) {
          const made = albumOf(serial++);
          changes.commit(() => made);
          record();
          model = made;
        } else if (roll < 0.6) {
          // A gesture: recorded once, several live changes, dropped again when it moved nothing.
          const moves = Math.floor(next() * 4);
          changes.begin();
          record();
          for (let m = 0; m < moves; m++) {
            const made = albumOf(serial++);
            changes.live(() => made);
            model = made;
          }
          if (moves === 0) {
            changes.discard();
            past.pop();
          }
        } else if (roll < 0.67) {
          changes.retract();
          const before = past.pop();
          if (before) model = before;
        } else if (roll < 0.85) {
          changes.undo();
          const before = past.pop();
          if (before) {
            future.push(model);
            model = before;
          }
        } else {
          changes.redo();
          const after = future.pop();
          if (after) {
            past.push(model);
            model = after;
          }
        }
        expect(current(), at).toBe(model);
        expect(changes.canUndo, at).toBe(past.length > 0);
        expect(changes.canRedo, at).toBe(future.length > 0);
      }
    }
  });
});

describe("EditorChanges with changes arriving from outside", () => {
  it("undoes and redoes the user's edits around photos that arrived after them, keeping the photos", () => {
    type Token = { readonly id: "a"; readonly steps: readonly string[]; readonly photos: readonly string[] };
    const start: Token = { id: "a", steps: [], photos: [] };
    const { changes, current, set } = fixture(start as unknown as Album);
    const now = () => current() as unknown as Token;
    const step = (name: string) => (album: Album) =>
      ({ ...(album as unknown as Token), steps: [...(album as unknown as Token).steps, name] }) as unknown as Album;
    const arrive = (photo: string) => {
      const edit = (album: Album) =>
        ({
          ...(album as unknown as Token),
          photos: [...(album as unknown as Token).photos, photo],
        }) as unknown as Album;
      // The album hook applies it to the newest value; the history is told afterwards.
      set(edit(current()!));
      changes.arrived(edit);
    };
    changes.commit(step("move"));
    arrive("P1");
    changes.commit(step("resize"));
    arrive("P2");
    expect(changes.undo()).toBe(true);
    expect(now()).toEqual({ id: "a", steps: ["move"], photos: ["P1", "P2"] });
    expect(changes.undo()).toBe(true);
    expect(now()).toEqual({ id: "a", steps: [], photos: ["P1", "P2"] });
    arrive("P3");
    expect(changes.redo()).toBe(true);
    expect(changes.redo()).toBe(true);
    expect(now()).toEqual({ id: "a", steps: ["move", "resize"], photos: ["P1", "P2", "P3"] });
  });
});
