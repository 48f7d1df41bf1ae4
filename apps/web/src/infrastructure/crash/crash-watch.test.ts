import { describe, expect, it, vi } from "vitest";
import { liveRunIds, newRunId } from "./crash-watch";

function locks(query: () => Promise<LockManagerSnapshot>): LockManager {
  return { query, request: vi.fn() } as unknown as LockManager;
}

describe("liveRunIds", () => {
  it("takes the run ids from held locks of this application only", async () => {
    const manager = locks(async () => ({
      held: [{ name: "quilmora-run:abc-1" }, { name: "other" }, { name: "quilmora-run:def-2" }],
      pending: [],
    }));
    expect(await liveRunIds(manager)).toEqual(new Set(["abc-1", "def-2"]));
  });

  it("gives null without locks, on failure and after 500 ms", async () => {
    expect(await liveRunIds(undefined)).toBeNull();
    expect(await liveRunIds(locks(() => Promise.reject(new Error("denied"))))).toBeNull();
    vi.useFakeTimers();
    try {
      const slow = liveRunIds(locks(() => new Promise(() => {})));
      await vi.advanceTimersByTimeAsync(500);
      expect(await slow).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});

it("a run id is the time in base 36 and six random characters", () => {
  expect(newRunId(1_700_000_000_000)).toMatch(/^loyw3v28-[0-9a-z]{6}$/);
});
