// The page's export dependencies: sheets rasterized from the photos' originals (decoded in parallel lanes, the
// next sheet's while this one encodes), drawn band by band for print or at once for small images, encoded by the
// page's encoders and assembled as blobs.
import {
  ExportCancelled,
  unreadableOriginals,
  type ExportDeps,
  type FileBundle,
  type PdfBuilder,
  type Raster,
  type RasterizeOptions,
  type SpreadRasterizer,
} from "@quilmora/application";
import { mmToPx, varsForDisplay, type Album, type AlbumSpec, type PatternTint, type Spread } from "@quilmora/domain";
import {
  BandRaster,
  canvasSize,
  clearTypoCache,
  createPrintCanvas,
  ctx2d,
  photoNeeds,
  photoParts,
  printCanvasSpace,
  renderSpread,
  requireFonts,
  type DecodeHint,
  type ImageCache,
  type LibraryUrls,
  type OwnedBitmap,
  type PhotoSource,
  type RenderPart,
  type RenderResources,
  type SpreadRenderOptions,
  WHOLE_PHOTO,
} from "@quilmora/renderer";
import { drawWatermark } from "../brand/watermark";
import { bandPixels, decodeParallel, prefetchSheets } from "../workers/machine-profile";
import { CanvasImageEncoder } from "./encoders";
import { timed } from "./export-timing";
import { BlobPdfBuilder, BlobZipBundle, downloadSaver, textData } from "./file-output";

export const MISSING_SPREAD_MESSAGE = "Không có mặt mở ";
export interface SheetPixels {
  /** Both pages' finished width and the page height, bleed not included. */
  readonly spreadWidthPx: number;
  readonly spreadHeightPx: number;
  readonly bleedPx: number;
}

/**
 * The whole sheet, bleed included, is `mmToPx` of its size in millimetres, rounded once: the size the export page
 * shows and the PDF page's. The spread width holds for a single page too (twice the page).
 */
export function sheetPixels(
  spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm" | "bleedMm">,
  dpi: number,
  withBleed: boolean,
  part: RenderPart,
  maxWidthPx?: number,
): SheetPixels {
  const bleedMm = withBleed ? spec.bleedMm : 0;
  let bleedPx = mmToPx(bleedMm, dpi);
  let height = mmToPx(spec.pageHeightMm + 2 * bleedMm, dpi) - 2 * bleedPx;
  let width =
    part === "spread"
      ? mmToPx(2 * spec.pageWidthMm + 2 * bleedMm, dpi) - 2 * bleedPx
      : (mmToPx(spec.pageWidthMm + 2 * bleedMm, dpi) - 2 * bleedPx) * 2;
  if (maxWidthPx !== undefined) {
    const partWidth = part === "spread" ? width : width / 2;
    const s = Math.min(1, maxWidthPx / partWidth);
    width = Math.round(width * s);
    height = Math.round(height * s);
    bleedPx = Math.round(bleedPx * s);
  }
  return { spreadWidthPx: width, spreadHeightPx: height, bleedPx };
}

/** A sheet's decoded photos; owned bitmaps are closed when the sheet is done. */
type Loaded = Map<string, OwnedBitmap>;

/** The bitmap as the renderer draws it: a part where only the frame's part of the photo was decoded. */
function drawn({ bitmap, part }: OwnedBitmap): PhotoSource {
  return part ? { image: bitmap, x: part.x, y: part.y, ...part.whole } : bitmap;
}

function release(loaded: Loaded): void {
  for (const { bitmap, owned } of loaded.values()) if (owned) bitmap.close();
  loaded.clear();
}

export interface MachineFigures {
  readonly decodeParallel: () => number;
  readonly prefetchSheets: () => boolean;
  readonly bandPixels: () => number;
}

const profileFigures: MachineFigures = {
  decodeParallel: () => decodeParallel(),
  prefetchSheets: () => prefetchSheets(),
  bandPixels: () => bandPixels(),
};

/** What the rasterizer uses of the image cache, whose photos are always whole images. */
export type ExportImages = Omit<RenderResources, "photo"> &
  Pick<ImageCache, "photo" | "original" | "preloadAssets" | "preloadTinted" | "personal">;

