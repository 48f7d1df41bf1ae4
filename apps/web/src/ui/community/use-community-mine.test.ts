import { describe, expect, it, vi } from "vitest";
import { memoryCommunity, submission } from "./fakes.testing";
import { CommunityMineStore } from "./use-community-mine";

describe("the store of one's own submissions", () => {
  it("reads nothing signed out, reads once per user, and drops a reply meant for the user who left", async () => {
    const replies: ((body: unknown) => void)[] = [];
    const mine = vi.fn(() => new Promise<unknown>((resolve) => replies.push(resolve)));
    const store = new CommunityMineStore({ mine }, memoryCommunity());
    store.follow(null);
    expect(mine).not.toHaveBeenCalled();

    store.follow("a");
    store.follow("a");
    expect(mine).toHaveBeenCalledTimes(1);
    store.follow("b");
    replies[1]!({ items: [submission("s-b", "mine-b")] });
    replies[0]!({ items: [submission("s-a", "mine-a")] });
    await vi.waitFor(() => expect(store.snapshot().loaded).toBe(true), { timeout: 30_000 });
    await Promise.resolve();
    expect(store.snapshot().mine.map((item) => item.id)).toEqual(["s-b"]);
  });

  it("counts a failed read as an empty list and acknowledges every rejection, older ones too", async () => {
    const memory = memoryCommunity();
    const failing = new CommunityMineStore({ mine: () => Promise.reject(new Error("HTTP 500")) }, memory);
    failing.follow("a");
    await vi.waitFor(() => expect(failing.snapshot().loaded).toBe(true), { timeout: 30_000 });
    expect(failing.snapshot().mine).toEqual([]);

    const items = [
      submission("r2", "mine-a", { status: "rejected" }),
      submission("r1", "mine-a", { status: "rejected" }),
      submission("p1", "mine-b", { status: "pending" }),
    ];
    const store = new CommunityMineStore({ mine: async () => ({ items }) }, memory);
    store.follow("a");
    await vi.waitFor(() => expect(store.snapshot().unseenRejected.map((item) => item.id)).toEqual(["r2"]), {
      timeout: 30_000,
    });
    store.markSeen();
    expect(memory.seen).toEqual(["r2", "r1"]);
    expect(store.snapshot().unseenRejected).toEqual([]);
  });
});
