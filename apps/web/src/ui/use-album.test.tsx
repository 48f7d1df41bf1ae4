// @vitest-environment jsdom
import { PendingWork } from "@quilmora/application";
import type { AlbumRepository } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../app/services";
import { memoryImportLeftovers } from "../infrastructure/albums/import-leftovers.testing";
import { ServicesCtx, SessionCtx, type SessionState } from "./app-context";
import { OpenAlbum } from "./open-album";
import { useAlbum, type UseAlbum } from "./use-album";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const stored = (ownerId: string): Album => ({
  schemaVersion: 1,
  id: "abc",
  ownerId,
  name: "Cưới",
  spec: { pageWidthMm: 200, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
  photos: [],
  spreads: [],
  createdAt: 1,
  updatedAt: 1,
});

let root: Root;
let view: UseAlbum;
const saved: Album[] = [];

const seen = (next: UseAlbum) => {
  view = next;
};

function Probe({ id }: { id: string }) {
  seen(useAlbum(id));
  return null;
}

async function mount(
  owner: string,
  pendingWork = new PendingWork(),
  save: (album: Album) => Promise<void> = async (album) => void saved.push(album),
  albums: AlbumRepository = {
    list: async () => [],
    get: async () => stored(owner),
    save,
    remove: async () => undefined,
  },
) {
  const services = {
    albums,
    clock: { now: () => 9 },
    pendingWork,
    importLeftovers: memoryImportLeftovers(),
  } as unknown as Services;
  const session = { user: { id: "me", email: "me@x.test" } } as unknown as SessionState;
  const host = document.createElement("div");
  root = createRoot(host);
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <Probe id="abc" />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

beforeEach(() => {
  saved.length = 0;
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe("useAlbum", () => {
  it("opens another account's album as null without a load error", async () => {
    await mount("someone-else");
    expect([view.album, view.loadError]).toEqual([null, null]);
    act(() => root.unmount());
  });

  it("saves at once when the screen closes 200 ms after a change", async () => {
    await mount("me");
    act(() => view.mutate((album) => ({ ...album, name: "Đổi tên" })));
    expect(view.album).toMatchObject({ name: "Đổi tên" });
    expect(view.saveState).toBe("saving");
    await act(async () => vi.advanceTimersByTimeAsync(200));
    await act(async () => root.unmount());
    expect(saved.map((album) => album.name)).toEqual(["Đổi tên"]);
  });

  it("saves when the page is hidden or left, without waiting for the timer", async () => {
    const work = new PendingWork();
    await mount("me", work);
    act(() => view.mutate((album) => ({ ...album, name: "Một" })));
    await act(async () => {
      window.dispatchEvent(new Event("pagehide"));
    });
    expect(saved.map((album) => album.name)).toEqual(["Một"]);
    act(() => view.mutate((album) => ({ ...album, name: "Hai" })));
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    await act(async () => {
      document.dispatchEvent(new Event("visibilitychange"));
    });
    expect(saved.map((album) => album.name)).toEqual(["Một", "Hai"]);
    await expect(work.depart("close", async () => true)).resolves.toBe(true);
    act(() => root.unmount());
  });

  it("has pending work while a name waits in its field and while its save on leaving is written", async () => {
    const work = new PendingWork();
    let written: () => void = () => undefined;
    await mount(
      "me",
      work,
      (album) => new Promise<void>((resolve) => (written = () => resolve(void saved.push(album)))),
    );
    expect(work.hasPending()).toBe(false);
    act(() => void view.addDraft(() => view.mutate((album) => ({ ...album, name: "Gõ dở" }))));
    expect(work.hasPending()).toBe(true);
    await act(async () => {
      window.dispatchEvent(new Event("beforeunload"));
    });
    expect(saved).toEqual([]);
    expect(work.hasPending()).toBe(true);
    await act(async () => written());
    expect(saved.map((album) => album.name)).toEqual(["Gõ dở"]);
    expect(work.hasPending()).toBe(false);
    act(() => root.unmount());
  });

  it("opened again while its last save runs, shows the album as it was closed, not the record from before", async () => {
    const work = new PendingWork();
    let written: () => void = () => undefined;
    const albums: AlbumRepository = {
      list: async () => [],
      get: async () => saved.at(-1) ?? stored("me"),
      save: (album) => new Promise<void>((resolve) => (written = () => resolve(void saved.push(album)))),
      remove: async () => undefined,
    };
    await mount("me", work, albums.save, albums);
    act(() => view.mutate((album) => ({ ...album, name: "Cưới Lan & Minh" })));
    await act(async () => root.unmount());
    await mount("me", work, albums.save, albums);
    await act(async () => written());
    expect(view.album?.name).toBe("Cưới Lan & Minh");
    await act(async () => view.flush());
    expect(saved.map((album) => album.name)).toEqual(["Cưới Lan & Minh"]);
    act(() => root.unmount());
  });

  it("deleted while its last save runs, is removed once that save has ended, and stays deleted", async () => {
    const events: string[] = [];
    let written: () => void = () => undefined;
    const albums: AlbumRepository = {
      list: async () => [],
      get: async () => stored("me"),
      save: () => new Promise<void>((resolve) => (written = () => resolve(void events.push("saved")))),
      remove: async () => void events.push("removed"),
    };
    await mount("me", new PendingWork(), albums.save, albums);
    act(() => view.mutate((album) => ({ ...album, name: "Cưới Lan & Minh" })));
    await act(async () => root.unmount());
    const removing = OpenAlbum.remove({ albums, importLeftovers: memoryImportLeftovers() }, "me", "abc");
    await act(async () => vi.advanceTimersByTimeAsync(1_000));
    expect(events, "nothing is removed while the save runs").toEqual([]);
    written();
    await removing;
    expect(events).toEqual(["saved", "removed"]);
  });
});
