import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it } from "vitest";
import { IdbStudioBrandStore, LOGO_DB_NAME } from "./brand-store";
import { idbDone, idbRequest, lazyDb } from "../storage/idb-core";

function setup() {
  const open = lazyDb(
    LOGO_DB_NAME,
    1,
    (db) => db.createObjectStore("brand"),
    () => new IDBFactory(),
  );
  const rawPut = async (key: string, value: unknown) => {
    const tx = (await open()).transaction("brand", "readwrite");
    tx.objectStore("brand").put(value, key);
    await idbDone(tx);
  };
  const rawGet = async (key: string) => idbRequest((await open()).transaction("brand").objectStore("brand").get(key));
  return { store: new IdbStudioBrandStore(open), rawPut, rawGet };
}

const logo = () => ({
  blob: new Blob([new Uint8Array([137, 80, 78, 71])], { type: "image/png" }),
  width: 400,
  height: 120,
  name: "logo.png",
});

describe("IdbStudioBrandStore", () => {
  it("keeps the guest's row under khach", async () => {
    const { store, rawGet } = setup();
    await store.writeSettings("", { watermark: true });
    expect(await rawGet("khach")).toEqual({ settings: { watermark: true } });
    expect(await store.read("")).toEqual({ settings: { watermark: true }, logo: null });
  });

  it("keeps both when settings and logo are written at the same moment", async () => {
    const { store } = setup();
    await Promise.all([store.writeSettings("u1", { corner: "br" }), store.writeLogo("u1", logo())]);
    const row = await store.read("u1");
    expect(row?.settings).toEqual({ corner: "br" });
    expect(row?.logo).toMatchObject({ width: 400, height: 120, name: "logo.png" });
    expect(row?.logo?.blob.size).toBe(4);
    await store.writeLogo("u1", null);
    expect(await store.read("u1")).toEqual({ settings: { corner: "br" }, logo: null });
  });

  it.each([
    ["no row", undefined, null],
    ["a row that is not an object", "text", null],
    ["a logo without its file", { logo: { ...logo(), blob: "abc" } }, { settings: null, logo: null }],
    ["a logo of zero width", { logo: { ...logo(), width: 0 } }, { settings: null, logo: null }],
    [
      "a logo whose name is not text",
      { settings: 1, logo: { ...logo(), name: 5 } },
      { settings: 1, logo: { width: 400, height: 120, name: "" } },
    ],
  ])("reads %s as %j", async (_case, row, expected) => {
    const { store, rawPut } = setup();
    if (row !== undefined) await rawPut("u1", row);
    const read = await store.read("u1");
    if (expected === null) expect(read).toBeNull();
    else expect(read).toMatchObject(expected);
  });
});
