import { describe, expect, it } from "vitest";
import { DesktopStorageInfo, parseOriginalsSummary } from "./desktop-storage-info";
import { OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

describe("parseOriginalsSummary", () => {
  it.each([
    [
      { link: 3.7, copy: "2", copyBytes: -5 },
      { link: 3, copy: 0, copyBytes: 0 },
    ],
    [
      { link: 12, copy: 4, copyBytes: 3e9, libraryDir: "/x" },
      { link: 12, copy: 4, copyBytes: 3e9 },
    ],
    [{}, { link: 0, copy: 0, copyBytes: 0 }],
    [[1, 2, 3], null],
    ["3", null],
  ])("reads %j as %j", (raw, expected) => {
    expect(parseOriginalsSummary(raw)).toEqual(expected);
  });
});

describe("DesktopStorageInfo", () => {
  it.each<[string, StubRoute, unknown]>([
    ["a summary", { json: { link: 2, copy: 1, copyBytes: 4096 } }, { link: 2, copy: 1, copyBytes: 4096 }],
    ["a malformed reply", { json: [] }, null],
    ["a failure", { status: 500, json: { error: "io" } }, null],
    ["no shell", OFFLINE, null],
  ])("answers %s with %j and never fails", async (_case, route, expected) => {
    const info = new DesktopStorageInfo(stubShell({ "photos/summary": route }).call, () => undefined);
    expect(await info.originals()).toEqual(expected);
    expect(await info.estimate()).toBeNull();
  });
});