export interface RasterizerDeps {
  readonly images: ExportImages;
  readonly urls: LibraryUrls;
  readonly machine?: MachineFigures;
  /** Waits for the fonts the spreads draw with; refuses when one is missing. */
  readonly fonts?: (spreads: readonly Spread[]) => Promise<void>;
}

const sheetKey = (album: Album, index: number, options: RasterizeOptions) =>
  [
    album.id,
    index,
    options.part,
    options.dpi,
    options.withBleed,
    options.colorSpace,
    options.depth,
    options.maxWidthPx ?? 0,
  ].join("|");

/** Originals for print; the 1600 previews serve small images and plain sRGB proofs under 200 dpi. */
const fromOriginals = (options: RasterizeOptions) =>
  options.maxWidthPx === undefined && (options.colorSpace !== "srgb" || options.dpi >= 200 || options.depth === 16);

export class CanvasRasterizer implements SpreadRasterizer {
  private readonly machine: MachineFigures;
  private readonly fonts: (spreads: readonly Spread[]) => Promise<void>;
  private prefetched: { readonly key: string; readonly pending: Promise<Loaded> } | null = null;

  constructor(private readonly deps: RasterizerDeps) {
    this.machine = deps.machine ?? profileFigures;
    this.fonts = deps.fonts ?? requireFonts;
  }

  async rasterize(album: Album, spreadIndex: number, options: RasterizeOptions): Promise<Raster> {
    const { images } = this.deps;
    await this.fonts(album.spreads);
    const spread = album.spreads[spreadIndex];
    if (!spread) throw new Error(MISSING_SPREAD_MESSAGE + spreadIndex);
    await timed("nạp tài nguyên", () => this.preload(spread));

    const pixels = sheetPixels(album.spec, options.dpi, options.withBleed, options.part, options.maxWidthPx);
    const key = sheetKey(album, spreadIndex, options);
    const taken = this.prefetched?.key === key ? this.prefetched : null;
    if (taken) this.prefetched = null;
    const photos = await timed("giải mã ảnh", () =>
      taken ? taken.pending : this.decode(album, spread, pixels, options),
    );

    const full = fromOriginals(options);
    let personal: Awaited<ReturnType<NonNullable<ExportImages["personal"]>["forExport"]>> = new Map();
    try {
      personal =
        (await images.personal?.forExport(spread, pixels.spreadWidthPx, pixels.spreadHeightPx, options.part, full)) ??
        new Map();
    } catch (error) {
      release(photos);
      throw error;
    }

    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      release(photos);
      clearTypoCache();
      for (const asset of personal.values()) asset.release();
    };
    const resources: RenderResources = {
      photo: (id) => {
        const loaded = photos.get(id);
        return loaded ? drawn(loaded) : null;
      },
      texture: (id, tint) => images.texture(id, tint),
      decor: (id) => images.decor(id),
      typo: (id) => images.typo(id),
      design: (id) => images.design(id),
      personalAsset: (id) => personal.get(id)?.source ?? null,
    };
    const renderOptions: SpreadRenderOptions = {
      ...pixels,
      part: options.part,
      placeholders: false,
      vars: varsForDisplay(album.vars),
    };
    const { width, height } = canvasSize(renderOptions);

