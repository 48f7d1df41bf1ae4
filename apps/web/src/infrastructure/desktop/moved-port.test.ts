import { describe, expect, it } from "vitest";
import type { KeyValueStorage } from "../key-value";
import { movedPort, SessionMovedPortNotice } from "./moved-port";

function memoryStorage(): KeyValueStorage {
  const items = new Map<string, string>();
  return {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
  };
}

describe("movedPort", () => {
  it.each([
    ["47861", null],
    ["47862", 47862],
    ["40123", 40123],
    ["", null],
    ["0", null],
    ["99999", null],
  ])("reads the port %j as %j", (port, expected) => {
    expect(movedPort({ port })).toBe(expected);
  });
});

describe("SessionMovedPortNotice", () => {
  it("stays pending in its page load until closed, and is not pending in a later page load of the session", () => {
    const storage = memoryStorage();
    const first = new SessionMovedPortNotice(47862, () => storage);
    expect([first.port, first.usualPort, first.pending()]).toEqual([47862, 47861, true]);
    first.markShown();
    expect(first.pending()).toBe(true);
    expect(new SessionMovedPortNotice(47862, () => storage).pending()).toBe(false);
    first.close();
    expect(first.pending()).toBe(false);
    expect(new SessionMovedPortNotice(47862, memoryStorage).pending()).toBe(true);
  });

  it("still closes when session storage refuses", () => {
    const refusing = (): KeyValueStorage => {
      throw new DOMException("denied", "SecurityError");
    };
    const notice = new SessionMovedPortNotice(47862, refusing);
    expect(notice.pending()).toBe(true);
    notice.markShown();
    notice.close();
    expect(notice.pending()).toBe(false);
  });
});
