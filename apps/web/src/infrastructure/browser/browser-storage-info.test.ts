import { describe, expect, it } from "vitest";
import type { StorageInfo } from "@quilmora/application";
import { BrowserStorageInfo } from "./browser-storage-info";

describe("BrowserStorageInfo", () => {
  it("answers with the storage manager's figures and flags", async () => {
    const info = new BrowserStorageInfo(() => ({
      estimate: async () => ({ usage: 1200, quota: 5_000_000 }),
      persisted: async () => false,
      persist: async () => true,
    }));
    expect(await info.estimate()).toEqual({ usage: 1200, quota: 5_000_000 });
    expect(await info.persisted()).toBe(false);
    expect(await info.requestPersist()).toBe(true);
    expect((info as StorageInfo).originals).toBeUndefined();
  });

  it.each([
    ["no storage manager", () => undefined],
    ["an estimate without numbers", () => ({ estimate: async () => ({ usage: 10 }), persisted: undefined })],
    [
      "a manager that fails",
      () => ({ estimate: () => Promise.reject(new Error("x")), persisted: () => Promise.reject(new Error("x")) }),
    ],
    [
      "a manager that throws on access",
      () => {
        throw new DOMException("denied", "SecurityError");
      },
    ],
  ])("answers null with %s", async (_case, manager) => {
    const info = new BrowserStorageInfo(manager as never);
    expect(await info.estimate()).toBeNull();
    expect(await info.persisted()).toBeNull();
    expect(await info.requestPersist()).toBeNull();
  });
});
