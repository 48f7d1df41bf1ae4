// @vitest-environment jsdom
import type { Raster, RasterizeOptions } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import type { StudioBrandState } from "../brand/use-studio-brand";
import { testAlbum } from "../editor/commands/fake-editor";
import { recordingMetrics } from "../notices/fakes.testing";
import { ReviewPanel } from "./review-panel";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  document.body.replaceChildren();
  metrics = recordingMetrics();
});

/** A rasterizer the test answers spread by spread. */
function heldRasterizer() {
  const waiting: { index: number; options: RasterizeOptions; resolve: () => void; reject: (e: Error) => void }[] = [];
  return {
    waiting,
    rasterizer: {
      rasterize: (_album: Album, index: number, options: RasterizeOptions) =>
        new Promise<Raster>((resolve, reject) =>
          waiting.push({ index, options, resolve: () => resolve({} as Raster), reject }),
        ),
    },
  };
}

const noBrand = { brand: null, busy: false, watermark: () => null } as unknown as StudioBrandState;
let metrics = recordingMetrics();

function show(album: Album, rasterizer: object, saved: { name: string; mime: string }[]) {
  const services = {
    exportDeps: {
      rasterizer,
      saver: { save: async (name: string, _data: unknown, mime: string) => void saved.push({ name, mime }) },
    },
    reviewImageUrl: async () => "data:image/jpeg;base64,AAAA",
    metrics,
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <ReviewPanel album={album} brand={noBrand} />
      </ServicesCtx.Provider>,
    ),
  );
}

const create = () => [...document.querySelectorAll("button")].find((b) => b.textContent === "Tạo file duyệt")!;
const settle = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

describe("the client review panel", () => {
  it("counts the spread being drawn, and saves the file under the album's plain name as HTML", async () => {
    const held = heldRasterizer();
    const saved: { name: string; mime: string }[] = [];
    show({ ...testAlbum(3), name: "Cưới Hà & Nam: 2026!" }, held.rasterizer, saved);
    act(() => create().click());
    await settle();
    expect(document.body.textContent).toContain("Đang dựng mặt 1 trên 3");
    expect(create().disabled).toBe(true);
    held.waiting[0]!.resolve();
    await settle();
    expect(document.body.textContent).toContain("Đang dựng mặt 2 trên 3");
    expect(held.waiting[1]!.options).toMatchObject({ maxWidthPx: 1800, dpi: 150, withBleed: false });
    held.waiting[1]!.resolve();
    await settle();
    held.waiting[2]!.resolve();
    await settle();
    expect(saved).toEqual([{ name: "Cuoi-Ha-Nam-2026_duyet-album.html", mime: "text/html" }]);
    expect(document.body.textContent).toContain('Đã lưu "Cuoi-Ha-Nam-2026_duyet-album.html"');
    expect(metrics.hits).toEqual([["export_done", { goal: "review", format: "html" }]]);
  });

  it("shows a spread that cannot be drawn as QMR-405 with a retry, saving nothing", async () => {
    const held = heldRasterizer();
    const saved: { name: string; mime: string }[] = [];
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    show(testAlbum(2), held.rasterizer, saved);
    act(() => create().click());
    await settle();
    held.waiting[0]!.reject(new Error("canvas lost"));
    await settle();
    const note = document.querySelector(".error-note")!;
    expect(note.textContent).toContain("QMR-405");
    expect(note.textContent).toContain("file duyệt");
    expect(saved).toEqual([]);
    expect(metrics.hits).toEqual([["error_shown", { code: "QMR-405" }]]);

    act(() => [...note.querySelectorAll("button")].find((b) => b.textContent === "Thử lại")!.click());
    await settle();
    expect(held.waiting).toHaveLength(2);
    expect(document.querySelector(".error-note")).toBeNull();
    error.mockRestore();
  });

  it.each([
    ["an album of its own", undefined, "Gửi khách duyệt"],
    [
      "an album linked to the partner service",
      { albumId: "v1", pick: "liked", linkedAt: 1, syncedAt: 1 },
      "Hoặc gửi file duyệt",
    ],
  ] as const)("is titled for %s", (_case, varsheen, title) => {
    show({ ...testAlbum(1), ...(varsheen ? { varsheen } : {}) }, heldRasterizer().rasterizer, []);
    expect(document.querySelector("h2")!.textContent).toBe(title);
  });

  it("offers nothing to make for an album without spreads", () => {
    show(testAlbum(0), heldRasterizer().rasterizer, []);
    expect(create().disabled).toBe(true);
  });
});
