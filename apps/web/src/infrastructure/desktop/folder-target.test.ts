import { describe, expect, it, vi } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { DesktopLibraryFolder } from "./desktop-library-folder";
import { createNativeFolders } from "./folder-client";
import { DESKTOP_FOLDER_KEYS, FolderRoles } from "./folder-roles";
import {
  AUTO_BACKUP_FOLDER,
  DesktopFolderTarget,
  VARSHEEN_AGENT_FOLDER,
  type FolderTargetConfig,
} from "./folder-target";
import { memoryStorage, OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

const BACKUP = DESKTOP_FOLDER_KEYS.autoBackup;

function targetShell(
  stored: Record<string, string>,
  routes: Record<string, StubRoute> = {},
  config: FolderTargetConfig = AUTO_BACKUP_FOLDER,
  libraryFolder = "",
) {
  const shell = stubShell({
    "folders/pick": { json: { id: "f_new", name: "Sao lưu", path: "/home/an/Sao lưu" } },
    "folders/status": ({ query }) => ({ json: { id: query[0]![1], name: "Sao lưu", path: "/x", exists: true } }),
    "folders/mkdir": { json: { ok: true } },
    "folders/write": { json: { ok: true } },
    "folders/list": { json: { files: ["a.quilmora"] } },
    "folders/remove": { json: { ok: true } },
    "folders/forget": { json: { ok: true } },
    ...routes,
  });
  // The library folder is read from the settings record the page keeps.
  const settings = JSON.stringify({ v: 1, values: { "storage.libraryFolder": libraryFolder } });
  const storage = memoryStorage({ ...stored, "quilmora.settings": settings });
  const kv = new LocalKeyValue(() => storage);
  const folders = createNativeFolders(shell.call);
  const target = new DesktopFolderTarget(config, { folders, kv, roles: new FolderRoles(kv) });
  const routesCalled = () =>
    shell.seen.map((request) => `${request.route} ${request.query.map((q) => q[1]).join(" ")}`);
  return { shell, storage, kv, target, routesCalled };
}

describe("DesktopFolderTarget", () => {
  it.each<[string, FolderTargetConfig, string]>([
    ["backups", AUTO_BACKUP_FOLDER, "QMR-404"],
    ["the agent folder", VARSHEEN_AGENT_FOLDER, "QMR-213"],
  ])("without a chosen folder, %s read as not chosen and refuse writes with %s", async (_case, config, code) => {
    const { target, shell } = targetShell({}, {}, config);
    expect(await target.status()).toBeNull();
    expect(await target.allow()).toBe(false);
    for (const attempt of [target.write("a", "b.quilmora", new Blob([])), target.list("a"), target.remove("a", "b")]) {
      await expect(attempt).rejects.toMatchObject({ code, detail: "chưa chọn thư mục" });
    }
    expect(shell.seen).toEqual([]);
  });

  it("reads a folder deleted outside the program as not chosen, and its next write fails as gone", async () => {
    const { target } = targetShell(
      { [BACKUP]: "f_1" },
      {
        "folders/status": { json: { id: "f_1", name: "Sao lưu", path: "/x", exists: false } },
        "folders/mkdir": { status: 409, json: { error: "gone" } },
      },
    );
    expect(await target.status()).toBeNull();
    await expect(target.write("Album_abc123", "a.quilmora", new Blob(["x"]))).rejects.toMatchObject({
      code: "QMR-404",
      detail: "thư mục đã bị xoá hoặc đổi tên, hãy chọn lại thư mục",
    });
  });

  it("makes each subfolder once per pick, and again after a failed write", async () => {
    let failWrite = true;
    const { target, routesCalled } = targetShell(
      { [BACKUP]: "f_1" },
      {
        "folders/write": () =>
          failWrite ? ((failWrite = false), { status: 507, json: { error: "disk_full" } }) : { json: { ok: true } },
      },
    );
    await expect(target.write("A", "1.quilmora", new Blob(["x"]))).rejects.toMatchObject({ code: "QMR-404" });
    await target.write("A", "1.quilmora", new Blob(["x"]));
    await target.write("A", "2.quilmora", new Blob(["x"]));
    expect(await target.list("A")).toEqual(["a.quilmora"]);
    await target.write("", "loose.quilmora", new Blob(["x"]));
    await target.remove("A", "1.quilmora");
    expect(routesCalled()).toEqual([
      "folders/mkdir f_1 A",
      "folders/write f_1 A/1.quilmora 0 1",
      "folders/mkdir f_1 A",
      "folders/write f_1 A/1.quilmora 0 1",
      "folders/write f_1 A/2.quilmora 0 1",
      "folders/list f_1 A",
      "folders/write f_1 loose.quilmora 0 1",
      "folders/remove f_1 A/1.quilmora",
    ]);
  });

  it.each<[string, Record<string, string>, string, string[]]>([
    ["a different folder", { [BACKUP]: "f_old" }, "", ["f_old"]],
    ["the same folder", { [BACKUP]: "f_new" }, "", []],
    ["a folder the output still uses", { [BACKUP]: "f_old", [DESKTOP_FOLDER_KEYS.output]: "f_old" }, "", []],
    ["the library folder", { [BACKUP]: "f_old" }, "f_old", []],
  ])(
    "forgets the id a pick replaces only when nothing else holds it: %s",
    async (_case, stored, libraryFolder, forgotten) => {
      const picked: string[] = [];
      const config = { ...AUTO_BACKUP_FOLDER, onPicked: (path: string) => picked.push(path) };
      const { target, kv, shell } = targetShell(stored, {}, config, libraryFolder);
      expect(await target.pick()).toBe("Sao lưu");
      expect(kv.read(BACKUP)).toBe("f_new");
      expect(picked).toEqual(["/home/an/Sao lưu"]);
      expect(shell.seen[0]?.json).toEqual({ title: "Chọn thư mục sao lưu" });
      await vi.waitFor(
        () =>
          expect(shell.seen.filter((r) => r.route === "folders/forget").map((r) => r.query[0]![1])).toEqual(forgotten),
        { timeout: 30_000 },
      );
    },
  );

  it("forgets the chosen folder unless another role holds it, and maps a failed pick", async () => {
    const { target, kv, routesCalled } = targetShell({ [BACKUP]: "f_1" }, { "folders/pick": OFFLINE });
    await target.forget();
    expect(kv.read(BACKUP)).toBeNull();
    expect(routesCalled()).toEqual(["folders/forget f_1"]);
    await expect(target.pick()).rejects.toMatchObject({
      code: "QMR-404",
      detail: "không liên lạc được với vỏ ứng dụng, hãy mở lại Quilmora",
    });

    const shared = targetShell({ [BACKUP]: "f_1", [DESKTOP_FOLDER_KEYS.varsheenAgent]: "f_1" });
    await shared.target.forget();
    expect(shared.routesCalled()).toEqual([]);
  });

  it("counts blocked storage as no folder", async () => {
    const { target, storage } = targetShell({ [BACKUP]: "f_1" });
    storage.refuse = true;
    expect(await target.status()).toBeNull();
    await expect(target.pick()).resolves.toBe("Sao lưu");
  });
});

describe("DesktopLibraryFolder", () => {
  it("picks through the shell's dialog and names only folders that still exist", async () => {
    const shell = stubShell({
      "folders/pick": { json: { id: "f_lib", name: "Kho ảnh", path: "/mnt/Kho ảnh" } },
      "folders/status": ({ query }) => ({
        json: { id: query[0]![1], name: "Kho ảnh", path: "/mnt/Kho ảnh", exists: query[0]![1] === "f_lib" },
      }),
    });
    const library = new DesktopLibraryFolder(createNativeFolders(shell.call));
    expect(await library.pick()).toEqual({ id: "f_lib", name: "Kho ảnh" });
    expect(shell.seen[0]?.json).toEqual({ title: "Chọn thư mục kho ảnh gốc" });
    expect([await library.name("f_lib"), await library.name("f_gone"), await library.name("")]).toEqual([
      "Kho ảnh",
      null,
      null,
    ]);
  });

  it.each<[string, StubRoute, unknown]>([
    ["a cancel", { json: { cancelled: true } }, null],
    ["a full disk", { status: 507, json: { error: "disk_full" } }, "QMR-216 ổ đĩa đã đầy, chưa cất được ảnh gốc"],
  ])("answers %s", async (_case, route, expected) => {
    const library = new DesktopLibraryFolder(createNativeFolders(stubShell({ "folders/pick": route }).call));
    const result = await library
      .pick()
      .catch((error: { code: string; detail: string }) => `${error.code} ${error.detail}`);
    expect(result).toEqual(expected);
  });
});
