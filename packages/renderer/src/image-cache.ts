// The page's one source of decoded images for the renderer. It never blocks a drawing: it answers with what it
// has (a smaller level while the right one loads), starts the load and asks the views to redraw, coalesced.
import { designById, recolorPattern } from "@quilmora/library";
import type { DesignDef, PatternTint } from "@quilmora/domain";
import { ctx2d, makeCanvas } from "./canvas";
import { colorReadyBlob } from "./color-pipeline";
import type { PersonalAssetImages } from "./personal-asset-images";
import type { CanvasColorSpace, FractionRect, RenderResources, Source } from "./types";
import { drawUpright, turnedSize, uprightSource } from "./upright-image";

/** Preview levels stored at import (pixels along the long side). */
export const LEVELS = [512, 1600] as const;
export type PreviewLevel = (typeof LEVELS)[number];
export type StoredLevel = PreviewLevel | "orig";

/** Decoded preview pixels (4 bytes each): about 240 MB on a weak machine, 800 MB otherwise. */
export const WEAK_BUDGET_PIXELS = 60_000_000;
export const BUDGET_PIXELS = 200_000_000;
/** Loads finishing within this window make one redraw. */
export const REDRAW_DELAY_MS = 16;
/**
 * Recoloured patterns kept, the longest unused dropped first: more than the pages of the largest album, so that
 * no view of one album drops what it draws, while trying colour after colour does not hold every one of them.
 */
export const TINTED_PATTERNS_KEPT = 512;

/** The photo store as the cache needs it. */
export interface PhotoBlobSource {
  blob(photoId: string, level: StoredLevel): Promise<Blob | null | undefined>;
}

export interface NativeDecodeRequest {
  readonly id: string;
  /** Wanted output size, after EXIF rotation. */
  readonly width: number;
  readonly height: number;
  /** The colour space of the canvas that will draw it. */
  readonly space: CanvasColorSpace;
  /** Assumed when the file carries no profile. */
  readonly untagged: "srgb" | "adobe-rgb";
  /** Only this rectangle of the width × height image, when given. */
  readonly crop?: PixelCrop;
}

