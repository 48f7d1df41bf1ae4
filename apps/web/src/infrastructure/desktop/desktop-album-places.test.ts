import type { Album } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { DesktopError } from "./desktop-call";
import { DesktopAlbumPlaces, LocalBroughtLog, parsePlacesStatus, SessionNoteMemory } from "./desktop-album-places";
import { memoryStorage, stubShell } from "./testing/stub-shell";

const status = {
  port: 47861,
  usualPort: 47861,
  requested: false,
  places: [{ port: 47862, albums: 2, carried: false }],
  carry: null,
};

describe("parsePlacesStatus", () => {
  it("keeps the places it can read and drops the others", () => {
    const places = [
      { port: 47862, albums: 2, carried: false },
      { port: 0, albums: 1, carried: false },
      { port: 47863, albums: -1, carried: false },
      { port: 47864, albums: null, carried: "no" },
      "47865",
      { port: 50123, albums: null, carried: true },
    ];
    expect(parsePlacesStatus({ ...status, places })?.places).toEqual([
      { port: 47862, albums: 2, carried: false },
      { port: 50123, albums: null, carried: true },
    ]);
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

describe("DesktopAlbumPlaces", () => {
  it("tells the shell the album count once per change, one report at a time", async () => {
    let count = 1;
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
    count = 2;
    await albums.save({ id: "a" } as Album);
    count = 3;
    // Both changes while one report runs: one more report follows, with the last count.
    await Promise.all([albums.remove("a"), places.reportAlbums()]);
    await places.reportAlbums();
    expect(shell.seen.map((request) => request.json)).toEqual([{ albums: 1 }, { albums: 2 }, { albums: 3 }]);
  });

  it("reports a count the shell did not take again at the next change", async () => {
    let refuse = true;
    const shell = stubShell({
      "ports/albums": () => (refuse ? { status: 500, json: { error: "io" } } : { json: { ok: true } }),
    });
    const places = new DesktopAlbumPlaces(
      shell.call,
      () => shell.fetch,
      async () => 4,
    );
    await places.reportAlbums();
    refuse = false;
    await places.reportAlbums();
    expect(shell.seen.map((request) => request.json)).toEqual([{ albums: 4 }, { albums: 4 }]);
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
      async () => 7,
    );
    expect(await places.startCarry(47862)).toBe(false);
    await places.putCarried("album-1.quilmora", new Blob(["backup"]));
    await places.collected();
    expect(await (await places.readCarried("album-1.quilmora")).text()).toBe("backup");
    await expect(places.readCarried("album-2.quilmora")).rejects.toMatchObject({ status: 409, code: "carry" });
    await expect(places.restart(47862)).rejects.toBeInstanceOf(DesktopError);
    expect(shell.seen.map((request) => [request.route, request.json ?? request.query])).toEqual([
      ["ports/carry", { from: 47862 }],
      ["ports/carry/put", [["name", "album-1.quilmora"]]],
      ["ports/carry/collected", { albums: 7 }],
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
