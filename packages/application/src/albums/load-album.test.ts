import { describe, expect, it, vi } from "vitest";
import { AppError } from "../errors/app-error";
import { fullAlbum, pane, photo, smallAlbum, textEl } from "../../../domain/src/testing/album-fixture";
import { MemoryAlbumRepository } from "../testing/memory-album-repository";
import { loadAlbum } from "./load-album";

const repoWith = (...records: unknown[]) => {
  const repo = new MemoryAlbumRepository();
  for (const record of records) repo.records.set((record as { id: string }).id, record);
  return repo;
};

const failure = async (promise: Promise<unknown>): Promise<AppError> => {
  const error = await promise.then(
    () => null,
    (thrown: unknown) => thrown,
  );
  expect(error).toBeInstanceOf(AppError);
  return error as AppError;
};

describe("loadAlbum", () => {
  const album = smallAlbum();

  it("gives null for a missing album and for an album of another owner", async () => {
    const repo = repoWith(album);
    expect(await loadAlbum(repo, "nope", "user-1")).toBeNull();
    expect(await loadAlbum(repo, album.id, "user-2")).toBeNull();
  });

  it("opens a complete album unchanged", async () => {
    const full = fullAlbum();
    expect(await loadAlbum(repoWith(full), full.id, full.ownerId)).toEqual(full);
  });

  it("drops unknown fields, so that the next save drops them from storage", async () => {
    const loaded = await loadAlbum(repoWith({ ...album, theme: "old" }), album.id, "user-1");
    expect(loaded).toEqual(album);
  });

  it.each([
    ["blocked storage", new DOMException("denied", "SecurityError"), "QMR-103"],
    ["full storage", new DOMException("full", "QuotaExceededError"), "QMR-301"],
    ["another storage failure", new Error("boom"), "QMR-103"],
  ])("fails with the storage's code when reading throws: %s", async (_case, thrown, code) => {
    const repo = repoWith(album);
    repo.failure = thrown;
    const error = await failure(loadAlbum(repo, album.id, "user-1"));
    expect(error.code).toBe(code);
    expect(error.detail).toMatch(new RegExp(`^mở album ${album.id} · `));
  });

  it("fails with QMR-104 for a newer version, naming it, and hands the first issues to onInvalid", async () => {
    const onInvalid = vi.fn();
    const error = await failure(loadAlbum(repoWith({ ...album, schemaVersion: 2 }), album.id, "user-1", onInvalid));
    expect(error.code).toBe("QMR-104");
    expect(error.detail).toBe("phiên bản dữ liệu 2");
    expect(onInvalid).toHaveBeenCalledWith([expect.objectContaining({ path: ["schemaVersion"] })]);
  });

  it("fails with QMR-102 naming the first issue's path when the version is text", async () => {
    const error = await failure(loadAlbum(repoWith({ ...album, schemaVersion: "2" }), album.id, "user-1"));
    expect(error.code).toBe("QMR-102");
    expect(error.detail).toMatch(/^album a1b2c3d4e5f60718: schemaVersion – \S/);
  });

  it("passes at most five issues to onInvalid", async () => {
    const onInvalid = vi.fn();
    const broken = {
      ...album,
      name: "",
      photos: Array.from({ length: 8 }, (_, i) => ({ ...photo(`p${i}`), width: -1 })),
    };
    const error = await failure(loadAlbum(repoWith(broken), album.id, "user-1", onInvalid));
    expect(error.detail).toMatch(/^album a1b2c3d4e5f60718: name – /);
    expect(onInvalid.mock.calls[0]![0]).toHaveLength(5);
  });

  it("drops the second entry of a photo listed twice", async () => {
    const twice = { ...album, photos: [photo("p_1"), photo("p_2"), { ...photo("p_1"), name: "copy.jpg" }] };
    const loaded = await loadAlbum(repoWith(twice), album.id, "user-1");
    expect(loaded?.photos.map((p) => p.name)).toEqual(["p_1.jpg", "p_2.jpg"]);
  });

  it("moves spread texts off retired fonts and leaves the cover alone", async () => {
    const bodoni = textEl("t1", { font: "Bodoni Moda" } as never);
    const full = fullAlbum();
    const withFonts = {
      ...full,
      spreads: [{ id: "s1", panes: [pane("full", "full", [bodoni])] }],
      cover: { ...full.cover!, spread: { id: "c", panes: [pane("cp", "full", [bodoni])] } },
    };
    const loaded = await loadAlbum(repoWith(withFonts), full.id, full.ownerId);
    const fontOf = (element: unknown) => (element as { font: string }).font;
    expect(fontOf(loaded?.spreads[0]?.panes[0]?.elements[0])).toBe("Libre Bodoni");
    expect(fontOf(loaded?.cover?.spread.panes[0]?.elements[0])).toBe("Bodoni Moda");
  });

  it("never changes the stored record", async () => {
    const stored = { ...album, photos: [photo("p_1"), photo("p_1")], extra: 1 };
    const repo = repoWith(stored);
    await loadAlbum(repo, album.id, "user-1");
    expect(repo.records.get(album.id)).toBe(stored);
    expect(stored.photos).toHaveLength(2);
  });
});
