import { describe, expect, it, vi } from "vitest";
import type { SettingsStore, StoredSettings } from "@quilmora/application";
import { DesktopSettingsStore, hydrateSettingsFromShell } from "./settings-mirror";

function local(stored = false) {
  const saved: StoredSettings[] = [];
  return { hasStored: () => stored, save: (data: StoredSettings) => void saved.push(data), saved };
}

describe("hydrateSettingsFromShell", () => {
  it("asks nothing when settings are stored", async () => {
    const get = vi.fn(async () => ({ "general.language": "en" }));
    expect(await hydrateSettingsFromShell(local(true), get)).toBe(false);
    expect(get).not.toHaveBeenCalled();
  });

  it.each([
    ["wrapped", { v: 1, values: { "general.language": "en" } }],
    ["flat", { "general.language": "en" }],
  ])("stores the %s form as one record", async (_case, reply) => {
    const target = local();
    expect(await hydrateSettingsFromShell(target, async () => reply)).toBe(true);
    expect(target.saved).toEqual([{ v: 1, values: { "general.language": "en" } }]);
  });

  it.each([
    ["an empty object", async () => ({})],
    ["a list", async () => []],
    ["a failure", async () => Promise.reject(new Error("offline"))],
  ])("writes nothing for %s", async (_case, get) => {
    const target = local();
    expect(await hydrateSettingsFromShell(target, get)).toBe(false);
    expect(target.saved).toEqual([]);
  });

  it("does not wait past the time-out, and ignores a late reply", async () => {
    vi.useFakeTimers();
    try {
      const target = local();
      let answer: (value: unknown) => void = () => {};
      const result = hydrateSettingsFromShell(target, () => new Promise((resolve) => (answer = resolve)));
      await vi.advanceTimersByTimeAsync(2000);
      expect(await result).toBe(false);
      answer({ "general.language": "en" });
      await vi.runAllTimersAsync();
      expect(target.saved).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("DesktopSettingsStore", () => {
  it("saves locally first and posts every save in order, even after a failed post", async () => {
    const saved: StoredSettings[] = [];
    const inner: SettingsStore = { load: () => "raw", save: (data) => void saved.push(data) };
    const posts: unknown[] = [];
    let first = true;
    const store = new DesktopSettingsStore(inner, async (values) => {
      posts.push(values);
      if (first) {
        first = false;
        throw new Error("offline");
      }
    });
    store.save({ v: 1, values: { a: 1 } });
    store.save({ v: 1, values: { a: 2 } });
    expect(saved).toHaveLength(2);
    expect(store.load()).toBe("raw");
    await vi.waitFor(() => expect(posts).toEqual([{ a: 1 }, { a: 2 }]), { timeout: 30_000 });
  });
});
