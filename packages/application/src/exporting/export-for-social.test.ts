import { DEFAULT_BRAND_OPTIONS } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { albumOf, fakeExport } from "./export-fakes.testing";
import { exportForSocial } from "./export-for-social";
import { ExportCancelled } from "./export-options";

describe("exportForSocial", () => {
  it("puts small sRGB JPEGs of every page into one ZIP, numbered in order", async () => {
    const fake = fakeExport();
    const name = await exportForSocial(
      albumOf(2),
      { mode: "page", widthPx: 1365 },
      fake.deps,
      fake.onProgress,
      fake.cancel,
    );
    expect(name).toBe("Dam-cuoi-Ha-Nam_mang-xa-hoi.zip");
    expect(fake.log.filter((line) => /^(rasterize|add|save)/.test(line))).toEqual([
      "rasterize 0 left",
      "add Dam-cuoi-Ha-Nam_01.jpg",
      "rasterize 0 right",
      "add Dam-cuoi-Ha-Nam_02.jpg",
      "rasterize 1 left",
      "add Dam-cuoi-Ha-Nam_03.jpg",
      "rasterize 1 right",
      "add Dam-cuoi-Ha-Nam_04.jpg",
      "save Dam-cuoi-Ha-Nam_mang-xa-hoi.zip application/zip",
    ]);
    expect(fake.rasterOptions[0]).toEqual({
      dpi: 150,
      withBleed: false,
      part: "left",
      colorSpace: "srgb",
      depth: 8,
      maxWidthPx: 1365,
      cancel: fake.cancel,
    });
    expect(fake.progress.map((p) => `${p.done}/${p.total}`)).toEqual(["0/4", "1/4", "2/4", "3/4", "4/4"]);
  });

  it("stops at a cancel between images and drops the ZIP", async () => {
    const fake = fakeExport();
    fake.cancelAt = "add Dam-cuoi-Ha-Nam_01.jpg";
    const error = await exportForSocial(
      albumOf(3),
      { mode: "spread", widthPx: 2048 },
      fake.deps,
      fake.onProgress,
      fake.cancel,
    ).catch((reason: unknown) => reason);
    expect(error).toBeInstanceOf(ExportCancelled);
    expect(fake.log.slice(-2)).toEqual(["add Dam-cuoi-Ha-Nam_01.jpg", "abort zip"]);
  });

  it("hands the studio's mark to every image, and none when it is off", async () => {
    const watermark = { options: { ...DEFAULT_BRAND_OPTIONS, text: "Hoa" }, source: "text" as const, logo: null };
    const marked = fakeExport();
    await exportForSocial(
      albumOf(1),
      { mode: "page", widthPx: 1080 },
      marked.deps,
      marked.onProgress,
      marked.cancel,
      watermark,
    );
    expect(marked.rasterOptions.map((options) => options.watermark)).toEqual([watermark, watermark]);
    const plain = fakeExport();
    await exportForSocial(
      albumOf(1),
      { mode: "spread", widthPx: 1080 },
      plain.deps,
      plain.onProgress,
      plain.cancel,
      null,
    );
    expect(plain.rasterOptions[0]).not.toHaveProperty("watermark");
  });
});
