import { describe, expect, it } from "vitest";
import type { Album, Element } from "@quilmora/domain";
import { pane, photo, photoEl, smallAlbum, textEl } from "../../../domain/src/testing/album-fixture";
import type { ImageEncoding, RasterizeOptions } from "../ports/export";
import { MISSING_SPREAD_FOR_MOCKUP, renderMockup, renderSocialCover, type PromoDeps } from "./render-promo";

interface Recorded {
  readonly rasters: { album: Album; index: number; options: RasterizeOptions }[];
  readonly composed: unknown[][];
  readonly encoded: { raster: unknown; encoding: ImageEncoding; space: string; dpi: number }[];
}

/** Ports that record their calls; every raster and image is a small tagged object. */
function fakes(): { deps: PromoDeps } & Recorded {
  const rec: Recorded = { rasters: [], composed: [], encoded: [] };
  const deps: PromoDeps = {
    rasterizer: {
      rasterize: async (album, index, options) => {
        rec.rasters.push({ album, index, options });
        return { raster: index };
      },
    },
    composer: {
      socialCover: async (...args) => {
        rec.composed.push(["socialCover", ...args]);
        return { composed: "socialCover" };
      },
      mockup: async (...args) => {
        rec.composed.push(["mockup", ...args]);
        return { composed: "mockup" };
      },
    },
    encoder: {
      encode: async (raster, encoding, space, dpi) => {
        rec.encoded.push({ raster, encoding, space, dpi });
        return { width: 1, height: 1, encoding, data: new Blob(["jpeg"]) };
      },
    },
  };
  return { deps, ...rec };
}

// 200 × 200 mm pages, spine 10, wrap 15: the front is a 200 × 200 mm square.
function covered(elements: readonly Element[] = []): Album {
  return smallAlbum({
    name: "Đám cưới Hà & Nam",
    spec: { pageWidthMm: 200, pageHeightMm: 200, binding: "flat", bleedMm: 3, safeMm: 5 },
    cover: {
      kind: "photo",
      spread: { id: "cv", panes: [pane("cvp", "full", elements)] },
      spineMm: 10,
      leafThicknessMm: 1,
      wrapMm: 15,
      basis: { pageWidthMm: 200, pageHeightMm: 200, spineMm: 10, wrapMm: 15 },
    },
  });
}

const watermark = { text: "Studio", position: "bottom-right", opacity: 0.5 } as never;

describe("renderSocialCover", () => {
  it("gives none and renders nothing without a cover", async () => {
    const fake = fakes();
    expect(await renderSocialCover(smallAlbum(), "facebook", fake.deps)).toBeNull();
    expect(fake.rasters).toEqual([]);
  });

  it("renders the front alone at the width it fills and encodes a 72 dpi sRGB JPEG", async () => {
    const fake = fakes();
    const image = await renderSocialCover(covered([textEl("title")]), "facebook", fake.deps, watermark);
    expect(image?.name).toBe("Dam-cuoi-Ha-Nam_bia-facebook.jpg");
    const [{ album: front, index, options }] = fake.rasters as [Recorded["rasters"][0]];
    expect(index).toBe(0);
    expect(front.spec.pageWidthMm * 2).toBeCloseTo(200, 9);
    expect(front.spreads).toHaveLength(1);
    // A square face in 1640 × 624 is height-limited: 84 % of 624 = 524.16 px.
    expect(options).toEqual({
      dpi: 150,
      withBleed: false,
      part: "spread",
      colorSpace: "srgb",
      depth: 8,
      maxWidthPx: 525,
      watermark,
    });
    expect(fake.composed).toHaveLength(1);
    const [kind, face, size, rect] = fake.composed[0]!;
    expect([kind, face, size]).toEqual(["socialCover", { raster: 0 }, { width: 1640, height: 624 }]);
    expect(rect).toMatchObject({ w: expect.closeTo(524.16, 6), h: expect.closeTo(524.16, 6) });
    expect(fake.encoded).toEqual([
      { raster: { composed: "socialCover" }, encoding: { kind: "jpeg", quality: 0.9 }, space: "srgb", dpi: 72 },
    ]);
  });
});

describe("renderMockup", () => {
  it("lays the spread on the table, rendered 10 % wider than the near edge, with the gutter shaded", async () => {
    const fake = fakes();
    const album = covered();
    const image = await renderMockup(album, 0, "table", fake.deps);
    expect(image.name).toBe("Dam-cuoi-Ha-Nam_mockup-tren-ban-trang-1-2.jpg");
    expect(fake.rasters[0]!.album).toBe(album);
    expect(fake.rasters[0]!.options).toMatchObject({ maxWidthPx: 2218, withBleed: false, colorSpace: "srgb" });
    expect(fake.rasters[0]!.options).not.toHaveProperty("watermark");
    const [kind, spread, size, quad, backdrop, gutter] = fake.composed[0]!;
    expect([kind, spread, size, gutter]).toEqual(["mockup", { raster: 0 }, { width: 2400, height: 1600 }, true]);
    expect((quad as { x: number }[])[3]!.x).toBeCloseTo(192, 6);
    // A spread without any characterful colour stands on the neutral cream table.
    expect(backdrop).toEqual({ center: "#EFEAE2", edge: "#CFC7BB" });
    expect(fake.encoded[0]).toMatchObject({ encoding: { kind: "jpeg", quality: 0.9 }, dpi: 72 });
  });

  it("takes the table's colour from the paper tint of the spread's photos", async () => {
    const fake = fakes();
    const base = covered();
    const blue = { v: 1, hash: "0".repeat(16), sharp: 1, palette: ["#2F6FB0"] };
    const album: Album = {
      ...base,
      photos: [photo("p_1", { analysis: blue })],
      spreads: [{ id: "s1", panes: [pane("f1", "full", [photoEl("e1", "p_1")])] }],
    };
    await renderMockup(album, 0, "flat", fake.deps);
    const backdrop = fake.composed[0]![4] as { center: string; edge: string };
    expect(backdrop.center).not.toBe("#EFEAE2");
    const [r, , b] = [1, 3, 5].map((i) => parseInt(backdrop.center.slice(i, i + 2), 16));
    expect(b).toBeGreaterThan(r!);
  });

  it("fails plainly on a spread that is not there", async () => {
    const fake = fakes();
    await expect(renderMockup(covered(), 3, "flat", fake.deps)).rejects.toThrow(MISSING_SPREAD_FOR_MOCKUP);
    expect(fake.rasters).toEqual([]);
  });
});
