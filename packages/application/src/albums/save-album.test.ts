import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { smallAlbum, textEl, pane } from "../../../domain/src/testing/album-fixture";
import { MemoryAlbumRepository } from "../testing/memory-album-repository";
import { loadAlbum } from "./load-album";
import { saveAlbum } from "./save-album";

const clock = { now: () => 1_800_000_000_000 };

describe("saveAlbum", () => {
  it("stores and returns a copy stamped with the clock's time", async () => {
    const repo = new MemoryAlbumRepository();
    const album = smallAlbum();
    const saved = await saveAlbum(repo, album, clock);
    expect(saved).not.toBe(album);
    expect(saved).toEqual({ ...album, updatedAt: 1_800_000_000_000 });
    expect(repo.records.get(album.id)).toEqual(saved);
  });

  it("refuses an album that would not open again, keeping the last good record", async () => {
    const repo = new MemoryAlbumRepository();
    const good = await saveAlbum(repo, smallAlbum(), clock);
    const tooLong = {
      ...good,
      spreads: [{ id: "s1", panes: [pane("f", "full", [textEl("t", { text: "x".repeat(2001) } as never)])] }],
    };

    const error = await saveAlbum(repo, tooLong, clock).catch((thrown: unknown) => thrown);

    expect(error).toBeInstanceOf(AppError);
    expect((error as AppError).code).toBe("QMR-302");
    expect((error as AppError).detail).toMatch(/^album a1b2c3d4e5f60718: spreads\.0\.panes\.0\.elements\.0\.text – /);
    expect(repo.records.get(good.id)).toEqual(good);
    expect(await loadAlbum(repo, good.id, good.ownerId)).toEqual(good);
  });

  it("lets write failures through for the caller to map", async () => {
    const repo = new MemoryAlbumRepository();
    const full = new DOMException("full", "QuotaExceededError");
    repo.failure = full;
    await expect(saveAlbum(repo, smallAlbum(), clock)).rejects.toBe(full);
  });
});
