// @vitest-environment jsdom
import type { ExportData, OriginalsStatus, Raster } from "@quilmora/application";
import { personalImageCheck, type Album, type AlbumCover, type Element } from "@quilmora/domain";
import { photoEl } from "../../../../../packages/domain/src/testing/album-fixture";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { testAlbum } from "../editor/commands/fake-editor";
import { recordingMetrics } from "../notices/fakes.testing";
import { CoverExportPanel } from "./cover-export-panel";
import type { ExportSettings } from "./export-defaults";

vi.mock("../views/spread-canvas", () => ({ SpreadCanvas: ({ label }: { label: string }) => <span>{label}</span> }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
});

const SETTINGS: Pick<ExportSettings, "format" | "dpi" | "colorSpace" | "withBleed"> = {
  format: { kind: "pdf", images: "jpeg" },
  dpi: 150,
  colorSpace: "srgb",
  withBleed: true,
};

// 200 × 200 mm pages, spine 7, wrap 0: a 407 × 200 mm sheet whose front starts at 207 mm.
const at = (element: Element, x: number, y: number, w: number, h: number): Element => ({
  ...element,
  x: (x / 407) * 100,
  y: (y / 200) * 100,
  w: (w / 407) * 100,
  h: (h / 200) * 100,
});
const title = at(
  { ...testAlbum(1).spreads[0]!.panes[0]!.elements[0]!, id: "t", type: "text", text: "Hà & Nam" } as Element,
  240,
  80,
  140,
  20,
);

function covered(kind: AlbumCover["kind"], elements: readonly Element[] = [title]): Album {
  const album = testAlbum(3);
  return {
    ...album,
    name: "Đám cưới Hà & Nam",
    spec: { ...album.spec, pageWidthMm: 200, pageHeightMm: 200, bleedMm: 3 },
    cover: {
      kind,
      spread: {
        id: "cv",
        panes: [{ id: "cvp", side: "full", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements }],
      },
      spineMm: 7,
      leafThicknessMm: 1,
      wrapMm: 0,
      basis: { pageWidthMm: 200, pageHeightMm: 200, spineMm: 7, wrapMm: 0 },
      ...(kind === "photo" ? {} : { material: { type: "leather", color: "#6B4630" }, foil: "gold" }),
    },
  } as Album;
}

/** Export ports whose rasterizer the test releases sheet by sheet. */
function fakeExports() {
  const held: (() => void)[] = [];
  const saved: string[] = [];
  const texts: string[] = [];
  const exportDeps = {
    rasterizer: {
      rasterize: () => new Promise<Raster>((resolve) => held.push(() => resolve({}))),
      discard: () => undefined,
    },
    encoder: {
      encode: async (_raster: Raster, encoding: never) => ({ width: 10, height: 10, encoding, data: new Blob(["x"]) }),
    },
    pdf: () => ({ addPage: async () => undefined, finish: async () => new Blob(["pdf"]) }),
    zip: () => ({ add: async () => undefined, finish: async () => new Blob(["zip"]) }),
    saver: { save: async (name: string, _data: ExportData) => void saved.push(name) },
    textData: (text: string) => {
      texts.push(text);
      return new Blob([text]);
    },
  };
  const metrics = recordingMetrics();
  const exporting: boolean[] = [];
  const services = {
    exportDeps,
    metrics,
    appWindow: { setExporting: (on: boolean) => void exporting.push(on) },
    dataSafety: { relinkSupported: false },
  } as unknown as Services;
  return { services, held, saved, texts, metrics, exporting };
}

function show(album: Album, services: Services, personal?: ReturnType<typeof personalImageCheck>) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <MemoryRouter>
          <CoverExportPanel album={album} settings={SETTINGS} personal={personal} />
        </MemoryRouter>
      </ServicesCtx.Provider>,
    ),
  );
}

const card = () => document.querySelector("[data-card=cover]")!;
const exportButton = () => document.querySelector<HTMLButtonElement>("[data-cover-export]");
const settle = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));
async function release(held: (() => void)[]) {
  while (held.length > 0) {
    held.shift()!();
    await settle();
  }
}

