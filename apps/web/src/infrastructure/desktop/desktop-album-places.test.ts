import type { Album } from "@quilmora/domain";
import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it } from "vitest";
import { lazyDb } from "../storage/idb-core";
import { createIdbAccess, MAIN_DB_NAME, MAIN_DB_VERSION, upgradeMainDb } from "../storage/idb";
import { LocalKeyValue } from "../storage/key-value";
import { DesktopError } from "./desktop-call";
import {
  DesktopAlbumPlaces,
  idbAlbumCounts,
  LocalBroughtLog,
  parsePlacesStatus,
  SessionNoteMemory,
} from "./desktop-album-places";
import { memoryStorage, stubShell } from "./testing/stub-shell";

const u1 = { account: "u1", albums: 2, brought: 1 };
const status = {
  port: 47861,
  usualPort: 47861,
  requested: false,
  places: [{ port: 47862, albums: 2, accounts: [u1] }],
  carry: null,
};

describe("parsePlacesStatus", () => {
  it("keeps the places it can read and drops the others; accounts it cannot read count as never counted", () => {
    const places = [
      { port: 47862, albums: 2, accounts: [u1] },
      { port: 0, albums: 1, accounts: null },
      { port: 47863, albums: -1, accounts: null },
      { port: 47864, albums: 3, accounts: [u1, { account: "", albums: 1, brought: 0 }] },
      { port: 47866, albums: 3, accounts: [{ ...u1, brought: -1 }] },
      "47865",
      { port: 50123, albums: null, accounts: null },
    ];
    expect(parsePlacesStatus({ ...status, places })?.places).toEqual([
      { port: 47862, albums: 2, accounts: [u1] },
      { port: 47864, albums: 3, accounts: null },
      { port: 47866, albums: 3, accounts: null },
      { port: 50123, albums: null, accounts: null },
    ]);
  });

  it("reads the albums a carry-over left behind, and delivers without names it cannot read", () => {
    const carry = { from: 47862, to: 47861, stage: "deliver", files: ["album-1.quilmora"] };
    const left = [{ name: "Chân dung", code: "QMR-102" }];
    expect(parsePlacesStatus({ ...status, carry: { ...carry, left } })?.carry?.left).toEqual(left);
    expect(
      parsePlacesStatus({ ...status, carry: { ...carry, left: [{ name: "x", code: "QMR-999" }] } })?.carry,
    ).toEqual({ ...carry, left: [] });
  });

  it.each([
    ["no usual port", { ...status, usualPort: undefined }],
    ["a port out of range", { ...status, port: 70000 }],
    ["a carry-over file that is a path", { ...status, carry: { from: 1, to: 2, stage: "deliver", files: ["../x"] } }],
    ["an unknown stage", { ...status, carry: { from: 1, to: 2, stage: "move", files: [] } }],
    ["nothing", null],
  ])("refuses a status with %s", (_case, raw) => {
    expect(parsePlacesStatus(raw)).toBeNull();
  });
});

describe("idbAlbumCounts", () => {
  it("counts every record, and per owner the accounts it can name", async () => {
    const factory = new IDBFactory();
    const open = lazyDb(MAIN_DB_NAME, MAIN_DB_VERSION, upgradeMainDb, () => factory);
    const db = createIdbAccess(open);
    for (const [id, ownerId] of [["a", "u1"], ["b", "u2"], ["c", "u1"], ["d", "bad\nowner"], ["e", 7], ["f"]]) {
      await db.put("albums", { id, ownerId });
    }
    expect(await idbAlbumCounts(open)).toEqual({ albums: 6, accounts: { u1: 2, u2: 1 } });
  });
});

const counts = (albums: number, accounts: Record<string, number> = { u1: albums }) => ({ albums, accounts });

