import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { PendingWork } from "../pending-work/pending-work";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import { MemoryAlbumPlaces } from "../testing/memory-album-places";
import { MemoryAlbumRepository } from "../testing/memory-album-repository";
import { MemoryBackupFiles } from "../testing/memory-backup-files";
import type { PlacesStatus } from "./album-places";
import { AlbumPlacesService, type NoteMemory } from "./album-places-service";

function memory(): NoteMemory & { stored: Map<string, string> } {
  const stored = new Map<string, string>();
  return {
    stored,
    read: (kind) => (stored.get(kind) as "shown" | "closed" | undefined) ?? null,
    write: (kind, state) => void stored.set(kind, state),
  };
}

const at = (port: number, extra: Partial<PlacesStatus> = {}): PlacesStatus => ({
  port,
  usualPort: 47861,
  requested: false,
  places: [
    { port: 47861, albums: 1, accounts: [{ account: "user-1", albums: 1, brought: 0 }] },
    { port: 47862, albums: 1, accounts: [{ account: "user-1", albums: 1, brought: 0 }] },
  ],
  carry: null,
  ...extra,
});

function service(status: PlacesStatus | MemoryAlbumPlaces, notes = memory(), pending = new PendingWork()) {
  const shell = status instanceof MemoryAlbumPlaces ? status : new MemoryAlbumPlaces(status);
  const log = new Set<string>();
  const places = new AlbumPlacesService(shell, pending, notes, (error) => (error === "busy" ? "busy" : "restart"), {
    has: (key) => log.has(key),
    add: (key) => void log.add(key),
  });
  return { shell, places };
}

const repo = (...albums: ReturnType<typeof smallAlbum>[]) => {
  const albumsRepo = new MemoryAlbumRepository();
  for (const album of albums) albumsRepo.records.set(album.id, album);
  return albumsRepo;
};

const files = new MemoryBackupFiles();
const photos = { stored: async () => null, preview: async () => null, restoreAll: async () => [] };
const deps = (albums: MemoryAlbumRepository) => ({
  albums,
  ownerId: "user-1",
  backup: { files, photos },
  clock: { now: () => 5 },
  id: () => "c0ffee0000000001",
  renamedName: (name: string) => `${name} (mang về)`,
});

