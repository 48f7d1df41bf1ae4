import type { PreviewRenderer } from "@quilmora/application";
import {
  instantiateLayout,
  layoutForAspect,
  SHARE_PREVIEW_MAX_PX,
  type LayoutTemplate,
  type Spread,
} from "@quilmora/domain";
import {
  canvasSize,
  ctx2d,
  makeCanvas,
  renderSpread,
  type AnyCanvas,
  type RenderResources,
  type SpreadRenderOptions,
} from "@quilmora/renderer";
import { fontsOfElements } from "@quilmora/library";

/** Images as the renderer reads them, and word of late arrivals (textures, typography art). */
export type PreviewResources = RenderResources & { onChange(listener: () => void): () => void };

/** Page width of a one-page layout's image; a two-page layout's pages are 600 px, so both images are 900 to 1,200. */
const PAGE_PREVIEW_PX = 900;
const SPREAD_PAGE_PX = 600;
/** Late resources: done this long after the start, or after the last arrival, and never later than the cap. */
export const SETTLE_MIN_MS = 400;
export const SETTLE_QUIET_MS = 300;
export const SETTLE_MAX_MS = 1500;
export const PREVIEW_QUALITY = 0.82;
/** Bytes per piece of the base64 text: String.fromCharCode over a whole image would overflow the call stack. */
const BASE64_PIECE = 32_768;

/** The layout fitted to the album's page and made into one empty pane with ids "share1", "share2", … */
export function previewOf(
  layout: LayoutTemplate,
  pageAspect: number,
): { readonly spread: Spread; readonly options: SpreadRenderOptions } {
  const two = layout.kind === "spread";
  const fitted = layoutForAspect(layout, two ? pageAspect * 2 : pageAspect);
  let next = 0;
  const pane = instantiateLayout(fitted, two ? "full" : "left", [], () => `share${(next += 1)}`);
  const pageWidth = two ? SPREAD_PAGE_PX : PAGE_PREVIEW_PX;
  // The service takes no image with a side over 1,200 px: a tall page (a portrait album, a narrow spread) is
  // drawn smaller as a whole, so its longer side is the 1,200.
  const height = pageWidth / pageAspect;
  const scale = Math.min(1, SHARE_PREVIEW_MAX_PX / Math.max(two ? pageWidth * 2 : pageWidth, height));
  return {
    spread: { id: "share", panes: [pane] },
    options: {
      spreadWidthPx: pageWidth * 2 * scale,
      spreadHeightPx: height * scale,
      bleedPx: 0,
      part: two ? "spread" : "left",
      placeholders: true,
    },
  };
}

export interface Timers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  now(): number;
}

const realTimers: Timers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  now: () => performance.now(),
};

/**
 * Resolves once late resources have stopped arriving: 400 ms after the start at the earliest, 300 ms after the
 * last arrival, and 1,500 ms after the start at the latest.
 */
export function settle(resources: Pick<PreviewResources, "onChange">, timers: Timers = realTimers): Promise<void> {
  const start = timers.now();
  return new Promise((resolve) => {
    let last = start;
    let timer: unknown = null;
    let stop: () => void = () => undefined;
    const finish = () => {
      stop();
      resolve();
    };
    const arm = () => {
      if (timer !== null) timers.clearTimeout(timer);
      const now = timers.now();
      const due = Math.min(Math.max(start + SETTLE_MIN_MS, last + SETTLE_QUIET_MS), start + SETTLE_MAX_MS);
      timer = timers.setTimeout(finish, Math.max(0, due - now));
    };
    stop = resources.onChange(() => {
      last = timers.now();
      arm();
    });
    arm();
  });
}

/** Base64 of the bytes, built from pieces of 32 KiB. */
export function base64Of(bytes: Uint8Array): string {
  let binary = "";
  for (let at = 0; at < bytes.length; at += BASE64_PIECE) {
    binary += String.fromCharCode(...bytes.subarray(at, at + BASE64_PIECE));
  }
  return btoa(binary);
}

async function canvasBlob(canvas: AnyCanvas, type: string): Promise<Blob | null> {
  try {
    if ("convertToBlob" in canvas) return await canvas.convertToBlob({ type, quality: PREVIEW_QUALITY });
    return await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, PREVIEW_QUALITY));
  } catch {
    return null;
  }
}

/** WebP where the platform writes it, else JPEG (a canvas quietly falls back to PNG for types it lacks). */
export async function encodePreview(canvas: AnyCanvas): Promise<string> {
  for (const type of ["image/webp", "image/jpeg"]) {
    const blob = await canvasBlob(canvas, type);
    if (blob && blob.type === type && blob.size > 0) return base64Of(new Uint8Array(await blob.arrayBuffer()));
  }
  return "";
}

/**
 * The image that goes with a shared layout, as base64 text (empty when nothing could encode it): empty frames
 * drawn as placeholders, drawn again once late textures and art are in.
 */
export async function renderLayoutPreview(
  resources: PreviewResources,
  layout: LayoutTemplate,
  pageAspect: number,
  timers: Timers = realTimers,
): Promise<string> {
  const { spread, options } = previewOf(layout, pageAspect);
  const size = canvasSize(options);
  const canvas = makeCanvas(size.width, size.height);
  const ctx = ctx2d(canvas);
  const draw = () => {
    ctx.clearRect(0, 0, size.width, size.height);
    renderSpread(ctx, spread, resources, options);
  };
  draw();
  await settle(resources, timers);
  draw();
  return encodePreview(canvas);
}

/** The renderer the screens use: the layout's fonts are loaded first, since a canvas does not wait for them. */
export function pagePreviewRenderer(
  resources: PreviewResources,
  ensureFonts: (families: readonly string[]) => Promise<void>,
): PreviewRenderer {
  return async (layout, pageAspect) => {
    await ensureFonts(fontsOfElements(layout.elements)).catch(() => undefined);
    return renderLayoutPreview(resources, layout, pageAspect);
  };
}
