import { DEFAULT_BRAND_OPTIONS } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import type { StudioBrandRow, StudioBrandStore, StudioLogo } from "../ports/studio-brand-store";
import { loadStudioBrand, previewWatermark, watermarkFor, type StudioBrand } from "./studio-brand";

const logoRow: StudioLogo = { blob: new Blob(["png"]), width: 400, height: 200, name: "hoa.png" };

function store(row: StudioBrandRow | null | Error): StudioBrandStore {
  return {
    read: async (ownerId) => {
      expect(ownerId).toBe("user-1");
      if (row instanceof Error) throw row;
      return row;
    },
    writeSettings: async () => undefined,
    writeLogo: async () => undefined,
  };
}

describe("loadStudioBrand", () => {
  it("starts from the defaults with the profile's studio name, cut to 60 characters", async () => {
    const brand = await loadStudioBrand(store(null), "user-1", "Hoa Studio ".repeat(8));
    expect(brand.settings).toEqual({
      options: { ...DEFAULT_BRAND_OPTIONS, text: "Hoa Studio ".repeat(8).slice(0, 60) },
      useForReview: false,
      useForSocial: false,
    });
    expect(brand.logo).toBeNull();
  });

  it("overlays the valid stored options, clamps them, and keeps the defaults for damaged ones", async () => {
    const settings = {
      options: {
        source: "text",
        text: "Lan Photo",
        font: "comic",
        style: "tile",
        sizePct: 2,
        opacityPct: 120,
        marginPct: 2.3,
        position: 7,
      },
      useForReview: true,
      useForSocial: "yes",
    };
    const brand = await loadStudioBrand(store({ settings, logo: logoRow }), "user-1", "Hoa Studio");
    expect(brand.settings).toEqual({
      options: {
        ...DEFAULT_BRAND_OPTIONS,
        source: "text",
        text: "Lan Photo",
        style: "tile",
        sizePct: 3,
        opacityPct: 100,
        marginPct: 2.5,
      },
      useForReview: true,
      useForSocial: false,
    });
    expect(brand.logo).toEqual({ data: logoRow.blob, width: 400, height: 200, name: "hoa.png" });
  });

  it.each<[string, StudioBrandRow | Error]>([
    ["a failed read", new Error("idb")],
    ["settings of the wrong kind", { settings: "hỏng", logo: { ...logoRow, width: 0 } }],
    [
      "options of the wrong kind",
      { settings: { options: [1, 2], useForSocial: true }, logo: { ...logoRow, height: Number.NaN } },
    ],
  ])("falls back to the defaults after %s, and ignores a logo without a size", async (_name, row) => {
    const brand = await loadStudioBrand(store(row), "user-1", "Hoa");
    expect(brand.settings.options).toEqual({ ...DEFAULT_BRAND_OPTIONS, text: "Hoa" });
    expect(brand.logo).toBeNull();
  });
});

describe("watermarkFor and previewWatermark", () => {
  const brand = (
    extra: Partial<StudioBrand["settings"]>,
    logo: StudioBrand["logo"] = null,
    text = "Hoa",
  ): StudioBrand => ({
    settings: { options: { ...DEFAULT_BRAND_OPTIONS, text }, useForReview: false, useForSocial: false, ...extra },
    logo,
  });
  const logo = { data: logoRow.blob, width: 400, height: 200, name: "hoa.png" };

  it("marks only the kinds of image the photographer turned it on for", () => {
    const on = brand({ useForReview: true });
    expect(watermarkFor(on, "review")).toEqual({ options: on.settings.options, source: "text", logo: null });
    expect(watermarkFor(on, "social")).toBeNull();
    expect(watermarkFor(null, "review")).toBeNull();
  });

  it.each<[string, StudioBrand, unknown]>([
    ["the logo when there is one", brand({}, logo), { source: "logo", logo }],
    ["the name when the logo is missing", brand({}), { source: "text", logo: null }],
    [
      "the name, without the logo, when the name is chosen",
      brand({ options: { ...DEFAULT_BRAND_OPTIONS, source: "text", text: "Hoa" } }, logo),
      { source: "text", logo: null },
    ],
    ["nothing without a logo or a name", brand({}, null, "  "), null],
  ])("previews %s", (_name, value, expected) => {
    const spec = previewWatermark(value);
    expect(spec && { source: spec.source, logo: spec.logo }).toEqual(expected);
  });

  it("draws clamped options whatever was handed in", () => {
    const spec = previewWatermark(brand({ options: { ...DEFAULT_BRAND_OPTIONS, text: "Hoa", sizePct: 90 } }));
    expect(spec?.options.sizePct).toBe(70);
  });
});
