import { AppError } from "@quilmora/application";
import { describe, expect, it, vi } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { createNativeFolders } from "./folder-client";
import { DESKTOP_FOLDER_KEYS, FolderRoles } from "./folder-roles";
import { pickDesktopOutputFolder } from "./output-folder";
import { memoryStorage, stubShell, type StubRoute } from "./testing/stub-shell";

const OUTPUT = DESKTOP_FOLDER_KEYS.output;

/** A shell whose picked folder "In" already holds files in the subfolders named in `taken`. */
function outputShell(taken: string[], stored: Record<string, string> = {}, routes: Record<string, StubRoute> = {}) {
  const shell = stubShell({
    "folders/pick": { json: { id: "f_new", name: "In", path: "/home/an/In" } },
    "folders/list": ({ query }) => ({ json: { files: taken.includes(query[1]![1]) ? ["x.jpg"] : [] } }),
    "folders/mkdir": { json: { ok: true } },
    "folders/forget": { json: { ok: true } },
    "folders/write": { json: { ok: true } },
    "export/save": { json: { ok: true } },
    ...routes,
  });
  const storage = memoryStorage(stored);
  const kv = new LocalKeyValue(() => storage);
  const deps = {
    folders: createNativeFolders(shell.call),
    kv,
    roles: new FolderRoles(kv, () => ""),
    call: shell.call,
    now: () => 1_700_000_000_000,
  };
  const calls = (route: string) => shell.seen.filter((request) => request.route === route);
  return { shell, storage, kv, deps, calls };
}

describe("pickDesktopOutputFolder", () => {
  it.each([
    [[], "Album"],
    [["Album"], "Album (2)"],
    [["Album", "Album (2)", "Album (3)"], "Album (4)"],
    [["Album", ...Array.from({ length: 998 }, (_, i) => `Album (${i + 2})`)], "Album (1700000000000)"],
  ])("with %j taken makes the subfolder %s", async (taken, expected) => {
    const { deps, calls } = outputShell(taken);
    const folder = await pickDesktopOutputFolder("Album", deps);
    expect(folder?.name).toBe(`In/${expected}`);
    expect(calls("folders/mkdir").map((request) => request.query)).toEqual([
      [
        ["id", "f_new"],
        ["rel", expected],
      ],
    ]);
  });

  it("stops with QMR-404 when a listing fails instead of writing among earlier files", async () => {
    const { deps, calls } = outputShell([], {}, { "folders/list": { status: 500, json: { error: "io" } } });
    await expect(pickDesktopOutputFolder("Album", deps)).rejects.toMatchObject({
      code: "QMR-404",
      detail: "lỗi ghi file (io)",
    });
    expect(calls("folders/mkdir")).toEqual([]);
  });

  it("returns null on cancel and keeps the remembered folder", async () => {
    const { deps, calls, kv } = outputShell(
      [],
      { [OUTPUT]: "f_old" },
      { "folders/pick": { json: { cancelled: true } } },
    );
    expect(await pickDesktopOutputFolder("Album", deps)).toBeNull();
    expect(kv.read(OUTPUT)).toBe("f_old");
    expect(calls("folders/forget")).toEqual([]);
  });

  it.each([
    ["a different earlier folder", { [OUTPUT]: "f_old" }, ["f_old"]],
    ["the same folder again", { [OUTPUT]: "f_new" }, []],
    ["an earlier folder that backups still use", { [OUTPUT]: "f_old", [DESKTOP_FOLDER_KEYS.autoBackup]: "f_old" }, []],
  ])("forgets the earlier id only when nothing else holds it: %s", async (_case, stored, forgotten) => {
    const { deps, calls, kv } = outputShell([], stored);
    await pickDesktopOutputFolder("Album", deps);
    expect(kv.read(OUTPUT)).toBe("f_new");
    await vi.waitFor(() => expect(calls("folders/forget").map((request) => request.query[0]![1])).toEqual(forgotten), {
      timeout: 30_000,
    });
  });

  it("writes page data in chunks into the subfolder and moves a shell file there by the export route", async () => {
    const { deps, calls } = outputShell(["Album"]);
    const folder = (await pickDesktopOutputFolder("Album", deps))!;
    await folder.write("Trang 1.jpg", new Blob(["jpeg"]));
    await folder.write("Album.pdf", { nativeJob: "j_7", bytes: 9 } as unknown as Blob);
    expect(calls("folders/write").map((request) => request.query.slice(0, 2))).toEqual([
      [
        ["id", "f_new"],
        ["rel", "Album (2)/Trang 1.jpg"],
      ],
    ]);
    expect(calls("export/save").map((request) => request.query)).toEqual([
      [
        ["job", "j_7"],
        ["id", "f_new"],
        ["rel", "Album (2)/Album.pdf"],
      ],
    ]);
  });

  it.each<[string, string, StubRoute, string, string]>([
    ["a write", "Trang 1.jpg", { status: 409, json: { error: "gone" } }, "folders/write", "QMR-404"],
    ["a shell file's move", "Album.pdf", { status: 404, json: { error: "gone" } }, "export/save", "QMR-409"],
  ])("maps a failed %s", async (_case, name, route, path, code) => {
    const { deps } = outputShell([], {}, { [path]: route });
    const folder = (await pickDesktopOutputFolder("Album", deps))!;
    const data = name.endsWith(".pdf") ? ({ nativeJob: "j_7", bytes: 9 } as unknown as Blob) : new Blob(["x"]);
    const error = await folder.write(name, data).catch((failure: unknown) => failure);
    expect(error).toBeInstanceOf(AppError);
    expect((error as AppError).code).toBe(code);
  });
});