    if (options.maxWidthPx === undefined) {
      return new BandRaster({
        width,
        height,
        space: options.colorSpace,
        depth: options.depth,
        bandPixels: this.machine.bandPixels(),
        draw: (ctx) => renderSpread(ctx, spread, resources, renderOptions),
        release: finish,
      });
    }
    try {
      const canvas = await timed("tạo canvas", () => createPrintCanvas(width, height, options.colorSpace, 8, true));
      const ctx = ctx2d(canvas);
      ctx.fillStyle = "#FFFFFF";
      ctx.fillRect(0, 0, width, height);
      await timed("dựng hình", () => renderSpread(ctx, spread, resources, renderOptions));
      if (options.watermark) await drawWatermark(ctx, width, height, options.watermark);
      return canvas;
    } finally {
      finish();
    }
  }

  prefetch(album: Album, spreadIndex: number, options: RasterizeOptions): void {
    if (options.maxWidthPx !== undefined || !this.machine.prefetchSheets()) return;
    const spread = album.spreads[spreadIndex];
    if (!spread) return;
    this.discardPrefetched();
    const pixels = sheetPixels(album.spec, options.dpi, options.withBleed, options.part);
    const pending = this.decode(album, spread, pixels, options);
    // Errors surface when the sheet is really rasterized.
    pending.catch(() => undefined);
    this.prefetched = { key: sheetKey(album, spreadIndex, options), pending };
  }

  discard(): void {
    this.discardPrefetched();
    clearTypoCache();
  }

  private discardPrefetched(): void {
    const pending = this.prefetched?.pending;
    this.prefetched = null;
    pending?.then(release, () => undefined);
  }

  /** Only what this spread uses: loading a whole library exhausts weak machines. */
  private async preload(spread: Spread): Promise<void> {
    const { images, urls } = this.deps;
    const plain: string[] = [];
    const tinted: { id: string; tint: PatternTint }[] = [];
    for (const pane of spread.panes) {
      const background = pane.background;
      if (background.type === "texture") {
        if (background.tint) tinted.push({ id: background.assetId, tint: background.tint });
        else plain.push(urls.texture(background.assetId) ?? "");
      }
      for (const el of pane.elements) {
        if (el.type === "decor") plain.push(urls.decor(el.assetId) ?? "");
        if (el.type === "typo") plain.push(urls.typo(el.assetId) ?? "");
      }
    }
    await images.preloadAssets(plain.filter((url) => url !== ""));
    await images.preloadTinted(tinted);
  }

  /**
   * The sheet's photos at the sizes it needs, in lanes; a cancel releases what was loaded. Photos not in the
   * album's list are skipped; for a small image or a proof an unreadable photo is left out.
   */
  private async decode(album: Album, spread: Spread, pixels: SheetPixels, options: RasterizeOptions): Promise<Loaded> {
    const byId = new Map(album.photos.map((photo) => [photo.id, photo]));
    const size = (id: string) => byId.get(id);
    const needs = [...photoNeeds(spread, pixels.spreadWidthPx, pixels.spreadHeightPx, size, options.part)];
    const parts = photoParts(spread, size, { ...pixels, part: options.part });
    const full = fromOriginals(options);
    const space = printCanvasSpace(options.colorSpace);
    const loaded: Loaded = new Map();
    const unreadable = new Set<string>();
    const cancelled = () => options.cancel?.cancelled === true;
    let next = 0;
    const lane = async () => {
      while (next < needs.length && !cancelled()) {
        const [id, need] = needs[next++]!;
        const photo = byId.get(id);
        if (!photo) continue;
        const untagged: DecodeHint["untagged"] = photo.color === "adobe-rgb" ? "adobe-rgb" : "srgb";
        const part = parts.get(id);
        const visible = part && part !== WHOLE_PHOTO ? { visible: part } : {};
        const hint = { space, untagged, ...visible };
        const bitmap = await this.deps.images.original(id, need, photo.width, photo.height, full, hint);
        if (bitmap) loaded.set(id, bitmap);
        // A print from originals never goes out with a blank frame or a soft preview in their place.
        if (full && (!bitmap || bitmap.fromPreview)) unreadable.add(id);
      }
    };
    const lanes = Math.max(1, Math.min(this.machine.decodeParallel(), needs.length));
    try {
      await Promise.all(Array.from({ length: lanes }, lane));
    } catch (error) {
      release(loaded);
      throw error;
    }
    if (cancelled()) {
      release(loaded);
      throw new ExportCancelled();
    }
    if (unreadable.size > 0) {
      release(loaded);
      throw unreadableOriginals(
        album,
        needs.filter(([id]) => unreadable.has(id)).map(([id]) => id),
      );
    }
    return loaded;
  }
}

export interface PageExportDeps extends ExportDeps {
  readonly pdf: (colorSpace: "srgb" | "adobe-rgb") => PdfBuilder & { abort(): Promise<void> };
  readonly zip: () => FileBundle & { abort(): Promise<void> };
  /** Text as a file: the order sheet that goes to the bindery. */
  readonly textData: (text: string) => Blob;
}

/** The page's own export dependencies over the page's image cache. */
export function createExportDeps(images: ExportImages, urls: LibraryUrls): PageExportDeps {
  return {
    rasterizer: new CanvasRasterizer({ images, urls }),
    encoder: new CanvasImageEncoder(),
    pdf: (colorSpace) => new BlobPdfBuilder(colorSpace, "Quilmora"),
    zip: () => new BlobZipBundle(),
    saver: downloadSaver,
    textData,
  };
}