describe("DesktopAlbumPlaces", () => {
  it("tells the shell the album counts once per change, one report at a time", async () => {
    let count = counts(1);
    const shell = stubShell({ "ports/albums": { json: { ok: true } } });
    const places = new DesktopAlbumPlaces(
      shell.call,
      () => shell.fetch,
      async () => count,
    );
    await places.reportAlbums();
    await places.reportAlbums();
    const records = new Map<string, Album>();
    const albums = places.reporting({
      list: async () => [],
      get: async (id) => records.get(id) ?? null,
      save: async (album) => void records.set(album.id, album),
      remove: async (id) => void records.delete(id),
    });
    count = counts(2);
    await albums.save({ id: "a" } as Album);
    count = counts(2, { u1: 1, u2: 1 });
    // Both changes while one report runs: one more report follows, with the last counts.
    await Promise.all([albums.remove("a"), places.reportAlbums()]);
    await places.reportAlbums();
    expect(shell.seen.map((request) => request.json)).toEqual([counts(1), counts(2), counts(2, { u1: 1, u2: 1 })]);
  });

  it("reports a count the shell did not take again at the next change", async () => {
    let refuse = true;
    const shell = stubShell({
      "ports/albums": () => (refuse ? { status: 500, json: { error: "io" } } : { json: { ok: true } }),
    });
    const places = new DesktopAlbumPlaces(
      shell.call,
      () => shell.fetch,
      async () => counts(4),
    );
    await places.reportAlbums();
    refuse = false;
    await places.reportAlbums();
    expect(shell.seen.map((request) => request.json)).toEqual([counts(4), counts(4)]);
  });

  it("hands backups over as bodies and reads them back, a refusal as the shell's code", async () => {
    const shell = stubShell({
      "ports/carry": { json: { ok: true, restart: false } },
      "ports/carry/put": { json: { ok: true } },
      "ports/carry/file": (request) =>
        request.query[0]?.[1] === "album-1.quilmora" ? { body: "backup" } : { status: 409, json: { error: "carry" } },
      "ports/carry/collected": { json: { ok: true, restart: true } },
    });
    const places = new DesktopAlbumPlaces(
      shell.call,
      () => shell.fetch,
      async () => counts(7, { u1: 5, u2: 2 }),
    );
    expect(await places.startCarry(47862)).toBe(false);
    await places.putCarried("album-1.quilmora", new Blob(["backup"]));
    await places.collected({ account: "u1", left: [{ name: "Chân dung", code: "QMR-102" }] });
    expect(await (await places.readCarried("album-1.quilmora")).text()).toBe("backup");
    await expect(places.readCarried("album-2.quilmora")).rejects.toMatchObject({ status: 409, code: "carry" });
    await expect(places.restart(47862)).rejects.toBeInstanceOf(DesktopError);
    expect(shell.seen.map((request) => [request.route, request.json ?? request.query])).toEqual([
      ["ports/carry", { from: 47862 }],
      ["ports/carry/put", [["name", "album-1.quilmora"]]],
      [
        "ports/carry/collected",
        { albums: 7, accounts: { u1: 5, u2: 2 }, account: "u1", left: [{ name: "Chân dung", code: "QMR-102" }] },
      ],
      ["ports/carry/file", [["name", "album-1.quilmora"]]],
      ["ports/carry/file", [["name", "album-2.quilmora"]]],
      ["ports/restart", { port: 47862 }],
    ]);
    expect(shell.seen[1]?.size).toBe(6);
  });
});

describe("the page's memories of the places", () => {
  it("remembers notes for the run and brought albums for good, and reads blocked or damaged storage as empty", () => {
    const session = memoryStorage();
    const notes = new SessionNoteMemory(() => session);
    notes.write("moved", "shown");
    expect([notes.read("moved"), notes.read("elsewhere")]).toEqual(["shown", null]);
    session.refuse = true;
    expect(notes.read("moved")).toBeNull();
    notes.write("moved", "closed");

    const local = memoryStorage({ "quilmora.broughtAlbums": '{"not":"a list"}' });
    const brought = new LocalBroughtLog(new LocalKeyValue(() => local));
    expect(brought.has("47862/a/1")).toBe(false);
    brought.add("47862/a/1");
    expect(brought.has("47862/a/1")).toBe(true);
    local.refuse = true;
    brought.add("47862/b/1");
    expect(brought.has("47862/a/1")).toBe(false);
  });
});
