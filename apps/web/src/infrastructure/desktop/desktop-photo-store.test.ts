import type { Level } from "@quilmora/application";
import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it, vi } from "vitest";
import { lazyDb } from "../storage/idb-core";
import { createIdbAccess, MAIN_DB_NAME, upgradeMainDb } from "../storage/idb";
import type { PhotoProcessor } from "../photos/photo-store";
import { DesktopPhotoStore } from "./desktop-photo-store";
import { FILE_SLOTS } from "./place-original";
import { createNativePhotos } from "./photo-ledger";
import { DesktopPhotoWatch } from "./photo-watch";
import { OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

const PHOTO = "p_" + "a".repeat(24);

/** The import pool's work, done at once: every file is the same photo. */
const processor: PhotoProcessor = {
  size: 2,
  async process() {
    return {
      id: PHOTO,
      width: 40,
      height: 30,
      color: "srgb",
      thumbs: { 512: new Blob(["preview 512"]), 1600: new Blob(["preview 1600"]) },
    };
  },
};

/** The page's file table, as the shell would read it. */
const slotTable = () => (globalThis as unknown as Record<string, Record<number, File> | undefined>)[FILE_SLOTS] ?? {};

/** A desktop store over a fresh page database, and the shell it talks to; the register route notes the slots. */
function desktopStore(routes: Record<string, StubRoute>) {
  const slots: { slot: number; file: string | undefined }[] = [];
  const register = routes["photos/register"] ?? { json: { results: [] } };
  const shell = stubShell({
    "photos/put": { json: { ok: true } },
    ...routes,
    "photos/register": (request) => {
      const { items } = request.json as { items: { slot: number }[] };
      slots.push(...items.map(({ slot }) => ({ slot, file: slotTable()[slot]?.name })));
      return typeof register === "function" ? register(request) : register;
    },
  });
  const db = createIdbAccess(lazyDb(MAIN_DB_NAME, 2, upgradeMainDb, () => new IDBFactory()));
  const store = new DesktopPhotoStore(
    () => "user-1",
    { db, processor, storage: undefined },
    createNativePhotos(shell.call, () => shell.fetch),
  );
  return { shell, slots, store };
}

const file = () => new File(["jpeg bytes"], "Ảnh 1.JPEG", { type: "image/jpeg", lastModified: 1_700_000_000_000 });

describe("DesktopPhotoStore", () => {
  it("keeps previews but no original in the page, registers the file from its slot and sends the bytes when the shell has no path", async () => {
    const { shell, slots, store } = desktopStore({});
    const ref = await store.import(file());
    expect(ref.id).toBe(PHOTO);
    expect(await store.hasStoredOriginal(PHOTO)).toBe(false);
    expect(await (await store.blob(PHOTO, 512))?.text()).toBe("preview 512");
    expect(slots).toEqual([{ slot: expect.any(Number), file: "Ảnh 1.JPEG" }]);
    expect(shell.seen[0]?.json).toEqual({
      items: [{ slot: slots[0]!.slot, id: PHOTO, name: "Ảnh 1.JPEG", size: 10, lastModified: 1_700_000_000_000 }],
    });
    expect(shell.seen[1]).toMatchObject({
      route: "photos/put",
      size: 10,
      query: [
        ["id", PHOTO],
        ["ext", "jpg"],
        ["off", "0"],
        ["last", "1"],
        ["name", "Ảnh 1.JPEG"],
      ],
    });
    expect(Object.keys(slotTable())).toEqual([]);
  });

  it("numbers slots from one counter, never reusing a number, and sends nothing for a linked original", async () => {
    const { shell, slots, store } = desktopStore({
      "photos/register": { json: { results: [{ id: PHOTO, stored: "link" }] } },
    });
    await store.importLinked(file());
    await store.importLinked(file());
    expect(slots[0]!.slot).toBeGreaterThanOrEqual(1);
    expect(slots[1]!.slot).toBe(slots[0]!.slot + 1);
    expect(shell.routes()).toEqual(["photos/register", "photos/register"]);
  });

  it("hands identical files imported together to the shell once, and again once that is done", async () => {
    let release = (): void => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    const { shell, store } = desktopStore({
      "photos/put": async () => {
        await held;
        return { json: { ok: true } };
      },
    });
    const imports = Promise.all([store.import(file()), store.import(file()), store.import(file())]);
    await vi.waitFor(() => expect(shell.routes()).toContain("photos/put"), { timeout: 30_000 });
    release();
    expect((await imports).map((ref) => ref.id)).toEqual([PHOTO, PHOTO, PHOTO]);
    expect(shell.routes()).toEqual(["photos/register", "photos/put"]);
    await store.import(file());
    expect(shell.routes()).toEqual(["photos/register", "photos/put", "photos/register", "photos/put"]);
  });

  it.each<[string, StubRoute, string]>([
    ["a full disk", { status: 507, json: { error: "disk_full" } }, "ổ đĩa đã đầy, chưa cất được ảnh gốc"],
    ["no shell", OFFLINE, "không liên lạc được với vỏ ứng dụng, hãy mở lại Quilmora"],
  ])("fails a register meeting %s with QMR-216 and clears the slot", async (_case, register, detail) => {
    const { store } = desktopStore({ "photos/register": register });
    await expect(store.import(file())).rejects.toMatchObject({ code: "QMR-216", detail });
    expect(Object.keys(slotTable())).toEqual([]);
  });

  it("leaves the shell alone for an original the page already holds and for an edited original the watch read", async () => {
    const { shell, store } = desktopStore({});
    await store.saveOriginal(PHOTO, new Blob(["old copy"]));
    await store.import(file());
    expect(shell.seen).toEqual([]);

    const watchShell = stubShell({
      "photos/status": { json: { changed: [PHOTO] } },
      "photos/info": { json: { exists: true, mode: "link", name: "a.jpg", size: 3, mtime: 9 } },
      "photos/file": { body: "abc", headers: { "Content-Type": "image/jpeg" } },
    });
    const photos = createNativePhotos(watchShell.call, () => watchShell.fetch);
    const [edited] = await new DesktopPhotoWatch(watchShell.call, photos, async () => {}).changed([PHOTO]);
    const fresh = desktopStore({});
    await fresh.store.import(edited!.file);
    expect(fresh.shell.seen).toEqual([]);
  });

  it.each<[string, Level, StubRoute, string | null]>([
    ["a preview from the page's database", 512, OFFLINE, "preview 512"],
    ["the shell's original", "orig", { body: "original" }, "original"],
    ["no original anywhere", "orig", { status: 404, json: { error: "missing" } }, null],
    ["an original the shell cannot give", "orig", OFFLINE, null],
  ])("blob gives %s", async (_case, level, route, expected) => {
    const { store } = desktopStore({
      "photos/register": { json: { results: [{ id: PHOTO, stored: "link" }] } },
      "photos/file": route,
    });
    await store.import(file());
    const blob = await store.blob(PHOTO, level);
    expect(blob ? await blob.text() : null).toBe(expected);
  });

  it("removes the photo, then has the shell forget it, whatever the shell answers", async () => {
    const { shell, store } = desktopStore({
      "photos/register": { json: { results: [{ id: PHOTO, stored: "copy" }] } },
      "photos/forget": OFFLINE,
    });
    await store.import(file());
    await store.remove(PHOTO);
    expect(await store.stored(PHOTO)).toBeNull();
    expect(shell.seen.at(-1)).toMatchObject({ route: "photos/forget", json: { ids: [PHOTO] } });
  });
});
