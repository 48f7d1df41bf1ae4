// @vitest-environment jsdom
import type { Raster } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import type { StudioBrandState } from "../brand/use-studio-brand";
import { testAlbum } from "../editor/commands/fake-editor";
import { recordingMetrics } from "../notices/fakes.testing";
import { PromoImages } from "./promo-images";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
beforeEach(() => {
  URL.createObjectURL = vi.fn(() => "blob:promo");
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
});

const noBrand = { brand: null, busy: false, watermark: () => null } as unknown as StudioBrandState;

function withCover(album: Album): Album {
  const sheet = { pageWidthMm: album.spec.pageWidthMm, pageHeightMm: album.spec.pageHeightMm, spineMm: 7, wrapMm: 0 };
  return {
    ...album,
    name: "Đám cưới Hà & Nam",
    cover: {
      kind: "photo",
      spread: { id: "cv", panes: [{ ...album.spreads[0]!.panes[0]!, id: "cvp", side: "full" }] },
      spineMm: 7,
      leafThicknessMm: 1,
      wrapMm: 0,
      basis: sheet,
    },
  };
}

function show(album: Album, index = 0) {
  const saved: { name: string; mime: string }[] = [];
  const metrics = recordingMetrics();
  const composed: string[] = [];
  const services = {
    exportDeps: {
      rasterizer: { rasterize: async () => ({}) as Raster },
      encoder: { encode: async () => ({ width: 1, height: 1, encoding: { kind: "jpeg" }, data: new Blob(["j"]) }) },
      saver: { save: async (name: string, _data: unknown, mime: string) => void saved.push({ name, mime }) },
    },
    promo: {
      socialCover: async () => {
        composed.push("socialCover");
        return {};
      },
      mockup: async () => {
        composed.push("mockup");
        return {};
      },
    },
    metrics,
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <MemoryRouter>
          <PromoImages album={album} index={index} brand={noBrand} />
        </MemoryRouter>
      </ServicesCtx.Provider>,
    ),
  );
  return { saved, metrics, composed };
}

const section = () => document.querySelector("[data-section=promo]")!;
const click = (selector: string) =>
  act(async () => {
    document.querySelector<HTMLButtonElement>(selector)!.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });

describe("PromoImages", () => {
  it("offers no cover images without a cover, only the way to make one", () => {
    show(testAlbum(2));
    expect(section().querySelector("[data-promo=facebook]")).toBeNull();
    expect(section().textContent).toContain("Làm bìa album trước");
    expect(section().querySelector("a")!.getAttribute("href")).toMatch(/\?bia=1$/);
  });

  it("previews the Facebook cover and saves it as a JPEG counted as a social export", async () => {
    const fake = show(withCover(testAlbum(2)));
    await click("[data-promo=facebook]");
    expect(fake.composed).toEqual(["socialCover"]);
    const preview = section().querySelector("img")!;
    expect(preview.alt).toBe("Xem trước Dam-cuoi-Ha-Nam_bia-facebook.jpg");
    expect(fake.saved).toEqual([]);
    await click("[data-promo-save]");
    expect(fake.saved).toEqual([{ name: "Dam-cuoi-Ha-Nam_bia-facebook.jpg", mime: "image/jpeg" }]);
    expect(fake.metrics.hits).toEqual([["export_done", { goal: "social", format: "jpg" }]]);
    expect(section().textContent).toContain('Đã lưu "Dam-cuoi-Ha-Nam_bia-facebook.jpg"');
  });

  it("makes the mockup of the spread shown in the preview, in the chosen scene", async () => {
    const fake = show(withCover(testAlbum(3)), 1);
    const button = section().querySelector<HTMLButtonElement>("[data-promo=mockup]")!;
    expect(button.textContent).toBe("Dựng mockup trang 3–4");
    act(() => section().querySelector<HTMLInputElement>("input[value=flat]")!.click());
    await click("[data-promo=mockup]");
    expect(fake.composed).toEqual(["mockup"]);
    expect(section().querySelector("figcaption")!.textContent).toBe("Dam-cuoi-Ha-Nam_mockup-thang-trang-3-4.jpg");
  });
});
