// The user's own images for the renderer: small previews for the screen, and for exports the stored file at the
// size the frame needs (vectors re-rendered, so logos stay sharp at 300 dpi).
import { fitLongSide, type PersonalAssetInfo, type Spread } from "@quilmora/domain";
import { assetNeeds } from "./render-spread";
import type { RenderPart, Source } from "./types";

export type { PersonalAssetInfo };

/** The personal-image store as the renderer needs it. */
export interface PersonalAssetSource {
  get(id: string): Promise<PersonalAssetInfo | null | undefined>;
  /** The preview is at most 1600 px along its long side. */
  data(id: string, which: "preview" | "file"): Promise<Blob | null | undefined>;
  onChange(listener: () => void): () => void;
}

/** Draws SVG text at a size into something drawable. */
export type RenderSvg = (svg: string, width: number, height: number) => Promise<Source>;

export type DecodeImage = (blob: Blob, options?: ImageBitmapOptions) => Promise<ImageBitmap>;

export interface LoadedAsset {
  readonly source: Source;
  release(): void;
}

export const PREVIEW_SIDE = 1600;
export const SCREEN_PREVIEWS = 40;
export const SVG_MAX_SIDE = 16_000;
/** A square logo at 16,000 px a side would ask for a gigabyte canvas. */
export const SVG_MAX_PIXELS = 40_000_000;

const defaultDecode: DecodeImage = (blob, options) => createImageBitmap(blob, options);

/** The size an SVG is rendered at for a need of `px` along its long side, within both caps. */
export function svgExportSize(width: number, height: number, px: number): { width: number; height: number } {
  let size = fitLongSide(width, height, Math.max(1, Math.min(px, SVG_MAX_SIDE)), true);
  const area = size.width * size.height;
  if (area > SVG_MAX_PIXELS) {
    const k = Math.sqrt(SVG_MAX_PIXELS / area);
    size = { width: Math.max(1, Math.floor(size.width * k)), height: Math.max(1, Math.floor(size.height * k)) };
  }
  return size;
}

export class PersonalAssetImages {
  /** In use order, oldest first. */
  private readonly previews = new Map<string, ImageBitmap>();
  private readonly loading = new Set<string>();
  private readonly missing = new Set<string>();
  private redraw: (() => void) | undefined;

  constructor(
    private readonly store: PersonalAssetSource,
    private readonly renderSvg: RenderSvg,
    private readonly decode: DecodeImage = defaultDecode,
  ) {
    // A re-added file or an opened backup can now load what was missing.
    store.onChange(() => {
      if (this.missing.size === 0) return;
      this.missing.clear();
      this.redraw?.();
    });
  }

  /** After an account change: every preview closed, nothing marked missing. */
  reset(): void {
    for (const bitmap of this.previews.values()) bitmap.close();
    this.previews.clear();
    this.missing.clear();
  }

  /** The screen preview, or null while it loads or when it is not on this machine. */
  image(id: string, _neededPx: number, redraw: () => void): Source | null {
    this.redraw = redraw;
    const cached = this.previews.get(id);
    if (cached) {
      this.previews.delete(id);
      this.previews.set(id, cached);
      return cached;
    }
    if (!this.loading.has(id) && !this.missing.has(id)) {
      this.loading.add(id);
      void this.loadPreview(id).finally(() => this.loading.delete(id));
    }
    return null;
  }

  private async loadPreview(id: string): Promise<void> {
    try {
      const blob = await this.store.data(id, "preview");
      if (!blob) {
        this.missing.add(id);
        return;
      }
      const bitmap = await this.decode(blob);
      this.previews.set(id, bitmap);
      for (const [oldest, old] of this.previews) {
        if (this.previews.size <= SCREEN_PREVIEWS) break;
        this.previews.delete(oldest);
        old.close();
      }
      this.redraw?.();
    } catch {
      this.missing.add(id);
    }
  }

  /** Every personal image of the sheet at its needed size; absent files and failures are left out. */
  async forExport(spread: Spread, width: number, height: number, part: RenderPart, full: boolean) {
    const loaded = new Map<string, LoadedAsset>();
    for (const [id, px] of assetNeeds(spread, width, height, part)) {
      try {
        const info = await this.store.get(id);
        if (!info) continue;
        const asset = await this.loadForExport(info, px, full);
        if (asset) loaded.set(id, asset);
      } catch {
        // Print exports were blocked earlier when a file is missing; here it is simply not drawn.
      }
    }
    return loaded;
  }

  private async loadForExport(info: PersonalAssetInfo, px: number, full: boolean): Promise<LoadedAsset | null> {
    const long = Math.max(info.width, info.height);
    if (!full && px <= PREVIEW_SIDE * 0.95) {
      const preview = await this.store.data(info.id, "preview");
      if (!preview) return null;
      const bitmap = await this.decode(preview);
      return { source: bitmap, release: () => bitmap.close() };
    }
    const file = await this.store.data(info.id, "file");
    if (!file) return null;
    if (info.kind === "svg") {
      const size = svgExportSize(info.width, info.height, px);
      return { source: await this.renderSvg(await file.text(), size.width, size.height), release: () => {} };
    }
    const options: ImageBitmapOptions = { imageOrientation: "from-image", colorSpaceConversion: "default" };
    if (px < long * 0.9) {
      const size = fitLongSide(info.width, info.height, px);
      Object.assign(options, { resizeWidth: size.width, resizeHeight: size.height, resizeQuality: "high" });
    }
    const bitmap = await this.decode(file, options);
    return { source: bitmap, release: () => bitmap.close() };
  }
}
