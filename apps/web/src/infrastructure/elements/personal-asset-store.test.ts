import {
  addPersonalAssets,
  albumsUsingAsset,
  assetBackupStore,
  cleanupHiddenAssets,
  createAlbum,
  removePersonalAsset,
  summarizeAlbum,
  undoRemovePersonalAsset,
  type AlbumRepository,
  type PersonalAssetPreparer,
} from "@quilmora/application";
import { newAssetElement, type Album } from "@quilmora/domain";
import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it } from "vitest";
import { idbDone, lazyDb } from "../storage/idb-core";
import { IdbPersonalAssetStore, PERSONAL_ASSET_DB_NAME, upgradePersonalAssetDb } from "./personal-asset-store";

async function sha256(blob: Blob): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await blob.arrayBuffer()));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

/** Stands in for the browser's preparation: the id is the content's hash, "bad" in a name fails. */
const preparer: PersonalAssetPreparer = {
  async prepare(data, name, now) {
    if (!(data instanceof Blob) || name.includes("bad")) throw new Error("không giải mã được");
    const svg = name.endsWith(".svg");
    const file = new Blob([await data.arrayBuffer()], { type: svg ? "image/svg+xml" : "image/png" });
    return {
      asset: {
        id: await sha256(file),
        name: name.replace(/\.\w+$/, ""),
        kind: svg ? "svg" : "raster",
        width: 40,
        height: 20,
        mime: svg ? "image/svg+xml" : "image/png",
        bytes: file.size,
        createdAt: now,
      },
      file,
      preview: new Blob(["preview"]),
      thumb: new Blob(["thumb"]),
      ...(name.includes("gif") ? { notes: ["animation"] } : {}),
    };
  },
};

const fileOf = (text: string, name: string) => Object.assign(new Blob([text]), { name });

function setup(owner = { id: "u1" }) {
  const open = lazyDb(PERSONAL_ASSET_DB_NAME, 1, upgradePersonalAssetDb, () => new IDBFactory());
  const store = new IdbPersonalAssetStore(() => owner.id, open);
  let changes = 0;
  store.onChange(() => (changes += 1));
  const records = new Map<string, unknown>();
  const albums: AlbumRepository = {
    list: async (ownerId) =>
      [...records.values()].flatMap((r) => {
        const album = r as Album;
        return album.ownerId === ownerId ? [summarizeAlbum(album)] : [];
      }),
    get: async (id) => records.get(id) ?? null,
    save: async (album) => void records.set(album.id, album),
    remove: async (id) => void records.delete(id),
  };
  const rawPut = async (value: unknown) => {
    const tx = (await open()).transaction("assets", "readwrite");
    tx.objectStore("assets").put(value);
    await idbDone(tx);
  };
  const clock = { now: () => 1000 };
  const add = async (...files: Blob[]) =>
    addPersonalAssets(files as (Blob & { name: string })[], { store, preparer, clock });
  return { store, albums, records, rawPut, add, owner, changes: () => changes };
}

let nextId = 0;
function albumUsing(name: string, assetIds: string[]): Album {
  const album = createAlbum(
    { ownerId: "u1", name, widthCm: 30, heightCm: 30, binding: "flat", bleedMm: 3 },
    { id: () => `${name}-${(nextId += 1)}`, clock: { now: () => 1 } },
  );
  const spread = album.spreads[0]!;
  const left = spread.panes[0]!;
  const elements = assetIds.map((id, i) =>
    newAssetElement(`a${i}`, { id, name: "logo", kind: "raster", width: 40, height: 20 }, 1, "left"),
  );
  return { ...album, spreads: [{ ...spread, panes: [{ ...left, elements }, spread.panes[1]!] }] };
}

