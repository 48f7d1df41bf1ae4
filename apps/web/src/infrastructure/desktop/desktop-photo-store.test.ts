import type { Level, PhotoStore } from "@quilmora/application";
import type { PhotoRef } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { DesktopPhotoStore, FILE_SLOTS } from "./desktop-photo-store";
import { createNativePhotos, type NativePhotos } from "./photo-ledger";
import { DesktopPhotoWatch } from "./photo-watch";
import { OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

const PHOTO = "p_" + "a".repeat(24);

/** The browser store as the desktop store needs it: previews kept in memory, an original only where given. */
function browserStore(stored: { original?: boolean } = {}) {
  const calls: string[] = [];
  const ref: PhotoRef = { id: PHOTO, width: 40, height: 30, takenAt: 1, name: "a.jpg" };
  const store = {
    concurrency: 2,
    import: async () => (calls.push("import"), ref),
    importLinked: async () => (calls.push("importLinked"), ref),
    hasStoredOriginal: async () => stored.original === true,
    blob: async (_id: string, level: Level) => (level === 512 ? new Blob(["preview"]) : null),
    remove: async () => void calls.push("remove"),
  } as unknown as PhotoStore;
  return { store, calls };
}

class TestStore extends DesktopPhotoStore {
  constructor(base: PhotoStore, photos: NativePhotos) {
    super(base);
    this.shellPhotos = photos;
  }
}

/** What the shell saw of one import: the routes and the slot table's entry at the moment of registering. */
function importing(register: StubRoute, routes: Record<string, StubRoute> = {}) {
  const slots: unknown[] = [];
  const shell = stubShell({
    "photos/register": (request) => {
      const { items } = request.json as { items: { slot: number }[] };
      slots.push(...items.map(({ slot }) => ({ slot, file: slotTable()[slot]?.name })));
      return typeof register === "function" ? register(request) : register;
    },
    "photos/put": { json: { ok: true } },
    ...routes,
  });
  return { shell, slots };
}

/** The page's file table, as the shell would read it. */
const slotTable = () => (globalThis as unknown as Record<string, Record<number, File> | undefined>)[FILE_SLOTS] ?? {};

const file = () => new File(["jpeg bytes"], "Ảnh 1.JPEG", { lastModified: 1_700_000_000_000 });

describe("DesktopPhotoStore", () => {
  it("imports without the original, registers the file from its slot, and sends the bytes when the shell has no path", async () => {
    const { shell, slots } = importing({ json: { results: [] } });
    const base = browserStore();
    const ref = await new TestStore(base.store, createNativePhotos(shell.call)).import(file());
    expect(ref.id).toBe(PHOTO);
    expect(base.calls).toEqual(["importLinked"]);
    expect(shell.seen[0]?.json).toEqual({
      items: [
        {
          slot: (slots[0] as { slot: number }).slot,
          id: PHOTO,
          name: "Ảnh 1.JPEG",
          size: 10,
          lastModified: 1_700_000_000_000,
        },
      ],
    });
    expect(slots).toEqual([{ slot: expect.any(Number), file: "Ảnh 1.JPEG" }]);
    expect(shell.seen[1]).toMatchObject({
      route: "photos/put",
      size: 10,
      query: [
        ["id", PHOTO],
        ["ext", "jpeg"],
        ["off", "0"],
        ["last", "1"],
        ["name", "Ảnh 1.JPEG"],
      ],
    });
    expect(Object.keys(slotTable())).toEqual([]);
  });

  it("numbers slots from one counter, never reusing a number", async () => {
    const { shell, slots } = importing({ json: { results: [{ id: PHOTO, stored: "link" }] } });
    const store = new TestStore(browserStore().store, createNativePhotos(shell.call));
    await store.importLinked(file());
    await store.importLinked(file());
    const [first, second] = slots as { slot: number }[];
    expect(first!.slot).toBeGreaterThanOrEqual(1);
    expect(second!.slot).toBe(first!.slot + 1);
    expect(shell.routes()).toEqual(["photos/register", "photos/register"]);
  });

  it.each<[string, StubRoute, string]>([
    ["a full disk", { status: 507, json: { error: "disk_full" } }, "ổ đĩa đã đầy, chưa cất được ảnh gốc"],
    ["no shell", OFFLINE, "không liên lạc được với vỏ ứng dụng, hãy mở lại Quilmora"],
  ])("fails a register meeting %s with QMR-216 and clears the slot", async (_case, register, detail) => {
    const { shell } = importing(register);
    const store = new TestStore(browserStore().store, createNativePhotos(shell.call));
    await expect(store.import(file())).rejects.toMatchObject({ code: "QMR-216", detail });
    expect(Object.keys(slotTable())).toEqual([]);
  });

  it("leaves the shell alone for an original the page already holds and for an edited original the watch read", async () => {
    const { shell } = importing({ json: { results: [] } });
    await new TestStore(browserStore({ original: true }).store, createNativePhotos(shell.call)).import(file());
    expect(shell.seen).toEqual([]);

    const watchShell = stubShell({
      "photos/status": { json: { changed: [PHOTO] } },
      "photos/info": { json: { exists: true, mode: "link", name: "a.jpg", size: 3, mtime: 9 } },
      "photos/file": { body: "abc" },
    });
    const photos = createNativePhotos(watchShell.call, () => watchShell.fetch);
    const [edited] = await new DesktopPhotoWatch(watchShell.call, photos, async () => {}).changed([PHOTO]);
    await new TestStore(browserStore().store, createNativePhotos(shell.call)).import(edited!.file);
    expect(shell.seen).toEqual([]);
  });

  it.each<[string, Level, StubRoute, string | null]>([
    ["a preview from the page's store", 512, OFFLINE, "preview"],
    ["the shell's original", "orig", { body: "original" }, "original"],
    ["no original anywhere", "orig", { status: 404, json: { error: "missing" } }, null],
    ["an original the shell cannot give", "orig", OFFLINE, null],
  ])("blob gives %s", async (_case, level, route, expected) => {
    const shell = stubShell({ "photos/file": route });
    const store = new TestStore(
      browserStore().store,
      createNativePhotos(shell.call, () => shell.fetch),
    );
    const blob = await store.blob(PHOTO, level);
    expect(blob ? await blob.text() : null).toBe(expected);
  });

  it("removes the photo, then has the shell forget it, whatever the shell answers", async () => {
    const shell = stubShell({ "photos/forget": OFFLINE });
    const base = browserStore();
    await new TestStore(base.store, createNativePhotos(shell.call)).remove(PHOTO);
    expect(base.calls).toEqual(["remove"]);
    expect(shell.seen[0]?.json).toEqual({ ids: [PHOTO] });
  });
});
