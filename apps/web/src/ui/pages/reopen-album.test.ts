import { beforeEach, describe, expect, it, vi } from "vitest";

/** A fresh module per test: its flag lives for one page load. */
async function freshModule() {
  vi.resetModules();
  return import("./reopen-album");
}

describe("reopening the album edited last", () => {
  let reopen: Awaited<ReturnType<typeof freshModule>>;
  beforeEach(async () => {
    reopen = await freshModule();
  });

  it.each([
    ["the setting on and the album present", { enabled: true, lastId: "b", alreadyChecked: false }, "b"],
    ["the album deleted since", { enabled: true, lastId: "z", alreadyChecked: false }, null],
    ["the setting off", { enabled: false, lastId: "b", alreadyChecked: false }, null],
    ["no album edited yet", { enabled: true, lastId: null, alreadyChecked: false }, null],
    ["already checked in this load", { enabled: true, lastId: "b", alreadyChecked: true }, null],
  ])("%s", (_, input, expected) => {
    expect(reopen.albumToReopen({ ...input, existingIds: ["a", "b"] })).toBe(expected);
  });

  it("lets only the first arrival of a page load check", () => {
    expect([reopen.takeReopenCheck(), reopen.takeReopenCheck(), reopen.takeReopenCheck()]).toEqual([false, true, true]);
  });

  it.each(["/", "/album", "/album/"])("keeps the check for a page opened at %s", (path) => {
    reopen.noteStartPath(path);
    expect(reopen.takeReopenCheck()).toBe(false);
  });

  it.each(["/album/abc", "/album/abc/anh", "/cai-dat", "/album/moi"])(
    "spends the check for a page opened at %s",
    (path) => {
      reopen.noteStartPath(path);
      expect(reopen.takeReopenCheck()).toBe(true);
    },
  );
});
