import { describe, expect, it } from "vitest";
import { DesktopPhotoFiles } from "./photo-files";
import { OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

const A = "p_" + "a".repeat(24);
const APP = "a_" + "0123456789abcdef";

async function settled(promise: Promise<unknown>): Promise<unknown> {
  return promise.catch((error: { code: string; detail: string }) => `${error.code} ${error.detail}`);
}

describe("DesktopPhotoFiles", () => {
  it.each<[string, StubRoute, unknown]>([
    [
      "a linked original",
      {
        json: {
          exists: true,
          path: "/home/an/a.jpg",
          name: "a.jpg",
          size: 2048,
          mtime: 1_700_000_000_000,
          mode: "link",
        },
      },
      { path: "/home/an/a.jpg", sizeBytes: 2048, modifiedAt: 1_700_000_000_000, exists: true, mode: "link" },
    ],
    [
      "a copy without a time, and odd fields",
      { json: { exists: "yes", size: "big", mode: "copy" } },
      { path: "", sizeBytes: 0, exists: false, mode: "copy" },
    ],
    ["a photo the shell never stored", { status: 404, json: { error: "missing" } }, {}],
    ["no shell", OFFLINE, {}],
    ["another failure", { status: 500, json: { error: "io" } }, "QMR-217 hệ điều hành không mở được (io)"],
  ])("info of %s", async (_case, route, expected) => {
    const shell = stubShell({ "photos/info": route });
    expect(await settled(new DesktopPhotoFiles(shell.call).info(A))).toEqual(expected);
    expect(shell.seen[0]?.json).toEqual({ id: A });
  });

  it.each<[string, StubRoute, unknown]>([
    ["a cancel", { json: { cancelled: true } }, null],
    ["an app without a name", { json: { app: { id: APP } } }, null],
    ["a chosen app", { json: { app: { id: APP, name: "Gimp", path: "/usr/bin/gimp" } } }, { id: APP, name: "Gimp" }],
    [
      "a file that is no program",
      { status: 400, json: { error: "bad_request" } },
      "QMR-217 hệ điều hành không mở được (bad_request)",
    ],
  ])("addApp with %s", async (_case, route, expected) => {
    const shell = stubShell({ "photos/apps/add": route });
    expect(await settled(new DesktopPhotoFiles(shell.call).addApp())).toEqual(expected);
    expect(shell.seen[0]?.json).toEqual({ title: "Chọn ứng dụng để mở ảnh" });
  });

  it("lists well-formed programs only, and nothing when the shell fails", async () => {
    const apps = { json: { apps: [{ id: APP, name: "Gimp" }, { id: 3, name: "x" }, { name: "y" }] } };
    expect(await new DesktopPhotoFiles(stubShell({ "photos/apps": apps }).call).listApps()).toEqual([
      { id: APP, name: "Gimp" },
    ]);
    expect(await new DesktopPhotoFiles(stubShell({ "photos/apps": OFFLINE }).call).listApps()).toEqual([]);
  });

  it("maps failed opens to the photo's or the program's code", async () => {
    const shell = stubShell({
      "photos/open-with": { status: 404, json: { error: "app_gone" } },
      "photos/reveal": { status: 404, json: { error: "missing" } },
      "photos/open": { json: { ok: true } },
    });
    const files = new DesktopPhotoFiles(shell.call);
    expect(await settled(files.openWith(A, APP))).toBe("QMR-218 ứng dụng không còn trên máy");
    expect(await settled(files.reveal(A))).toBe("QMR-217 file ảnh đã bị dời hoặc xoá");
    expect(await settled(files.openDefault(A))).toBeUndefined();
    expect(shell.seen.map((request) => [request.route, request.json])).toEqual([
      ["photos/open-with", { id: A, appId: APP }],
      ["photos/reveal", { id: A }],
      ["photos/open", { id: A }],
    ]);
  });
});
