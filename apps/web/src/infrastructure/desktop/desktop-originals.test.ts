import { describe, expect, it, vi } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { DesktopOriginals } from "./desktop-originals";
import { createNativeFolders } from "./folder-client";
import { DESKTOP_FOLDER_KEYS, FolderRoles } from "./folder-roles";
import { createNativePhotos } from "./photo-ledger";
import { memoryStorage, OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

const id = (letter: string) => "p_" + letter.repeat(24);
const [A, B, C, D, X] = ["a", "b", "c", "d", "e"].map(id) as [string, string, string, string, string];

function originals(routes: Record<string, StubRoute>, stored: Record<string, string> = {}, local: string[] = []) {
  const shell = stubShell({ "folders/forget": { json: { ok: true } }, ...routes });
  const kv = new LocalKeyValue(() => memoryStorage(stored));
  const forgotten: string[] = [];
  const desktop = new DesktopOriginals({
    hasStoredOriginals: async (photoIds) => photoIds.map((photoId) => local.includes(photoId)),
    forgetImages: (photoId) => void forgotten.push(photoId),
    photos: createNativePhotos(shell.call),
    folders: createNativeFolders(shell.call),
    roles: new FolderRoles(kv, () => ""),
  });
  return { shell, desktop, forgotten };
}

describe("DesktopOriginals.check", () => {
  it("reports missing, changed and unknown originals in the order given, unless the page keeps a copy", async () => {
    const { shell, desktop } = originals(
      { "photos/status": { json: { ok: [B], missing: [D], changed: [X], unknown: [A, C] } } },
      {},
      [A],
    );
    expect(await desktop.check([A, B, C, D])).toEqual({ needPermission: 0, missing: [C, D] });
    expect(shell.seen[0]?.json).toEqual({ ids: [A, B, C, D] });
  });

  it("asks nothing about no photos", async () => {
    const { shell, desktop } = originals({});
    expect(await desktop.check([])).toEqual({ needPermission: 0, missing: [] });
    expect(shell.seen).toEqual([]);
  });

  it("gives checks of the same photos at once one question to the shell, and asks again once it is answered", async () => {
    const { shell, desktop } = originals({
      "photos/status": { json: { ok: [A], missing: [B], changed: [], unknown: [] } },
    });
    const [first, second, other] = await Promise.all([
      desktop.check([A, B]),
      desktop.check([A, B]),
      desktop.check([A]),
    ]);
    expect(first).toEqual({ needPermission: 0, missing: [B] });
    expect(second).toBe(first);
    expect(other).toEqual({ needPermission: 0, missing: [] });
    expect(shell.seen.map((request) => request.json)).toEqual([{ ids: [A, B] }, { ids: [A] }]);
    await desktop.check([A, B]);
    expect(shell.seen).toHaveLength(3);
  });
});

describe("DesktopOriginals.relinkFromFolder", () => {
  const picked: StubRoute = { json: { id: "f_9", name: "Ảnh mới", path: "/home/an/Ảnh mới" } };

  it("relinks, clears the images of every relinked id but counts only the asked ones, then forgets the folder", async () => {
    const { shell, desktop, forgotten } = originals({
      "folders/pick": picked,
      "photos/relink": { json: { found: [B, X], notFound: [A], scanned: 40 } },
    });
    const progress = vi.fn();
    const onPicked = vi.fn();
    expect(await desktop.relinkFromFolder([A, B], progress, onPicked)).toEqual({
      found: [B],
      missing: [A],
      scanned: 40,
    });
    expect(forgotten).toEqual([B, X]);
    expect(progress.mock.calls).toEqual([[{ checked: 2, total: 2, found: 1 }]]);
    expect(onPicked).toHaveBeenCalledOnce();
    expect(shell.seen[0]?.json).toEqual({ title: "Chọn thư mục chứa ảnh gốc" });
    expect(shell.seen[1]?.json).toEqual({ folder: "f_9", ids: [A, B] });
    await vi.waitFor(() => expect(shell.routes()).toContain("folders/forget"), { timeout: 30_000 });
  });

  it("keeps a folder id that the backup target shares, also when the relink fails", async () => {
    const { shell, desktop } = originals(
      { "folders/pick": picked, "photos/relink": { status: 409, json: { error: "gone" } } },
      { [DESKTOP_FOLDER_KEYS.autoBackup]: "f_9" },
    );
    await expect(desktop.relinkFromFolder([A], () => {})).rejects.toMatchObject({ code: "gone" });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(shell.routes()).toEqual(["folders/pick", "photos/relink"]);
  });

  it.each<[string, StubRoute, string]>([
    ["a cancel", { json: { cancelled: true } }, "null"],
    ["no shell", OFFLINE, "QMR-216 không liên lạc được với vỏ ứng dụng, hãy mở lại Quilmora"],
  ])("ends with %s before asking the ledger", async (_case, route, expected) => {
    const { shell, desktop } = originals({ "folders/pick": route });
    const result = await desktop
      .relinkFromFolder([A], () => {})
      .then(
        (value) => String(value),
        (error: { code: string; detail: string }) => `${error.code} ${error.detail}`,
      );
    expect(result).toBe(expected);
    expect(shell.routes()).toEqual(["folders/pick"]);
  });
});
