// @vitest-environment jsdom
import { SettingsService } from "@quilmora/application";
import type { AlbumRepository, LastAlbumSpec, LastAlbumSpecStore } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import NewAlbumPage from "./new-album-page";
import { quietNotices, recordingMetrics } from "../notices/fakes.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let saved: Album[];
let remembered: LastAlbumSpec[];
let failing: unknown;
let metrics: ReturnType<typeof recordingMetrics>;

function mount(last: LastAlbumSpec | null = null, entry = "/album/moi", varsheen: unknown = undefined) {
  metrics = recordingMetrics();
  const albums: AlbumRepository = {
    list: async () => [],
    get: async () => null,
    save: async (album) => {
      if (failing) throw failing;
      saved.push(album);
    },
    remove: async () => undefined,
  };
  const lastAlbumSpec: LastAlbumSpecStore = { read: () => last, write: (spec) => void remembered.push(spec) };
  let next = 0;
  const services = {
    albums,
    lastAlbumSpec,
    id: () => `id${(next += 1)}`,
    clock: { now: () => 1_700_000_000_000 },
    settings: new SettingsService({ load: () => null, save: () => undefined }),
    appInfo: { webVersion: "dev", shell: null },
    notices: quietNotices(),
    metrics,
    varsheen,
  } as unknown as Services;
  const session = {
    user: { id: "u1", email: "lan@studio.test" },
    theme: "dark",
    lang: "vi",
    largeText: false,
  } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <MemoryRouter initialEntries={[entry]}>
        <ServicesCtx.Provider value={services}>
          <SessionCtx.Provider value={session}>
            <Routes>
              <Route path="/album/moi" element={<NewAlbumPage />} />
              <Route path="/album/:id/anh" element={<PhotosProbe />} />
            </Routes>
          </SessionCtx.Provider>
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

function PhotosProbe() {
  const { pathname, search } = useLocation();
  return <p id="photos">{`${pathname}${search}`}</p>;
}

const $ = <T extends HTMLElement = HTMLElement>(selector: string) => document.querySelector<T>(selector);
const createButton = () => $<HTMLButtonElement>(".newalbum-summary .btn-primary")!;
const marked = () => [...document.querySelectorAll(".newalbum-preset.on .newalbum-size")].map((e) => e.textContent);

function type(input: HTMLInputElement, text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

beforeEach(() => {
  saved = [];
  remembered = [];
  failing = null;
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.restoreAllMocks();
});

describe("NewAlbumPage", () => {
  it("starts on portrait 20 × 30, marks that size, and unmarks it for a custom width", () => {
    mount();
    expect(marked()).toEqual(["20 × 30 cm"]);
    expect($('[data-testid="sheet-size"]')?.textContent).toBe("40,6 × 30,6 cm");
    const width = document.querySelectorAll<HTMLInputElement>(".newalbum-number")[0]!;
    type(width, "12.5");
    expect(marked()).toEqual([]);
  });

  it.each([
    ["100", "80", 800],
    ["", "5", 50],
    ["1", "5", 50],
    ["12.5", "12,5", 125],
    ["7,5", "7,5", 75],
  ])("keeps %j as typed and shows the held size %s once the field is left", async (typed, held, mm) => {
    mount();
    const width = document.querySelectorAll<HTMLInputElement>(".newalbum-number")[0]!;
    act(() => width.focus());
    type(width, typed);
    expect(width.value).toBe(typed);
    act(() => width.blur());
    expect(width.value).toBe(held);
    await act(async () => createButton().click());
    expect(saved[0]?.spec.pageWidthMm).toBe(mm);
  });

  it("restores a remembered choice", () => {
    mount({ ratio: "square", w: 25, h: 25, binding: "sheet", preset: "wide" });
    expect(marked()).toEqual(["25 × 25 cm"]);
    expect($<HTMLSelectElement>("select")!.value).toBe("wide");
    expect($('[data-testid="sheet-size"]')?.textContent).toBe("26 × 26 cm");
  });

  it("creates the album, remembers the choice and goes on to its photos", async () => {
    mount();
    type($<HTMLInputElement>(".newalbum-card input")!, "  Cưới  ");
    await act(async () => createButton().click());
    expect(saved).toHaveLength(1);
    expect(saved[0]).toMatchObject({
      id: "id1",
      ownerId: "u1",
      name: "Cưới",
      spec: { pageWidthMm: 200, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    });
    expect(remembered).toEqual([{ ratio: "portrait", w: 20, h: 30, binding: "flat", preset: "std" }]);
    expect(metrics.hits).toEqual([["album_created", { source: "blank" }]]);
    expect($("#photos")).not.toBeNull();
  });

  it("shows a failed save with its catalogued error, keeps the form and lets the button be pressed again", async () => {
    failing = new DOMException("quota", "QuotaExceededError");
    mount();
    const name = $<HTMLInputElement>(".newalbum-card input")!;
    type(name, "Kỷ yếu");
    await act(async () => createButton().click());
    expect($(".error-note-title")?.textContent).toBe("Chưa lưu được: trình duyệt hết chỗ lưu");
    expect($(".error-note-code")?.textContent).toContain("QMR-301");
    expect([createButton().disabled, createButton().textContent]).toEqual([false, "Tiếp tục: chọn ảnh"]);
    expect(name.value).toBe("Kỷ yếu");
    expect(remembered).toEqual([]);
    expect(metrics.hits.filter(([event]) => event === "album_created")).toEqual([]);
    failing = null;
    await act(async () => createButton().click());
    expect(saved).toHaveLength(1);
  });

  it("starts from a partner album: its title, the whole album when nothing was liked, the guessed names", async () => {
    const partner = {
      id: "p7",
      name: "Cưới 12.11",
      customerName: "Tuấn & Hằng",
      createdAt: null,
      updatedAt: null,
      filesCount: 14,
      likesCount: 0,
      coverUrl: null,
      hasEdited: false,
      source: "google_drive",
    };
    mount(null, "/album/moi?varsheen=p7", { albums: async () => ({ ok: true, albums: [partner] }) });
    await act(async () => undefined);
    const nameField = [...document.querySelectorAll("label")].find((label) => label.textContent === "Tên album");
    expect(document.getElementById(nameField!.htmlFor)).toHaveProperty("value", "Tuấn & Hằng");
    const picks = [...document.querySelectorAll<HTMLInputElement>(".varsheen-picks input")];
    expect(picks.map((radio) => [radio.checked, radio.disabled])).toEqual([
      [false, true],
      [true, false],
    ]);
    const [bride, groom] = [...document.querySelectorAll<HTMLInputElement>(".varsheen-couple input")];
    expect([bride?.value, groom?.value]).toEqual(["Hằng", "Tuấn"]);
    type(groom!, "  ");
    const auto = $<HTMLInputElement>(".newalbum-summary input[type=checkbox]")!;
    expect([auto.checked, auto.parentElement?.textContent, createButton().textContent]).toEqual([
      true,
      "Lấy ảnh xong thì tự dàn trang và mở trình sửa",
      "Tạo album, lấy ảnh và dàn trang",
    ]);
    act(() => auto.click());
    expect(createButton().textContent).toBe("Tạo album và lấy ảnh từ Varsheen");
    await act(async () => createButton().click());
    expect(saved[0]?.vars).toEqual({ brideName: "Hằng" });
    expect(metrics.hits).toContainEqual(["album_created", { source: "varsheen" }]);
    expect($("#photos")?.textContent).toBe("/album/id1/anh?varsheen=p7&lay=all&nguon=google_drive");
  });
});
