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
});
