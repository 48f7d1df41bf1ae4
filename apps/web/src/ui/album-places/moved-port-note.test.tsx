// @vitest-environment jsdom
import { AlbumPlacesService, PendingWork, type AlbumPlacesPort, type PlacesStatus } from "@quilmora/application";
import { setLang } from "@quilmora/i18n";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { SessionNoteMemory } from "../../infrastructure/desktop/desktop-album-places";
import { memoryStorage } from "../../infrastructure/desktop/testing/stub-shell";
import { AlbumsElsewhereNote } from "./albums-elsewhere-note";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { PlacesHost } from "./places-host";
import { MovedPortNote } from "./moved-port-note";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;

/** The shell's side: a fixed status, and the calls the note made. */
function shell(status: PlacesStatus) {
  const calls: string[] = [];
  const port: AlbumPlacesPort = {
    status: async () => status,
    restart: async (to) => void calls.push(`restart ${to}`),
    startCarry: async (from) => {
      calls.push(`carry ${from}`);
      return true;
    },
    putCarried: async () => undefined,
    collected: async () => undefined,
    readCarried: async () => new Blob(),
    endCarry: async () => undefined,
  };
  return { port, calls };
}

const session = memoryStorage();

async function mount(port: AlbumPlacesPort | null, editor = false) {
  const albumPlaces = port
    ? new AlbumPlacesService(port, new PendingWork(), new SessionNoteMemory(() => session), () => "restart", {
        has: () => false,
        add: () => undefined,
      })
    : null;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={{ albumPlaces } as unknown as Services}>
        <SessionCtx.Provider value={{ user: { id: "u1" } } as unknown as SessionState}>
          <MovedPortNote />
          <AlbumsElsewhereNote />
          {editor ? (
            <div className="editor-notes">
              <PlacesHost placement="editor" />
            </div>
          ) : null}
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

function unmount() {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
}

afterEach(() => {
  unmount();
  setLang("vi");
  for (const kind of ["moved", "visiting", "elsewhere.u1"]) session.removeItem(`qmr.placesNote.${kind}`);
});

const note = () => document.querySelector(".moved-port-note");
const button = (name: string) =>
  [...document.querySelectorAll<HTMLButtonElement>(".moved-port-note button")].find(
    (candidate) => candidate.textContent === name || candidate.getAttribute("aria-label") === name,
  )!;

const at = (port: number, places: PlacesStatus["places"], requested = false): PlacesStatus => ({
  port,
  usualPort: 47861,
  requested,
  places,
  carry: null,
});

describe("MovedPortNote", () => {
  it("names the port and the reason once per run when the usual port holds albums, and offers it again", async () => {
    const { port, calls } = shell(at(47862, [{ port: 47861, albums: 3, accounts: null }]));
    await mount(port);
    expect(note()?.textContent).toContain("Quilmora đang chạy ở cổng 47862");
    expect(note()?.textContent).toContain("giữ cổng quen thuộc 47861");
    await act(async () => button("Thử mở lại ở cổng quen thuộc").click());
    expect(calls).toEqual(["restart 47861"]);
    expect(note()?.textContent).toContain("Quilmora đang mở lại…");

    // A page loaded again in the same run does not say it again.
    unmount();
    await mount(shell(at(47862, [{ port: 47861, albums: 3, accounts: null }])).port);
    expect(note()).toBeNull();
  });

  it.each([
    ["a new profile", at(47862, [])],
    ["no albums under the usual port", at(47862, [{ port: 47861, albums: 0, accounts: null }])],
    ["the usual port", at(47861, [{ port: 47861, albums: 3, accounts: null }])],
  ])("says nothing for %s", async (_case, status) => {
    await mount(shell(status).port);
    expect(note()).toBeNull();
  });

  it("says nothing outside the shell", async () => {
    await mount(null);
    expect(note()).toBeNull();
  });

  it("on the port a restart reached, offers the carry-over and the way back, in English too", async () => {
    setLang("en");
    const { port, calls } = shell(at(47862, [{ port: 47862, albums: 2, accounts: null }], true));
    await mount(port);
    expect(note()?.textContent).toContain("Showing the albums saved on port 47862");
    await act(async () => button("Bring the albums to the usual port").click());
    expect(calls).toEqual(["carry 47862"]);
    unmount();
    await mount(port);
    await act(async () => button("Back to the usual port").click());
    expect(calls).toEqual(["carry 47862", "restart 47861"]);
  });
});

describe("the notes in the editor", () => {
  it("wait in the editor's corner of notes as a button with the title, open there, and leave the page's corner empty", async () => {
    await mount(shell(at(47862, [{ port: 47861, albums: 3, accounts: null }])).port, true);
    expect(document.querySelectorAll(".moved-port-note")).toHaveLength(0);
    const pill = document.querySelector<HTMLButtonElement>(".editor-notes .places-pill");
    expect(pill?.textContent).toBe("Quilmora đang chạy ở cổng 47862");
    await act(async () => pill!.click());
    expect(document.querySelector(".editor-notes .moved-port-note")?.textContent).toContain(
      "giữ cổng quen thuộc 47861",
    );
    expect(document.querySelectorAll(".moved-port-note")).toHaveLength(1);
  });
});

describe("AlbumsElsewhereNote", () => {
  it("on the usual port names the port and its albums, brings them or just opens them, and closes for the run", async () => {
    const { port, calls } = shell(
      at(47861, [{ port: 47862, albums: 2, accounts: [{ account: "u1", albums: 2, brought: 0 }] }]),
    );
    await mount(port);
    expect(note()?.textContent).toContain("Quilmora đã chạy ở cổng 47862 và lưu 2 album ở đó");
    await act(async () => button("Mang album về đây").click());
    expect(calls).toEqual(["carry 47862"]);
    unmount();
    await mount(port);
    await act(async () => button("Chỉ mở để xem").click());
    expect(calls).toEqual(["carry 47862", "restart 47862"]);
    unmount();
    await mount(port);
    await act(async () => button("Đóng").click());
    expect(note()).toBeNull();
    unmount();
    await mount(port);
    expect(note()).toBeNull();
  });
});
