// @vitest-environment jsdom
import { PendingWork, SettingsService, type AlbumRepository } from "@quilmora/application";
import type { Album, PhotoRef } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import PhotosPage from "./photos-page";
import { quietNotices, recordingMetrics } from "../notices/fakes.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const album: Album = {
  schemaVersion: 1,
  id: "a1",
  ownerId: "me",
  name: "Cưới Lan",
  spec: { pageWidthMm: 200, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
  photos: [],
  spreads: [],
  createdAt: 1,
  updatedAt: 1,
};

let root: Root;
let imported: string[];
let picker: () => Promise<{ file: File }[] | null>;

async function mount() {
  const albums: AlbumRepository = {
    list: async () => [],
    get: async () => album,
    save: async () => undefined,
    remove: async () => undefined,
  };
  const services = {
    albums,
    clock: { now: () => 5 },
    id: () => "x",
    pendingWork: new PendingWork(),
    pickPhotos: () => picker(),
    photosFromDrop: async () => [],
    importPhoto: async (file: File): Promise<PhotoRef> => {
      imported.push(file.name);
      return { id: `id-${file.name}-${imported.length}`, width: 30, height: 20, takenAt: 1, name: file.name };
    },
    isUnsupportedPhoto: () => false,
    importConcurrency: 1,
    photoAnalyzer: { analyze: async () => new Map() },
    photoSources: { supported: false },
    originals: { check: async () => ({ needPermission: 0, missing: [] }), regrant: async () => undefined },
    dataSafety: { relinkSupported: false },
    images: { photo: () => null, onChange: () => () => undefined },
    ensureFonts: async () => undefined,
    settings: new SettingsService({ load: () => null, save: () => undefined }),
    appInfo: { webVersion: "dev", shell: null },
    notices: quietNotices(),
    metrics: recordingMetrics(),
  } as unknown as Services;
  const session = { user: { id: "me", email: "me@x.test" }, lang: "vi" } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root.render(
      <MemoryRouter initialEntries={["/album/a1/anh"]}>
        <ServicesCtx.Provider value={services}>
          <SessionCtx.Provider value={session}>
            <Routes>
              <Route path="/album/:albumId/anh" element={<PhotosPage />} />
            </Routes>
          </SessionCtx.Provider>
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

/** The hidden field, with every value it was given recorded and files that the test sets. */
function watchedField() {
  const field = document.querySelector<HTMLInputElement>('input[type="file"]')!;
  const values: string[] = [];
  let files: File[] = [];
  Object.defineProperty(field, "value", { get: () => "", set: (value: string) => void values.push(value) });
  Object.defineProperty(field, "files", { get: () => files });
  const opened = vi.spyOn(field, "click").mockImplementation(() => undefined);
  const choose = async (chosen: File[]) => {
    files = chosen;
    await act(async () => void field.dispatchEvent(new Event("change", { bubbles: true })));
    files = [];
  };
  return { field, values, opened, choose };
}

const chooseButton = () =>
  [...document.querySelectorAll("button")].find((button) => button.textContent === "Chọn ảnh trên máy")!;

beforeEach(() => {
  imported = [];
  picker = async () => null;
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.restoreAllMocks();
});

describe("choosing photos", () => {
  it.each([
    ["no picker is offered", async () => null],
    ["the picker fails", async () => Promise.reject(new Error("blocked"))],
  ])("opens the hidden file field when %s, and empties it after each choice", async (_, pick) => {
    picker = pick;
    await mount();
    const { values, opened, choose } = watchedField();
    await act(async () => chooseButton().click());
    expect(opened).toHaveBeenCalledTimes(1);
    const photo = new File(["x"], "a.jpg", { type: "image/jpeg" });
    await choose([photo]);
    await choose([photo]);
    expect(values).toEqual(["", ""]);
    // The same file chosen twice reaches the import both times.
    expect(imported).toEqual(["a.jpg", "a.jpg"]);
  });

  it("imports what the picker gives without opening the field", async () => {
    picker = async () => [{ file: new File(["x"], "b.jpg", { type: "image/jpeg" }) }];
    await mount();
    const { opened } = watchedField();
    await act(async () => chooseButton().click());
    expect(opened).not.toHaveBeenCalled();
    expect(imported).toEqual(["b.jpg"]);
  });
});
