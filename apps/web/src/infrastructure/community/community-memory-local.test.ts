import { describe, expect, it } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { LocalCommunityMemory, SEEN_REJECTED_KEY, SHARE_HINT_OFF_KEY } from "./community-memory-local";

function memory(initial: Record<string, string> = {}, { failWrites = false, failReads = false } = {}) {
  const items = new Map(Object.entries(initial));
  const kv = new LocalKeyValue(() => ({
    getItem: (key) => {
      if (failReads) throw new DOMException("blocked", "SecurityError");
      return items.get(key) ?? null;
    },
    setItem: (key, value) => {
      if (failWrites) throw new DOMException("full", "QuotaExceededError");
      items.set(key, value);
    },
    removeItem: (key) => void items.delete(key),
  }));
  return { items, memory: new LocalCommunityMemory(kv) };
}

describe("LocalCommunityMemory", () => {
  it.each([
    ["nothing stored", {}, []],
    ["text that is not JSON", { [SEEN_REJECTED_KEY]: "[" }, []],
    ["an object", { [SEEN_REJECTED_KEY]: '{"a":1}' }, []],
    ["numbers among the ids", { [SEEN_REJECTED_KEY]: '["a", 2, "b"]' }, ["a", "b"]],
  ])("reads the seen list from %s", (_case, stored, expected) => {
    expect(memory(stored).memory.seenRejected()).toEqual(expected);
  });

  it("keeps the seen list free of repeats and cut to the newest 500", () => {
    const old = Array.from({ length: 499 }, (_, i) => `s${i}`);
    const { items, memory: store } = memory({ [SEEN_REJECTED_KEY]: JSON.stringify(old) });
    store.addSeen(["s0", "new1", "new2", "new1"]);
    const seen = JSON.parse(items.get(SEEN_REJECTED_KEY)!) as string[];
    expect(seen).toHaveLength(500);
    expect(new Set(seen).size).toBe(500);
    expect(seen.slice(-3)).toEqual(["s0", "new2", "new1"]);
    expect(seen).not.toContain("s1");
  });

  it("ignores storage that refuses writes or reads", () => {
    const refusing = memory({}, { failWrites: true }).memory;
    expect(() => refusing.addSeen(["a"])).not.toThrow();
    expect(() => refusing.turnShareHintOff()).not.toThrow();
    const blocked = memory({ [SHARE_HINT_OFF_KEY]: "1" }, { failReads: true }).memory;
    expect(blocked.seenRejected()).toEqual([]);
    expect(blocked.shareHintOff()).toBe(false);
  });

  it("remembers that the sharing invitation was turned off", () => {
    const { items, memory: store } = memory();
    expect(store.shareHintOff()).toBe(false);
    store.turnShareHintOff();
    expect(items.get(SHARE_HINT_OFF_KEY)).toBe("1");
    expect(store.shareHintOff()).toBe(true);
  });
});
