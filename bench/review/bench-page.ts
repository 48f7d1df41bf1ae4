// The page side of the review benchmark: the album's photos held as their 1600 px previews (as the photo store
// serves them), then the whole review file made by `createReviewFile` through the page's own rasterizer and the
// small-JPEG worker, with or without the studio's tiled logo.
import { createReviewFile, REVIEW_TEXTS, type BrandLogo, type WatermarkSpec } from "@quilmora/application";
import { DEFAULT_BRAND_OPTIONS, withBrandStyle, type Album } from "@quilmora/domain";
import { ImageCache } from "@quilmora/renderer";
import { reviewImageUrl } from "../../apps/web/src/infrastructure/brand/review-image";
import { CanvasRasterizer } from "../../apps/web/src/infrastructure/export/export-adapters";
import { fetchPreviews } from "../support/preview-photos-page";

const previews = new Map<string, Blob>();

export const load = (ids: readonly string[]): Promise<void> => fetchPreviews(ids, previews);

/** A wide studio logo with transparency, as a photographer's PNG would be once reduced. */
async function logo(): Promise<BrandLogo> {
  const canvas = new OffscreenCanvas(1024, 410);
  const ctx = canvas.getContext("2d")!;
  ctx.fillStyle = "#1C1C1E";
  ctx.beginPath();
  ctx.arc(205, 205, 180, 0, 2 * Math.PI);
  ctx.fill();
  ctx.font = "bold 150px sans-serif";
  ctx.textBaseline = "middle";
  ctx.fillText("HOA", 420, 205);
  return { data: await canvas.convertToBlob({ type: "image/png" }), width: 1024, height: 410, name: "hoa.png" };
}

let last = "";

/** The file made last, for a look at it (BENCH_KEEP). */
export const lastFile = (): string => last;

export interface Made {
  readonly seconds: number;
  readonly bytes: number;
  readonly images: number;
}

/** One review file of the album; a fresh image cache each time so that no run reuses another's decodes. */
export async function make(album: Album, marked: boolean): Promise<Made> {
  const images = new ImageCache({
    photos: { blob: async (id, level) => (level === "orig" ? null : (previews.get(id) ?? null)) },
    urls: { texture: () => undefined, decor: () => undefined, typo: () => undefined },
  });
  const rasterizer = new CanvasRasterizer({
    images,
    urls: { texture: () => undefined, decor: () => undefined, typo: () => undefined },
  });
  const watermark: WatermarkSpec | null = marked
    ? {
        options: { ...withBrandStyle(DEFAULT_BRAND_OPTIONS, "tile"), source: "logo" },
        source: "logo",
        logo: await logo(),
      }
    : null;
  const start = performance.now();
  const html = await createReviewFile(
    album,
    { rasterizer, imageUrl: reviewImageUrl },
    REVIEW_TEXTS,
    undefined,
    watermark,
  );
  const seconds = (performance.now() - start) / 1000;
  last = html;
  return { seconds, bytes: html.length, images: html.split('src="data:image/jpeg;base64,').length - 1 };
}
