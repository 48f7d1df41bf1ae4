// The page side of the band benchmark: originals decoded at their needed size by the image cache, the sheet
// rendered band by band and every band read back, as the print export does before encoding.
import type { Spread } from "@quilmora/domain";
import {
  BandRaster,
  canvasSize,
  ImageCache,
  photoNeeds,
  readBand,
  renderSpread,
  type RenderResources,
  type SpreadRenderOptions,
} from "../../packages/renderer/src/index";

export interface BenchRequest {
  readonly spread: Spread;
  readonly options: SpreadRenderOptions;
  readonly photoWidth: number;
  readonly photoHeight: number;
  readonly decodeParallel: number;
  readonly bandPixels: number;
}

export async function run(request: BenchRequest) {
  const start = performance.now();
  const cache = new ImageCache({
    photos: {
      blob: async (id, level) => (level === "orig" ? (await fetch(`/photos/${id}.jpg`)).blob() : null),
    },
    urls: { texture: () => undefined, decor: () => undefined, typo: () => undefined },
  });
  const { spreadWidthPx: W, spreadHeightPx: H } = request.options;
  const size = () => ({ width: request.photoWidth, height: request.photoHeight });
  const queue = [...photoNeeds(request.spread, W, H, size)];
  const bitmaps = new Map<string, ImageBitmap>();
  const decoder = async () => {
    for (let next = queue.shift(); next; next = queue.shift()) {
      const [id, need] = next;
      const decoded = await cache.original(id, need, request.photoWidth, request.photoHeight, true);
      if (decoded) bitmaps.set(id, decoded.bitmap);
    }
  };
  await Promise.all(Array.from({ length: request.decodeParallel }, decoder));
  const decodedAt = performance.now();

  const resources: RenderResources = {
    photo: (id) => bitmaps.get(id) ?? null,
    texture: () => null,
    decor: () => null,
    typo: () => null,
    design: () => null,
  };
  const sheet = canvasSize(request.options);
  const raster = new BandRaster({
    ...sheet,
    space: "srgb",
    depth: 8,
    bandPixels: request.bandPixels,
    draw: (ctx) => renderSpread(ctx, request.spread, resources, request.options),
  });
  const rows = raster.rowsPerBand(8);
  let checksum = 0;
  for (let y = 0; y < sheet.height; y += rows) {
    const n = Math.min(rows, sheet.height - y);
    const band = readBand(raster.render(y, n, rows), 0, sheet.width, n);
    checksum = (checksum + band.data[band.data.length >> 1]!) % 65536;
  }
  raster.close();
  for (const bitmap of bitmaps.values()) bitmap.close();
  const end = performance.now();
  return {
    seconds: (end - start) / 1000,
    decodeSeconds: (decodedAt - start) / 1000,
    pixels: sheet.width * sheet.height,
    rows,
    checksum,
  };
}