describe("AlbumPlacesService", () => {
  it("says once per run that the usual port's albums are out of sight, and keeps a closed note closed", async () => {
    const notes = memory();
    const first = service(at(47862), notes).places;
    await first.load();
    expect(first.snapshot()).toMatchObject({ note: { kind: "moved", port: 47862 }, hidden: false });
    const reloaded = service(at(47862), notes).places;
    await reloaded.load();
    expect(reloaded.snapshot().hidden).toBe(true);

    const usual = service(at(47861), notes).places;
    usual.signedIn("user-1");
    await usual.load();
    expect(usual.snapshot()).toMatchObject({ note: { kind: "elsewhere", port: 47862 }, hidden: false });
    usual.close();
    const again = service(at(47861), notes).places;
    await again.load();
    again.signedIn("user-1");
    expect(again.snapshot()).toMatchObject({ note: { kind: "elsewhere" }, hidden: true });
  });

  it("announces albums elsewhere to the account that owns them, as accounts sign in and out", async () => {
    const status = at(47861, {
      places: [
        {
          port: 47862,
          albums: 3,
          accounts: [
            { account: "user-1", albums: 2, brought: 2 },
            { account: "user-2", albums: 1, brought: 0 },
          ],
        },
      ],
    });
    const { shell, places } = service(status);
    await places.load();
    expect(places.snapshot().note).toEqual({ kind: "none" });
    places.signedIn("user-1");
    expect(places.snapshot().note).toEqual({ kind: "none" });
    places.signedIn("user-2");
    expect(places.snapshot()).toMatchObject({ note: { kind: "elsewhere", port: 47862, albums: 1 }, hidden: false });
    places.signedIn(null);
    expect(places.snapshot().note).toEqual({ kind: "none" });
    expect(shell.calls).toEqual([]);
  });

  it("keeps what it said to one account from the next, and says the next one's own", async () => {
    const shell = new MemoryAlbumPlaces({
      ...at(47861, {
        places: [
          {
            port: 47862,
            albums: 2,
            accounts: [
              { account: "user-1", albums: 1, brought: 0 },
              { account: "user-2", albums: 1, brought: 0 },
            ],
          },
        ],
      }),
      carry: { from: 47862, to: 47861, stage: "deliver", files: [], left: [{ name: "Hỏng", code: "QMR-102" }] },
    });
    const notes = memory();
    const { places } = service(shell, notes);
    places.signedIn("user-1");
    await places.load();
    await places.runCarry(deps(repo()));
    expect(places.snapshot().carry.step).toBe("delivered");
    places.close();
    places.signedIn(null);
    expect(places.snapshot()).toMatchObject({ note: { kind: "none" }, carry: { step: "idle" } });
    // The first account closed its note about the albums there; the next one's is its own.
    places.signedIn("user-2");
    expect(places.snapshot()).toMatchObject({ note: { kind: "elsewhere", port: 47862, albums: 1 }, hidden: false });
    places.signedIn("user-1");
    expect(places.snapshot()).toMatchObject({ note: { kind: "elsewhere" }, hidden: true });
  });

  it("saves the open work before a restart, says why one did not happen, and lets the work held for it go on", async () => {
    const pending = new PendingWork();
    let saved = false;
    let resumed = 0;
    pending.register({
      flush: async () => void (saved = true),
      hasUnsaved: () => !saved,
      resume: () => void resumed++,
    });
    const { shell, places } = service(at(47861), memory(), pending);
    shell.refusal = "busy";
    await places.restart(47862);
    expect(places.snapshot()).toMatchObject({ refusal: "busy", restarting: false });
    expect(resumed).toBe(1);
    await places.restart(47862);
    expect(resumed).toBe(1);
    expect(saved).toBe(true);
    expect(shell.calls).toEqual(["restart 47862"]);
    expect(places.snapshot()).toMatchObject({ refusal: null, restarting: true });

    const stuck = new PendingWork();
    stuck.register({ flush: async () => undefined, hasUnsaved: () => true });
    const unsaved = service(at(47861), memory(), stuck);
    await unsaved.places.restart(47862);
    expect(unsaved.shell.calls).toEqual([]);
    expect(unsaved.places.snapshot().refusal).toBe("unsaved");
  });

  it("carries albums over: the source backs them up and restarts, the usual port opens them and ends", async () => {
    const { shell, places } = service(at(47862, { requested: true }));
    shell.startRestarts = false;
    await places.load();
    await places.startCarry(47862);
    expect(places.snapshot().note).toMatchObject({ kind: "carry", role: "collect" });
    await places.runCarry(deps(repo(smallAlbum())));
    await places.runCarry(deps(repo(smallAlbum())));
    expect(shell.calls).toEqual(["carry 47862", "put album-1.quilmora", 'collected {"account":"user-1","left":[]}']);
    expect(places.snapshot().restarting).toBe(true);

    shell.status_ = {
      ...at(47861),
      carry: { from: 47862, to: 47861, stage: "deliver", files: ["album-1.quilmora"], left: [] },
    };
    const usual = service(shell).places;
    await usual.load();
    const here = repo();
    await usual.runCarry(deps(here));
    expect(shell.calls.at(-1)).toBe("end 1");
    expect(here.records.size).toBe(1);
    expect(usual.snapshot().carry).toMatchObject({ step: "delivered", from: 47862, result: { failed: [] } });
  });

  it("carries the others past an album it cannot back up, names that one, and leaves it still to bring", async () => {
    const collect = { from: 47862, to: 47861, stage: "collect" as const, files: [], left: [] };
    const { shell, places } = service(at(47862, { carry: collect }));
    await places.load();
    const mixed = repo();
    mixed.records.set("b1b2c3d4e5f60718", {
      ...smallAlbum(),
      id: "b1b2c3d4e5f60718",
      name: "Hỏng",
      spreads: "damaged",
    });
    mixed.records.set("a1b2c3d4e5f60718", smallAlbum());
    await places.runCarry(deps(mixed));
    expect(shell.calls).toEqual([
      "put album-2.quilmora",
      'collected {"account":"user-1","left":[{"name":"Hỏng","code":"QMR-102"}]}',
    ]);
    expect(places.snapshot().restarting).toBe(true);

    shell.status_ = {
      ...at(47861),
      carry: { ...collect, stage: "deliver", files: ["album-2.quilmora"], left: [{ name: "Hỏng", code: "QMR-102" }] },
    };
    const usual = service(shell).places;
    await usual.load();
    const here = repo();
    await usual.runCarry(deps(here));
    expect(here.records.size).toBe(1);
    expect(shell.calls.at(-1)).toBe("end 1");
    const run = usual.snapshot().carry;
    expect(run.step === "delivered" && run.result.failed.map((failure) => [failure.name, failure.error.code])).toEqual([
      ["Hỏng", "QMR-102"],
    ]);
  });

  it("stops before the usual port when no album can be backed up, and gives the carry-over up on request", async () => {
    const { shell, places } = service(
      at(47862, { carry: { from: 47862, to: 47861, stage: "collect", files: [], left: [] } }),
    );
    await places.load();
    const broken = repo();
    broken.records.set("a1b2c3d4e5f60718", { ...smallAlbum(), spreads: "damaged" });
    await places.runCarry(deps(broken));
    const run = places.snapshot().carry;
    expect(run.step).toBe("collect-failed");
    expect(run.step === "collect-failed" && run.failed[0]?.error).toBeInstanceOf(AppError);
    expect(shell.calls.some((call) => call.startsWith("collected"))).toBe(false);
    await places.cancelCarry();
    expect(shell.calls.at(-1)).toBe("end null");
    expect(places.snapshot()).toMatchObject({ note: { kind: "moved" }, carry: { step: "idle" } });
  });
});