describe("IdbPersonalAssetStore with its use cases", () => {
  it("adds a file once: the second time it exists and nothing is written", async () => {
    const { store, add, changes } = setup();
    const first = await add(fileOf("logo", "logo.png"), fileOf("anim", "anim.gif.png"), fileOf("x", "bad.png"));
    expect(first).toMatchObject({ added: 2, existing: 0, animated: ["anim.gif.png"] });
    expect(first.failed.map((e) => [e.code, e.detail])).toEqual([["QMR-209", "bad.png · không giải mã được"]]);
    expect(changes()).toBe(2);
    const again = await add(fileOf("logo", "tên khác.png"));
    expect(again).toMatchObject({ added: 0, existing: 1 });
    expect(changes()).toBe(2);
    expect((await store.list()).map((a) => a.name).sort()).toEqual(["anim.gif", "logo"]);
  });

  it("shows a hidden file again when it is added again, and reports it as added", async () => {
    const { store, add } = setup();
    await add(fileOf("logo", "logo.png"));
    const [asset] = await store.list();
    await store.update(asset!.id, { hidden: true });
    expect((await store.get(asset!.id))?.hidden).toBe(true);
    expect(await store.put(await preparer.prepare(fileOf("logo", "logo.png"), "logo.png", 5))).toBe("shown");
    expect((await store.get(asset!.id))?.hidden).toBeUndefined();
    expect((await add(fileOf("logo", "logo.png"))).existing).toBe(1);
  });

  it("keeps each account's files apart, the guest's too", async () => {
    const { store, add, owner } = setup();
    await add(fileOf("logo", "logo.png"));
    owner.id = "";
    expect(await store.list()).toEqual([]);
    await add(fileOf("khách", "guest.png"));
    owner.id = "u1";
    expect((await store.list()).map((a) => a.name)).toEqual(["logo"]);
  });

  it("renames with the name trimmed and cut, keeps the old name for a blank one, refuses a missing file", async () => {
    const { store, add } = setup();
    await add(fileOf("logo", "logo.png"));
    const id = (await store.list())[0]!.id;
    await store.update(id, { name: `  ${"n".repeat(130)} ` });
    expect((await store.get(id))?.name).toBe("n".repeat(120));
    await store.update(id, { name: "   " });
    expect((await store.get(id))?.name).toBe("n".repeat(120));
    await expect(store.update("f".repeat(64), { name: "x" })).rejects.toMatchObject({ code: "QMR-209" });
  });

  it("skips rows that fail their checks, as if the file were missing", async () => {
    const { store, add, rawPut } = setup();
    await add(fileOf("logo", "logo.png"));
    const good = (await store.list())[0]!;
    const row = { ...good, owner: "u1", file: new Blob(["f"]), preview: new Blob(["p"]), thumb: new Blob(["t"]) };
    await rawPut({ ...row, id: "a".repeat(64), width: 0 });
    await rawPut({ ...row, id: "b".repeat(64), thumb: "not a file" });
    await rawPut({ ...row, id: "C".repeat(64) });
    expect((await store.list()).map((a) => a.id)).toEqual([good.id]);
    expect(await store.get("a".repeat(64))).toBeNull();
    expect(await store.data("b".repeat(64), "file")).toBeNull();
    await expect(store.update("a".repeat(64), { hidden: true })).rejects.toMatchObject({ code: "QMR-209" });
  });

  it("hides a file used by a saved album or only by an open unsaved one; deletes an unused one and undo brings it back", async () => {
    const { store, add, albums } = setup();
    await add(fileOf("saved", "saved.png"), fileOf("open", "open.png"), fileOf("free", "free.png"));
    const ids = Object.fromEntries((await store.list()).map((a) => [a.name, a.id]));
    const saved = albumUsing("Cưới", [ids["saved"]!]);
    await albums.save(saved);
    const deps = { store, albums, ownerId: "u1" };

    expect(await albumsUsingAsset(albums, "u1", ids["saved"]!)).toEqual([{ id: saved.id, name: "Cưới" }]);
    expect(await removePersonalAsset(ids["saved"]!, deps)).toEqual({
      mode: "hidden",
      usedIn: [{ id: saved.id, name: "Cưới" }],
    });
    const open = albumUsing("Đang sửa", [ids["open"]!]);
    expect(await removePersonalAsset(ids["open"]!, deps, [open])).toMatchObject({ mode: "hidden" });
    expect((await store.get(ids["open"]!))?.hidden).toBe(true);

    const removed = await removePersonalAsset(ids["free"]!, deps);
    expect(removed.mode).toBe("deleted");
    expect(await store.get(ids["free"]!)).toBeNull();
    await undoRemovePersonalAsset(store, ids["free"]!, removed);
    expect(await store.get(ids["free"]!)).toMatchObject({ name: "free" });
    expect((await store.get(ids["free"]!))?.hidden).toBeUndefined();
    expect(await (await store.data(ids["free"]!, "file"))?.text()).toBe("free");

    await undoRemovePersonalAsset(store, ids["open"]!, { mode: "hidden", usedIn: [] });
    expect((await store.get(ids["open"]!))?.hidden).toBe(false);
  });

  it("hides rather than deletes while any album cannot be read", async () => {
    const { store, add, albums, records } = setup();
    await add(fileOf("logo", "logo.png"));
    const id = (await store.list())[0]!.id;
    const damaged = albumUsing("Hỏng", []);
    records.set(damaged.id, { ...damaged, spreads: "broken" });
    const result = await removePersonalAsset(id, { store, albums, ownerId: "u1" });
    expect(result).toEqual({ mode: "hidden", usedIn: [{ id: damaged.id, name: "Hỏng" }] });
    expect(await store.get(id)).not.toBeNull();
  });

  it("cleans up hidden files no album uses, none beside a damaged album, and spares those of open albums", async () => {
    const { store, add, albums, records } = setup();
    await add(fileOf("used", "used.png"), fileOf("open", "open.png"), fileOf("gone", "gone.png"), fileOf("v", "v.png"));
    const ids = Object.fromEntries((await store.list()).map((a) => [a.name, a.id]));
    for (const name of ["used", "open", "gone"]) await store.update(ids[name]!, { hidden: true });
    await albums.save(albumUsing("Cưới", [ids["used"]!]));
    const damaged = albumUsing("Hỏng", []);
    records.set(damaged.id, { ...damaged, schemaVersion: "x" });
    const open = [albumUsing("Đang sửa", [ids["open"]!])];

    expect(await cleanupHiddenAssets(store, albums, "u1", open)).toBe(0);
    expect(await store.list()).toHaveLength(4);

    records.delete(damaged.id);
    expect(await cleanupHiddenAssets(store, albums, "u1", open)).toBe(1);
    expect((await store.list()).map((a) => a.name).sort()).toEqual(["open", "used", "v"]);
  });

  it("restores a backed-up file under its recorded name, and refuses one whose content was edited", async () => {
    const { store, add } = setup();
    await add(fileOf("<svg/>", "logo.svg"));
    const backup = assetBackupStore(store, preparer);
    const asset = (await store.list())[0]!;
    await store.update(asset.id, { name: "Logo studio" });
    const stored = await backup.stored(asset.id);
    expect(stored?.asset.name).toBe("Logo studio");

    await store.remove(asset.id);
    expect(await backup.restore(stored!.asset, stored!.file)).toBe(true);
    expect(await store.get(asset.id)).toMatchObject({ name: "Logo studio", createdAt: asset.createdAt });
    expect(await backup.restore(stored!.asset, stored!.file)).toBe(false);

    const edited = new Blob(['<svg onload="x"/>'], { type: "image/svg+xml" });
    await expect(backup.restore(stored!.asset, edited)).rejects.toMatchObject({
      code: "QMR-105",
      detail: "ảnh của tôi Logo studio: nội dung không khớp mã",
    });
    expect(await backup.stored("e".repeat(64))).toBeNull();
  });
});
