import { describe, expect, it, vi } from "vitest";
import { reportLanguage } from "./lang-report";

function marks(initial: string | null = null) {
  let value = initial;
  return { getItem: () => value, setItem: (_key: string, next: string) => void (value = next), value: () => value };
}

describe("reportLanguage", () => {
  it("sends once per user and language and keeps the mark only after a 2xx answer", async () => {
    const storage = marks();
    const refused = vi.fn(async () => false);
    await reportLanguage("u1", "en", refused, storage);
    expect(storage.value()).toBeNull();
    const taken = vi.fn(async () => true);
    await reportLanguage("u1", "en", taken, storage);
    await reportLanguage("u1", "en", taken, storage);
    expect(taken).toHaveBeenCalledTimes(1);
    expect(storage.value()).toBe("u1:en");
    await reportLanguage("u1", "vi", taken, storage);
    expect(taken).toHaveBeenLastCalledWith("vi");
    expect(storage.value()).toBe("u1:vi");
  });

  it("never fails on a thrown send or a blocked storage", async () => {
    const blocked = {
      getItem: () => {
        throw new Error("blocked");
      },
      setItem: () => {
        throw new Error("blocked");
      },
    };
    await expect(reportLanguage("u1", "vi", async () => true, blocked)).resolves.toBeUndefined();
    await expect(reportLanguage("u1", "vi", async () => Promise.reject(new Error("x")), null)).resolves.toBeUndefined();
  });
});
