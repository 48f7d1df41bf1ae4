import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PendingWork } from "../pending-work/pending-work";
import { MemoryAlbumRepository } from "../testing/memory-album-repository";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import { AlbumAutosave } from "./album-autosave";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function open() {
  const repo = new MemoryAlbumRepository();
  const save = vi.spyOn(repo, "save");
  const autosave = new AlbumAutosave(smallAlbum(), { repo, clock: { now: () => 5_000 } });
  return { repo, save, autosave };
}

const renamed = (name: string) => (album: ReturnType<typeof smallAlbum>) => ({ ...album, name });

describe("AlbumAutosave", () => {
  it("writes ten changes 100 ms apart once, 600 ms after the last, stamped with the clock", async () => {
    const { repo, save, autosave } = open();
    for (let i = 1; i <= 10; i += 1) {
      autosave.mutate(renamed(`Tên ${i}`));
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(autosave.saveState).toBe("saving");
    await vi.advanceTimersByTimeAsync(499);
    expect(save).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(save).toHaveBeenCalledTimes(1);
    expect(repo.records.get(smallAlbum().id)).toMatchObject({ name: "Tên 10", updatedAt: 5_000 });
    expect(autosave.latest().updatedAt).toBe(smallAlbum().updatedAt);
    expect(autosave.saveState).toBe("saved");
  });

  it("writes a stream of changes that never pauses at most 2 s after its first unsaved change", async () => {
    const { save, autosave } = open();
    const names: string[] = [];
    save.mockImplementation(async (album) => void names.push(album.name));
    // Photos arriving every 300 ms for 5 s: the 600 ms pause never comes.
    for (let i = 1; i <= 17; i += 1) {
      autosave.mutate(renamed(`Ảnh ${i}`));
      await vi.advanceTimersByTimeAsync(300);
    }
    expect(names).toEqual(["Ảnh 7", "Ảnh 14"]);
    await vi.advanceTimersByTimeAsync(600);
    expect(names).toEqual(["Ảnh 7", "Ảnh 14", "Ảnh 17"]);
  });

  it("once closed takes no change and saves nothing, and has ended the save under way", async () => {
    const { repo, autosave } = open();
    let release: () => void = () => undefined;
    const written: string[] = [];
    vi.spyOn(repo, "save").mockImplementation(async (album) => {
      if (album.name === "A") await new Promise<void>((resolve) => (release = resolve));
      written.push(album.name);
    });
    autosave.mutate(renamed("A"));
    void autosave.flush();
    await vi.advanceTimersByTimeAsync(0);
    autosave.mutate(renamed("B"));
    let closed = false;
    void autosave.close().then(() => (closed = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(closed).toBe(false);
    release();
    await vi.advanceTimersByTimeAsync(0);
    expect(closed).toBe(true);
    autosave.mutate(renamed("C"));
    await autosave.flush();
    await autosave.leave();
    await vi.advanceTimersByTimeAsync(5_000);
    expect(written).toEqual(["A"]);
  });

  it("keeps a failed save dirty in the error state; a restart for an update flushes once more and refuses", async () => {
    const { repo, save, autosave } = open();
    const work = new PendingWork();
    work.register(autosave);
    repo.failure = new Error("disk");
    autosave.mutate(renamed("Mới"));
    await vi.advanceTimersByTimeAsync(600);
    expect(autosave.saveState).toBe("error");
    expect(autosave.saveError?.code).toBe("QMR-302");
    expect(autosave.saveError?.detail).toBe("lưu album a1b2c3d4e5f60718 · disk");
    expect(autosave.hasUnsaved()).toBe(true);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(save).toHaveBeenCalledTimes(1);

    await expect(work.depart("close", async () => true)).rejects.toMatchObject({ code: "QMR-224" });
    expect(save).toHaveBeenCalledTimes(2);
    repo.failure = null;
    await work.depart("close", async () => true);
    expect(autosave.saveState).toBe("saved");
    expect(repo.records.get(smallAlbum().id)).toMatchObject({ name: "Mới" });
  });

  it("keeps a change made during a save dirty and saves it after, one save at a time", async () => {
    const { repo, autosave } = open();
    let release: () => void = () => undefined;
    const order: string[] = [];
    vi.spyOn(repo, "save").mockImplementation(async (album) => {
      order.push(`start ${album.name}`);
      if (album.name === "A") await new Promise<void>((resolve) => (release = resolve));
      order.push(`end ${album.name}`);
    });
    autosave.mutate(renamed("A"));
    const first = autosave.flush();
    await vi.advanceTimersByTimeAsync(0);
    autosave.mutate(renamed("B"));
    const second = autosave.flush();
    release();
    await Promise.all([first, second]);
    expect(order).toEqual(["start A", "end A", "start B", "end B"]);
    expect(autosave.hasUnsaved()).toBe(false);
    expect(await autosave.flush()).toBeUndefined();
    expect(order).toHaveLength(4);
  });

  it("saves an edit made while a close or reload saves, and refuses only when a save fails", async () => {
    const { repo, autosave } = open();
    const work = new PendingWork();
    work.register(autosave);
    let edited = false;
    vi.spyOn(repo, "save").mockImplementation(async (album) => {
      await MemoryAlbumRepository.prototype.save.call(repo, album);
      // The user types on while the first save is written.
      if (!edited) autosave.mutate(renamed("Sau"));
      edited = true;
    });
    autosave.mutate(renamed("Trước"));
    await work.depart("close", async () => true);
    expect(repo.records.get(smallAlbum().id)).toMatchObject({ name: "Sau" });
    expect(autosave.hasUnsaved()).toBe(false);

    edited = false;
    autosave.mutate(renamed("Trước"));
    repo.failure = new Error("disk");
    await expect(work.depart("close", async () => true)).rejects.toMatchObject({ code: "QMR-224" });
  });

  it("writes the newest value at once when the page is left, without waiting for a save still running", async () => {
    const { repo, autosave } = open();
    let release: () => void = () => undefined;
    const started: string[] = [];
    vi.spyOn(repo, "save").mockImplementation(async (album) => {
      started.push(album.name);
      if (album.name === "A") await new Promise<void>((resolve) => (release = resolve));
    });
    autosave.mutate(renamed("A"));
    const running = autosave.flush();
    await vi.advanceTimersByTimeAsync(0);
    autosave.mutate(renamed("B"));
    const left = autosave.leave();
    // Started before the running save ended: a page being closed would never reach a queued one.
    expect(started).toEqual(["A", "B"]);
    await left;
    release();
    await running;
    expect([autosave.hasUnsaved(), autosave.saveState]).toEqual([false, "saved"]);
    await autosave.flush();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(started).toEqual(["A", "B"]);
  });

  it("counts a save as pending until it has ended, written or failed", async () => {
    const { repo, autosave } = open();
    const work = new PendingWork();
    work.register(autosave);
    let finish: (failure?: Error) => void = () => undefined;
    vi.spyOn(repo, "save").mockImplementation(
      () => new Promise<void>((resolve, reject) => (finish = (failure) => (failure ? reject(failure) : resolve()))),
    );
    for (const failure of [new Error("disk"), undefined]) {
      autosave.mutate(renamed(failure ? "A" : "B"));
      const left = autosave.leave();
      expect([autosave.hasUnsaved(), autosave.isSaving(), work.hasPending()]).toEqual([false, true, true]);
      finish(failure);
      await left;
      expect(autosave.isSaving()).toBe(false);
      expect(work.hasPending()).toBe(Boolean(failure));
    }
  });

  it("treats an edit that returns the same album as no change", async () => {
    const { save, autosave } = open();
    autosave.mutate((album) => album);
    await vi.advanceTimersByTimeAsync(1_000);
    expect([autosave.saveState, autosave.hasUnsaved(), save.mock.calls.length]).toEqual(["saved", false, 0]);
  });

  it("goes on saving and telling the other listeners when one listener throws", async () => {
    const repo = new MemoryAlbumRepository();
    const save = vi.spyOn(repo, "save");
    const failing = vi.fn(() => {
      throw new Error("listener broke");
    });
    const autosave = new AlbumAutosave(smallAlbum(), { repo, clock: { now: () => 5_000 }, onChange: failing });
    const other = vi.fn();
    autosave.subscribe(other);

    autosave.mutate(renamed("A"));
    await vi.advanceTimersByTimeAsync(600);
    autosave.mutate(renamed("B"));
    await vi.advanceTimersByTimeAsync(600);
    expect(save).toHaveBeenCalledTimes(2);
    expect(repo.records.get(smallAlbum().id)).toMatchObject({ name: "B" });
    // Each change and each finished save.
    expect([failing.mock.calls.length, other.mock.calls.length]).toEqual([4, 4]);
    expect(autosave.saveState).toBe("saved");
    expect(console.error).toHaveBeenCalledWith("album autosave listener failed:", expect.any(Error));
  });
});
