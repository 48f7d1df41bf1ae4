// The page side of the page-flip video benchmark: the album's photos held as their 1600 px previews (as the photo
// store serves them), then the whole video made by `makeFlipVideo` through the page's rasterizer and WebCodecs writer.
import { makeFlipVideo, type FlipVideoWriter } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { ImageCache } from "@quilmora/renderer";
import { CanvasRasterizer } from "../../apps/web/src/infrastructure/export/export-adapters";
import { WebCodecsFlipWriter } from "../../apps/web/src/infrastructure/flip-video/webcodecs-flip-writer";
import { fetchPreviews } from "../support/preview-photos-page";

const previews = new Map<string, Blob>();
const noUrls = { texture: () => undefined, decor: () => undefined, typo: () => undefined };

export const load = (ids: readonly string[]): Promise<void> => fetchPreviews(ids, previews);

let file: Uint8Array = new Uint8Array();

export interface Made {
  readonly frames: number;
  /** From the first frame drawn to the finished file. */
  readonly seconds: number;
  readonly bytes: number;
}

/** One video of the album, vertical, silent; a fresh image cache so that no run reuses another's decodes. */
export async function make(album: Album): Promise<Made> {
  const images = new ImageCache({
    photos: { blob: async (id, level) => (level === "orig" ? null : (previews.get(id) ?? null)) },
    urls: noUrls,
  });
  const rasterizer = new CanvasRasterizer({ images, urls: noUrls });
  const inner = new WebCodecsFlipWriter();
  let first = 0;
  let frames = 0;
  const writer: FlipVideoWriter = {
    get supported() {
      return inner.supported;
    },
    start: (options) => inner.start(options),
    frame: (frame, rect, t) => {
      if (frames++ === 0) first = performance.now();
      return inner.frame(frame, rect, t);
    },
    finish: () => inner.finish(),
    cancel: () => inner.cancel(),
  };
  const result = await makeFlipVideo(album, { format: "vertical" }, { rasterizer, writer });
  const seconds = (performance.now() - first) / 1000;
  if (!result.ok) throw new Error(`no video: ${result.reason}`);
  file = new Uint8Array(await result.data.arrayBuffer());
  return { frames, seconds, bytes: file.length };
}

/** A slice of the last file as base64, for the driver to write to disk. */
export function slice(start: number, end: number): string {
  let binary = "";
  const part = file.subarray(start, end);
  for (let at = 0; at < part.length; at += 0x8000) binary += String.fromCharCode(...part.subarray(at, at + 0x8000));
  return btoa(binary);
}
