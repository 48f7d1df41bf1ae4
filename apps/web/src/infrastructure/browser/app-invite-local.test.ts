import { EMPTY_INVITE_STATE } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { LocalInviteMemory } from "./app-invite-local";
import { LocalKeyValue } from "../storage/key-value";

function storage(initial: Record<string, string> = {}, refuse = false) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    kv: new LocalKeyValue(() => ({
      getItem: (key) => items.get(key) ?? null,
      setItem: (key, value) => {
        if (refuse) throw new DOMException("full", "QuotaExceededError");
        items.set(key, value);
      },
      removeItem: (key) => void items.delete(key),
    })),
  };
}

describe("LocalInviteMemory", () => {
  it("keeps the state as JSON under its key and reads it back checked", () => {
    const { kv, items } = storage();
    const memory = new LocalInviteMemory(kv);
    memory.write({ ...EMPTY_INVITE_STATE, firstSeenAt: 5, dismissals: 1 });
    expect(JSON.parse(items.get("qmr.appInvite")!)).toEqual({
      firstSeenAt: 5,
      lastShownAt: null,
      dismissals: 1,
      takenAt: null,
    });
    items.set("qmr.appInvite", '{"dismissals":"2","firstSeenAt":-5}');
    expect(memory.read()).toEqual({ ...EMPTY_INVITE_STATE, dismissals: 2 });
  });

  it("reads a missing or damaged entry as empty and drops a refused write", () => {
    expect(new LocalInviteMemory(storage().kv).read()).toEqual(EMPTY_INVITE_STATE);
    expect(new LocalInviteMemory(storage({ "qmr.appInvite": "{" }).kv).read()).toEqual(EMPTY_INVITE_STATE);
    const full = storage({}, true);
    expect(() => new LocalInviteMemory(full.kv).write({ ...EMPTY_INVITE_STATE, firstSeenAt: 5 })).not.toThrow();
    expect(full.items.size).toBe(0);
  });
});
