import { describe, expect, it } from "vitest";
import { LocalKeyValue, type KeyValueStorage } from "../storage/key-value";
import { memoryStorage } from "../storage/memory-storage.testing";
import { LocalRecentAlbum } from "./recent-album";

describe("LocalRecentAlbum", () => {
  it("keeps the last album's id as plain text under quilmora.recentAlbum", () => {
    const storage = memoryStorage();
    const recent = new LocalRecentAlbum(new LocalKeyValue(() => storage));
    recent.set("0123456789abcdef");
    expect(storage.items.get("quilmora.recentAlbum")).toBe("0123456789abcdef");
    expect(recent.get()).toBe("0123456789abcdef");
  });

  it.each(["", "a/b", "x".repeat(65), "../../etc", "id with blank"])("neither stores nor reads the id %j", (id) => {
    const storage = memoryStorage();
    const recent = new LocalRecentAlbum(new LocalKeyValue(() => storage));
    recent.set(id);
    expect(storage.items.size).toBe(0);
    storage.items.set("quilmora.recentAlbum", id);
    expect(recent.get()).toBeNull();
  });

  it("ignores storage that refuses or is missing", () => {
    const refusing: KeyValueStorage = {
      getItem: () => {
        throw new DOMException("denied", "SecurityError");
      },
      setItem: () => {
        throw new DOMException("full", "QuotaExceededError");
      },
      removeItem: () => {},
    };
    for (const storage of [refusing, null]) {
      const recent = new LocalRecentAlbum(new LocalKeyValue(() => storage));
      expect(() => recent.set("abc")).not.toThrow();
      expect(recent.get()).toBeNull();
    }
  });
});