/** Whole pixels of an image: columns [x, x + width), rows [y, y + height). */
export interface PixelCrop {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

export interface NativePixels {
  /** RGBA, 8 bits a channel, width × height × 4 bytes. */
  readonly data: Uint8Array | Uint8ClampedArray;
  readonly width: number;
  readonly height: number;
}

/** The shell's decoder on the desktop; null means "cannot, use the page decoder". */
export interface NativeDecoder {
  decode(request: NativeDecodeRequest): Promise<NativePixels | null>;
  /** The same pixels already made into a bitmap in the request's space, where the decoder can do that itself. */
  decodeBitmap?(request: NativeDecodeRequest): Promise<ImageBitmap | null>;
}

export interface DecodeHint extends Pick<NativeDecodeRequest, "space" | "untagged"> {
  /** The part of the photo that will be drawn; the rest need not be decoded. */
  readonly visible?: FractionRect;
}

export interface OwnedBitmap {
  readonly bitmap: ImageBitmap;
  /** The caller must close it. */
  readonly owned: boolean;
  /** The original was asked for but could not be read: this is the 1600 preview, too soft for print. */
  readonly fromPreview?: true;
  /** The bitmap is only this part of the whole image, which is `whole` in size. */
  readonly part?: { readonly x: number; readonly y: number; readonly whole: { width: number; height: number } };
}

/** Where the library's images live, by asset id. */
export interface LibraryUrls {
  texture(assetId: string): string | undefined;
  decor(assetId: string): string | undefined;
  typo(assetId: string): string | undefined;
}

export interface ImageCacheOptions {
  readonly photos: PhotoBlobSource;
  readonly urls: LibraryUrls;
  /** The machine profile's judgement, taken once at start. */
  readonly weak?: boolean;
  readonly budgetPixels?: number;
  readonly decode?: (source: Blob | ImageBitmapSource, options?: ImageBitmapOptions) => Promise<ImageBitmap>;
  readonly fetchText?: (url: string) => Promise<string>;
  readonly newImage?: () => HTMLImageElement;
  /** Counts native decodes whose pixels could not be used (the export timing table). */
  readonly onNativeFallback?: () => void;
}

/** The first level sharp enough for the need, else the largest. */
export function chooseLevel(neededPx: number): PreviewLevel {
  return LEVELS.find((level) => level >= neededPx * 0.85) ?? LEVELS[LEVELS.length - 1]!;
}

/**
 * Pixels kept around the visible part: drawing resamples from the neighbours of each pixel (two for the smoothest
 * filters), and the part's placement may round differently from the whole's by a fraction of a pixel.
 */
export const CROP_MARGIN_PX = 2;

/** The whole pixels of a width × height image that cover `visible` and the margin; null when that is the whole. */
export function visibleCrop(visible: FractionRect, width: number, height: number): PixelCrop | null {
  const x0 = Math.max(0, Math.floor(visible.left * width) - CROP_MARGIN_PX);
  const y0 = Math.max(0, Math.floor(visible.top * height) - CROP_MARGIN_PX);
  const x1 = Math.min(width, Math.ceil(visible.right * width) + CROP_MARGIN_PX);
  const y1 = Math.min(height, Math.ceil(visible.bottom * height) + CROP_MARGIN_PX);
  if (!(x1 > x0 && y1 > y0)) return null;
  if (x0 === 0 && y0 === 0 && x1 === width && y1 === height) return null;
  return { x: x0, y: y0, width: x1 - x0, height: y1 - y0 };
}

/** Size an original is decoded at for a need: whole when the need is close to it, else scaled down. */
export function originalSize(neededPx: number, width: number, height: number) {
  const long = Math.max(width, height);
  const full = neededPx >= long * 0.9;
  if (full) return { full, width, height };
  const scale = neededPx / long;
  return { full, width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

const keyOf = (id: string, level: StoredLevel) => `${id}|${level}`;

async function fetchTextDefault(url: string): Promise<string> {
  const reply = await fetch(url);
  if (!reply.ok) throw new Error(`${url}: ${reply.status}`);
  return reply.text();
}

interface TintedImage {
  readonly image: HTMLImageElement;
  readonly ready: Promise<void>;
  /** Lets go of the object URL the image was loaded from. */
  drop(): void;
}

export class ImageCache implements RenderResources {
  personal: PersonalAssetImages | null = null;
  nativeDecoder: NativeDecoder | null = null;

  private readonly bitmaps = new Map<string, ImageBitmap>();
  private readonly inflight = new Map<string, Promise<ImageBitmap | null>>();
  private readonly missing = new Set<string>();
  private readonly images = new Map<string, HTMLImageElement>();
  private readonly tinted = new Map<string, TintedImage>();
  private readonly listeners = new Set<() => void>();
  private pixelTotal = 0;
  private redrawTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly budget: number;
  private readonly decode: NonNullable<ImageCacheOptions["decode"]>;
  private readonly fetchText: (url: string) => Promise<string>;
  private readonly newImage: () => HTMLImageElement;

  constructor(private readonly options: ImageCacheOptions) {
    this.budget = options.budgetPixels ?? (options.weak ? WEAK_BUDGET_PIXELS : BUDGET_PIXELS);
    this.decode = options.decode ?? ((source, bitmapOptions) => createImageBitmap(source, bitmapOptions ?? {}));
    this.fetchText = options.fetchText ?? fetchTextDefault;
    this.newImage = options.newImage ?? (() => new Image());
  }

  onChange(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Total pixels of the decoded previews held. */
  get pixels(): number {
    return this.pixelTotal;
  }

  /** Coalesced: asking every view per finished image made pages of 25-40 photos take tens of seconds. */
  private requestRedraw(): void {
    if (this.redrawTimer !== null) return;
    this.redrawTimer = setTimeout(() => {
      this.redrawTimer = null;
      for (const listener of [...this.listeners]) listener();
    }, REDRAW_DELAY_MS);
  }

  photo(photoId: string, neededPx: number): Source | null {
    const level = chooseLevel(neededPx);
    const key = keyOf(photoId, level);
    const cached = this.bitmaps.get(key);
    if (cached) {
      this.bitmaps.delete(key);
      this.bitmaps.set(key, cached);
      return cached;
    }
    if (!this.inflight.has(key) && !this.missing.has(key)) {
      void this.load(photoId, level).then((bitmap) => {
        if (bitmap) this.requestRedraw();
        // No endless retries for photos deleted or half imported.
        else this.missing.add(key);
      });
    }
    for (const other of [...LEVELS].reverse()) {
      const fallback = this.bitmaps.get(keyOf(photoId, other));
      if (fallback) return fallback;
    }
    return null;
  }

  /** One shared load per key; previews were converted to sRGB at import and are decoded as they are. */
  load(photoId: string, level: PreviewLevel): Promise<ImageBitmap | null> {
    const key = keyOf(photoId, level);
    const cached = this.bitmaps.get(key);
    if (cached) return Promise.resolve(cached);
    let loading = this.inflight.get(key);
    if (!loading) {
      loading = (async () => {
        try {
          const blob = await this.options.photos.blob(photoId, level);
          if (!blob) return null;
          const bitmap = await this.decode(blob);
          this.keep(key, bitmap);
          return bitmap;
        } catch {
          return null;
        } finally {
          this.inflight.delete(key);
        }
      })();
      this.inflight.set(key, loading);
    }
    return loading;
  }

  private keep(key: string, bitmap: ImageBitmap): void {
    const old = this.bitmaps.get(key);
    if (old) {
      this.bitmaps.delete(key);
      this.pixelTotal -= old.width * old.height;
      if (old !== bitmap) old.close();
    }
    this.bitmaps.set(key, bitmap);
    this.pixelTotal += bitmap.width * bitmap.height;
    for (const [oldest, evicted] of this.bitmaps) {
      if (this.pixelTotal <= this.budget || oldest === key) break;
      this.bitmaps.delete(oldest);
      this.pixelTotal -= evicted.width * evicted.height;
      evicted.close();
    }
  }

  /** After a re-import or a relink: the photo's levels may load again. */
  forget(photoId: string): void {
    for (const level of LEVELS) this.missing.delete(keyOf(photoId, level));
  }

  private image(url: string | undefined): HTMLImageElement | null {
    if (!url) return null;
    let image = this.images.get(url);
    if (!image) {
      image = this.newImage();
      image.decoding = "async";
      image.onload = () => this.requestRedraw();
      image.src = url;
      this.images.set(url, image);
    }
    return image.complete && image.naturalWidth > 0 ? image : null;
  }

  texture(assetId: string, tint?: PatternTint): Source | null {
    const url = this.options.urls.texture(assetId);
    if (!tint || !url?.endsWith(".svg")) return this.image(url);
    const image = this.tintedImage(assetId, url, tint).image;
    return image.complete && image.naturalWidth > 0 ? image : null;
  }

  private tintedImage(assetId: string, url: string, tint: PatternTint): TintedImage {
    const key = `${assetId}|${tint.ground}|${tint.ink}`;
    let entry = this.tinted.get(key);
    if (entry) {
      this.tinted.delete(key);
      this.tinted.set(key, entry);
      return entry;
    }
    const image = this.newImage();
    let objectUrl: string | null = null;
    let dropped = false;
    const revoke = () => {
      if (objectUrl !== null) URL.revokeObjectURL(objectUrl);
      objectUrl = null;
    };
    const ready = (async () => {
      try {
        const svg = recolorPattern(await this.fetchText(url), { name: "", ...tint });
        if (dropped) return;
        const source = URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" }));
        objectUrl = source;
        await new Promise<void>((resolve) => {
          image.onload = () => {
            this.requestRedraw();
            resolve();
          };
          // Nothing will ever be drawn from it.
          image.onerror = () => {
            revoke();
            resolve();
          };
          image.src = source;
        });
      } catch {
        // Left out, like any library image that does not load.
      }
    })();
    entry = {
      image,
      ready,
      drop: () => {
        dropped = true;
        revoke();
      },
    };
    this.tinted.set(key, entry);
    for (const [oldest, old] of this.tinted) {
      if (this.tinted.size <= TINTED_PATTERNS_KEPT) break;
      this.tinted.delete(oldest);
      old.drop();
    }
    return entry;
  }

  decor(assetId: string): Source | null {
    return this.image(this.options.urls.decor(assetId));
  }

  typo(assetId: string): Source | null {
    return this.image(this.options.urls.typo(assetId));
  }

  design(designId: string): DesignDef | null {
    return designById(designId) ?? null;
  }

  personalAsset(assetId: string, neededPx: number): Source | null {
    return this.personal?.image(assetId, neededPx, () => this.requestRedraw()) ?? null;
  }

  /** Resolves when every image has loaded or failed. */
  async preloadAssets(urls: readonly string[]): Promise<void> {
    await Promise.all(
      urls.map((url) => {
        const image = this.image(url);
        if (image || !url) return undefined;
        const pending = this.images.get(url)!;
        if (pending.complete) return undefined;
        return new Promise<void>((resolve) => {
          pending.addEventListener("load", () => resolve(), { once: true });
          pending.addEventListener("error", () => resolve(), { once: true });
        });
      }),
    );
  }

  async preloadTinted(list: readonly { readonly id: string; readonly tint: PatternTint }[]): Promise<void> {
    await Promise.all(
      list.map(({ id, tint }) => {
        const url = this.options.urls.texture(id);
        if (!url?.endsWith(".svg")) return this.preloadAssets(url ? [url] : []);
        return this.tintedImage(id, url, tint).ready;
      }),
    );
  }

  /** An owned copy of the 1600 preview: the cache may evict its own while other photos load. */
  private async shared(photoId: string): Promise<OwnedBitmap | null> {
    const preview = await this.load(photoId, 1600);
    return preview ? { bitmap: await this.decode(preview), owned: true } : null;
  }

  /**
   * A photo for export at exactly the needed size: through the shell's decoder when one is attached, else the
   * page's own decoding of the stored original with colour management; the 1600 preview, marked as such, when
   * there is none.
   */
  async original(
    photoId: string,
    neededPx: number,
    width: number,
    height: number,
    fromOriginal: boolean,
    hint?: Partial<DecodeHint>,
  ): Promise<OwnedBitmap | null> {
    if (!fromOriginal && neededPx <= 1600) return this.shared(photoId);
    const size = originalSize(neededPx, width, height);
    const space = hint?.space ?? "srgb";
    const native = this.nativeDecoder;
    const crop = hint?.visible ? visibleCrop(hint.visible, size.width, size.height) : null;
    const request: NativeDecodeRequest = {
      id: photoId,
      width: size.width,
      height: size.height,
      space,
      untagged: hint?.untagged ?? "srgb",
      ...(crop ? { crop } : {}),
    };
    // A decoder that answers the whole image instead of the part is taken at its word.
    const placed = (image: { width: number; height: number }) =>
      crop && image.width === crop.width && image.height === crop.height
        ? { part: { x: crop.x, y: crop.y, whole: { width: size.width, height: size.height } } }
        : {};
    if (native?.decodeBitmap) {
      const bitmap = await native.decodeBitmap(request).catch(() => null);
      if (bitmap) return { bitmap, owned: true, ...placed(bitmap) };
    } else if (native) {
      const pixels = await native.decode(request).catch(() => null);
      if (pixels) {
        try {
          const data = new Uint8ClampedArray(
            pixels.data.buffer as ArrayBuffer,
            pixels.data.byteOffset,
            pixels.data.byteLength,
          );
          const image = new ImageData(data, pixels.width, pixels.height, { colorSpace: space });
          return { bitmap: await this.decode(image), owned: true, ...placed(pixels) };
        } catch {
          this.options.onNativeFallback?.();
        }
      }
    }
    const blob = await this.options.photos.blob(photoId, "orig");
    if (!blob) {
      const preview = await this.shared(photoId);
      return preview && { ...preview, fromPreview: true };
    }
    // A PNG or WebP is decoded as stored and turned here; the decoder turns a JPEG itself.
    const source = await uprightSource(await colorReadyBlob(blob));
    const stored = turnedSize(size, source.orientation);
    const bitmapOptions: ImageBitmapOptions = { imageOrientation: "from-image", colorSpaceConversion: "default" };
    if (!size.full) {
      Object.assign(bitmapOptions, { resizeWidth: stored.width, resizeHeight: stored.height, resizeQuality: "high" });
    }
    const bitmap = await this.decode(source.blob, bitmapOptions);
    if (source.orientation === 1) return { bitmap, owned: true };
    try {
      const shown = turnedSize(bitmap, source.orientation);
      const canvas = makeCanvas(shown.width, shown.height) as OffscreenCanvas;
      drawUpright(ctx2d(canvas, { colorSpace: space }), bitmap, source.orientation, shown);
      return { bitmap: canvas.transferToImageBitmap(), owned: true };
    } finally {
      bitmap.close();
    }
  }
}
