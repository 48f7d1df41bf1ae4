import { describe, expect, it } from "vitest";
import { NO_LEFTOVERS, importBegun, importEnded, leftoversDismissed, leftoversSettled } from "./import-leftovers";

const names = (...list: string[]) => list.map((name) => `${name}.jpg`);

describe("an album's import leftovers", () => {
  it("keeps what a stopped import never imported, adds a second cut, and forgets an import that ended whole", () => {
    let leftovers = importBegun(NO_LEFTOVERS, { id: "i1", names: names("A", "B", "C", "D") });
    leftovers = importBegun(leftovers, { id: "i2", names: names("E", "F") });
    leftovers = importEnded(leftovers, "i1", names("C", "D"));
    expect(leftovers).toEqual({
      version: 1,
      running: [{ id: "i2", names: names("E", "F") }],
      missing: { picked: 4, names: names("C", "D") },
    });
    leftovers = importEnded(leftovers, "i2", []);
    expect(leftovers.running).toEqual([]);
    leftovers = importEnded(importBegun(leftovers, { id: "i3", names: names("G", "H") }), "i3", names("H"));
    expect(leftovers.missing).toEqual({ picked: 6, names: names("C", "D", "H") });
    expect(leftoversDismissed(leftovers)).toEqual({ version: 1, running: [], missing: null });
  });

  it.each([
    {
      case: "an import the page ended with: its files not in the album are missing",
      running: ["r1"],
      here: [],
      album: names("A", "C"),
      missing: { picked: 4, names: names("B", "D") },
    },
    {
      case: "an import still running here is left alone",
      running: ["r1"],
      here: ["r1"],
      album: names("A"),
      missing: null,
    },
    {
      case: "missing files imported again are missing no more",
      running: [],
      here: [],
      cut: names("B", "D"),
      album: names("A", "B", "D"),
      missing: null,
    },
    {
      case: "missing files partly imported again",
      running: [],
      here: [],
      cut: names("B", "D"),
      album: names("A", "D"),
      missing: { picked: 4, names: names("B") },
    },
  ])("settles against the album: $case", (row) => {
    let leftovers = NO_LEFTOVERS;
    for (const id of row.running) leftovers = importBegun(leftovers, { id, names: names("A", "B", "C", "D") });
    if (row.cut) leftovers = { ...leftovers, missing: { picked: 4, names: row.cut } };
    const settled = leftoversSettled(leftovers, new Set(row.album), new Set(row.here));
    expect(settled.missing).toEqual(row.missing);
    expect(settled.running.map(({ id }) => id)).toEqual(row.here);
    // Settled again, nothing changes: the very same value.
    expect(leftoversSettled(settled, new Set(row.album), new Set(row.here))).toBe(settled);
  });
});