describe("CoverExportPanel", () => {
  it("shows only the invitation to make a cover when the album has none", () => {
    show(testAlbum(2), fakeExports().services);
    expect(card().textContent).toContain("Album chưa có bìa.");
    expect([...card().querySelectorAll("a, button")].map((e) => e.textContent)).toEqual(["Làm bìa"]);
    expect(card().querySelector("a")!.getAttribute("href")).toMatch(/\?bia=1$/);
  });

  it("shows the sheet with bleed, and saves a photo cover as one PDF counted as a cover export", async () => {
    const fake = fakeExports();
    show(covered("photo"), fake.services);
    expect(card().textContent).toContain("Tấm bìa, gồm 3 mm xén413 × 206 mm");
    expect(card().textContent).toContain("Gáy7 mm");
    expect(card().textContent).not.toContain("gấp mép");
    expect(exportButton()!.textContent).toBe("Lưu file bìa PDF");
    act(() => exportButton()!.click());
    await settle();
    expect(card().textContent).toContain("Đang dựng bìa");
    await release(fake.held);
    expect(fake.saved).toEqual(["Dam-cuoi-Ha-Nam_bia.pdf"]);
    expect(card().textContent).toContain('Đã lưu "Dam-cuoi-Ha-Nam_bia.pdf"');
    expect(fake.metrics.hits).toEqual([["export_done", { goal: "cover", format: "pdf" }]]);
    expect(fake.exporting).toEqual([true, false]);
  });

  it("holds the export back with a QMR-210 note while a personal image is missing", () => {
    const logo = at(
      {
        ...title,
        id: "logo",
        type: "asset",
        assetId: "a".repeat(64),
        name: "logo.png",
        ratio: 1,
        shadow: false,
      } as Element,
      250,
      120,
      40,
      40,
    );
    show(
      covered("photo", [title, logo]),
      fakeExports().services,
      personalImageCheck(() => undefined),
    );
    expect(card().textContent).toContain("QMR-210");
    expect(card().textContent).toContain("logo.png");
    expect(card().querySelector(".is-error")!.textContent).toContain("PF-202");
    expect(exportButton()!.disabled).toBe(true);
  });

  it("asks about the cover's own originals and holds the export back until they can be read", async () => {
    const fake = fakeExports();
    const album = covered("photo", [title, at(photoEl("ph", "p1"), 220, 20, 60, 60)]);
    const answers: OriginalsStatus[] = [
      { needPermission: 1, missing: [] },
      { needPermission: 0, missing: [] },
    ];
    const originals = { check: vi.fn(async () => answers.shift()!), regrant: vi.fn(async () => undefined) };
    show(album, { ...fake.services, originals } as unknown as Services);
    await settle();
    expect(originals.check).toHaveBeenCalledWith(["p1"]);
    expect(card().textContent).toContain("cho phép đọc lại 1 ảnh gốc");
    expect(exportButton()!.disabled).toBe(true);
    const allow = [...card().querySelectorAll("button")].find((b) => b.textContent === "Cho phép đọc ảnh gốc")!;
    act(() => allow.click());
    await settle();
    expect(originals.regrant).toHaveBeenCalledWith(["p1"]);
    expect(card().textContent).not.toContain("cho phép đọc lại");
    expect(exportButton()!.disabled).toBe(false);
  });

  it("names the cover's missing originals under QMR-408", async () => {
    const fake = fakeExports();
    const album = covered("photo", [at(photoEl("ph", "p1"), 220, 20, 60, 60)]);
    const originals = { check: vi.fn(async () => ({ needPermission: 0, missing: ["p1"] })), regrant: vi.fn() };
    show(album, { ...fake.services, originals } as unknown as Services);
    await settle();
    expect(card().textContent).toContain("QMR-408");
    expect(card().textContent).toContain("1 ảnh: p1.jpg");
    expect(exportButton()!.disabled).toBe(true);
  });

  it("bundles a material cover for the bindery with the data sheet in the interface's words", async () => {
    const fake = fakeExports();
    show(covered("material"), fake.services);
    expect(exportButton()!.textContent).toBe("Lưu bộ file bìa cho xưởng (ZIP)");
    act(() => exportButton()!.click());
    await settle();
    await release(fake.held);
    expect(fake.saved).toEqual(["Dam-cuoi-Ha-Nam_bia-da.zip"]);
    expect(fake.texts).toHaveLength(1);
    expect(fake.texts[0]).toContain("PHIẾU QUY CÁCH BÌA (Quilmora)");
    expect(fake.texts[0]).toContain("Loại bìa: bìa bọc chất liệu, có cửa sổ ảnh, chữ ép kim");
    expect(fake.texts[0]).toContain("(chưa có cửa sổ ảnh)");
    expect(fake.metrics.hits).toEqual([["export_done", { goal: "cover", format: "zip" }]]);
  });

  it("returns to idle without any message when the export is cancelled", async () => {
    const fake = fakeExports();
    show(covered("photo"), fake.services);
    act(() => exportButton()!.click());
    await settle();
    act(() => document.querySelector<HTMLButtonElement>("[data-cover-cancel]")!.click());
    await release(fake.held);
    expect(exportButton()!.disabled).toBe(false);
    expect(card().querySelector("[role=status], [role=alert], .error-note")).toBeNull();
    expect(fake.saved).toEqual([]);
    expect(fake.metrics.hits).toEqual([]);
    expect(fake.exporting).toEqual([true, false]);
  });
});
