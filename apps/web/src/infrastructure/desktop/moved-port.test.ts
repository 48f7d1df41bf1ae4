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
  it("is shown once per session, also to a page loaded again", () => {
    const storage = memoryStorage();
    const first = new SessionMovedPortNotice(47862, () => storage);
    expect([first.port, first.usualPort, first.wasShown()]).toEqual([47862, 47861, false]);
    first.markShown();
    expect(first.wasShown()).toBe(true);
    expect(new SessionMovedPortNotice(47862, () => storage).wasShown()).toBe(true);
    expect(new SessionMovedPortNotice(47862, memoryStorage).wasShown()).toBe(false);
  });

  it("remembers within the page when session storage refuses", () => {
    const refusing = (): KeyValueStorage => {
      throw new DOMException("denied", "SecurityError");
    };
    const notice = new SessionMovedPortNotice(47862, refusing);
    expect(notice.wasShown()).toBe(false);
    notice.markShown();
    expect(notice.wasShown()).toBe(true);
  });
});
