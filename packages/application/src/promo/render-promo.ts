import {
  coverFrontView,
  MOCKUP_SIZE,
  mockupBackdrop,
  mockupFileName,
  mockupQuad,
  paperTint,
  SOCIAL_SIZES,
  socialCoverFileName,
  socialCoverRect,
  spreadPalette,
  type Album,
  type ImageSize,
  type MockupBackdrop,
  type MockupScene,
  type Quad,
  type Rect,
  type SocialTarget,
} from "@quilmora/domain";
import type { WatermarkSpec } from "../brand/studio-brand";
import type { ExportData, ImageEncoder, Raster, RasterizeOptions, SpreadRasterizer } from "../ports/export";

/** Composes promotional scenes from rendered spreads; the results are rasters the image encoder takes. */
export interface PromoComposer {
  socialCover(face: Raster, size: ImageSize, rect: Rect): Promise<Raster>;
  mockup(spread: Raster, size: ImageSize, quad: Quad, backdrop: MockupBackdrop, gutter: boolean): Promise<Raster>;
}

export interface PromoDeps {
  readonly rasterizer: SpreadRasterizer;
  readonly encoder: ImageEncoder;
  readonly composer: PromoComposer;
}

export interface PromoImage {
  readonly name: string;
  readonly data: ExportData;
}

export const MISSING_SPREAD_FOR_MOCKUP = "Không có mặt này";

const PROMO_DPI = 150;
const PROMO_JPEG_QUALITY = 0.9;
/** Pixels per inch written into the JPEG: screen images, as posting apps expect. */
const PROMO_FILE_DPI = 72;
/** Head room so that the perspective warp never enlarges the spread. */
const MOCKUP_OVERSAMPLE = 1.1;

const spreadAspect = (album: Album) => (2 * album.spec.pageWidthMm) / album.spec.pageHeightMm;

function rasterOptions(maxWidthPx: number, watermark?: WatermarkSpec | null): RasterizeOptions {
  return {
    dpi: PROMO_DPI,
    withBleed: false,
    part: "spread",
    colorSpace: "srgb",
    depth: 8,
    maxWidthPx,
    ...(watermark ? { watermark } : {}),
  };
}

async function encoded(deps: PromoDeps, raster: Raster): Promise<ExportData> {
  const image = await deps.encoder.encode(
    raster,
    { kind: "jpeg", quality: PROMO_JPEG_QUALITY },
    "srgb",
    PROMO_FILE_DPI,
  );
  return image.data;
}

/** A social-network image built around the front cover; none without a cover. */
export async function renderSocialCover(
  album: Album,
  target: SocialTarget,
  deps: PromoDeps,
  watermark?: WatermarkSpec | null,
): Promise<PromoImage | null> {
  const front = coverFrontView(album);
  if (!front) return null;
  const size = SOCIAL_SIZES[target];
  const rect = socialCoverRect(target, spreadAspect(front));
  const face = await deps.rasterizer.rasterize(front, 0, rasterOptions(Math.ceil(rect.w), watermark));
  const image = await deps.composer.socialCover(face, size, rect);
  return { name: socialCoverFileName(album.name, target), data: await encoded(deps, image) };
}

const edgeLength = (a: { x: number; y: number }, b: { x: number; y: number }) => Math.hypot(b.x - a.x, b.y - a.y);

/** A photograph-like scene of the open album at one of its spreads. */
export async function renderMockup(
  album: Album,
  index: number,
  scene: MockupScene,
  deps: PromoDeps,
  watermark?: WatermarkSpec | null,
): Promise<PromoImage> {
  const spread = album.spreads[index];
  if (!spread) throw new Error(MISSING_SPREAD_FOR_MOCKUP);
  const quad = mockupQuad(scene, spreadAspect(album));
  const longer = Math.max(edgeLength(quad[0], quad[1]), edgeLength(quad[3], quad[2]));
  const raster = await deps.rasterizer.rasterize(
    album,
    index,
    rasterOptions(Math.ceil(MOCKUP_OVERSAMPLE * longer), watermark),
  );
  const backdrop = mockupBackdrop(paperTint(spreadPalette(album, spread)));
  // Every binding opens with some curve at the gutter, so the shading is always on.
  const image = await deps.composer.mockup(raster, MOCKUP_SIZE, quad, backdrop, true);
  return { name: mockupFileName(album.name, scene, index), data: await encoded(deps, image) };
}
