import {
  flipPose,
  flipVideoFileName,
  coverFrontView,
  planFlipVideo,
  segmentAt,
  VIDEO_FPS,
  VIDEO_SIZES,
  videoFrameCount,
  videoRect,
  type Album,
  type VideoFormat,
  type VideoRect,
} from "@quilmora/domain";
import type { WatermarkSpec } from "../brand/studio-brand";
import type { Raster, RasterizeOptions, SpreadRasterizer } from "../ports/export";
import type { FileData } from "../ports/file-data";
import type { FlipFrame, FlipVideoWriter } from "./flip-video-writer";

const VIDEO_DPI = 150;

export interface FlipVideoOptions {
  readonly format: VideoFormat;
  /** Spreads in the video, in this order; all by default. */
  readonly indexes?: readonly number[];
  readonly music?: FileData | null;
  readonly watermark?: WatermarkSpec | null;
  readonly signal?: AbortSignal;
  readonly onProgress?: (done: number, total: number) => void;
}

export type FlipVideoResult =
  | {
      readonly ok: true;
      readonly name: string;
      readonly data: FileData;
      /** Whether the music is in the file. */
      readonly audio: boolean;
      readonly seconds: number;
    }
  | { readonly ok: false; readonly reason: "unsupported" | "empty" | "cancelled" };

export interface FlipVideoDeps {
  readonly rasterizer: SpreadRasterizer;
  readonly writer: FlipVideoWriter;
}

const spreadAspect = (album: Album) => (2 * album.spec.pageWidthMm) / album.spec.pageHeightMm;

function rasterOptions(rect: VideoRect, watermark?: WatermarkSpec | null): RasterizeOptions {
  return {
    dpi: VIDEO_DPI,
    withBleed: false,
    part: "spread",
    colorSpace: "srgb",
    depth: 8,
    maxWidthPx: Math.ceil(rect.w),
    ...(watermark ? { watermark } : {}),
  };
}

/** An MP4 that shows the album as a book: the front cover, then each spread with a page turn between. */
export async function makeFlipVideo(
  album: Album,
  options: FlipVideoOptions,
  { rasterizer, writer }: FlipVideoDeps,
): Promise<FlipVideoResult> {
  if (!writer.supported) return { ok: false, reason: "unsupported" };
  if (album.spreads.length === 0) return { ok: false, reason: "empty" };
  const { signal, format, watermark } = options;

  const front = coverFrontView(album);
  const plan = planFlipVideo(album.spreads.length, front !== null, options.indexes);
  const needed = [...new Set(plan.segments.flatMap((s) => (s.kind === "hold" ? [s.index] : [])))];
  if (needed.length === 0) return { ok: false, reason: "empty" };
  const frames = videoFrameCount(plan.duration);
  const total = (front ? 1 : 0) + needed.length + frames;
  let done = 0;
  const step = () => options.onProgress?.(++done, total);
  options.onProgress?.(0, total);

  const spreadRect = videoRect(format, spreadAspect(album));
  const coverRect = front ? videoRect(format, spreadAspect(front)) : null;
  let cover: Raster | null = null;
  if (front && coverRect) {
    if (signal?.aborted) return { ok: false, reason: "cancelled" };
    cover = await rasterizer.rasterize(front, 0, rasterOptions(coverRect, watermark));
    step();
  }
  const images = new Map<number, Raster>();
  for (const index of needed) {
    if (signal?.aborted) return { ok: false, reason: "cancelled" };
    images.set(index, await rasterizer.rasterize(album, index, rasterOptions(spreadRect, watermark)));
    step();
  }
  const image = (index: number) => images.get(index)!;

  try {
    const { audio } = await writer.start({
      size: VIDEO_SIZES[format],
      fps: VIDEO_FPS,
      duration: plan.duration,
      background: cover ?? image(needed[0]!),
      music: options.music ?? null,
    });
    for (let k = 0; k < frames; k++) {
      if (signal?.aborted) {
        writer.cancel();
        return { ok: false, reason: "cancelled" };
      }
      const t = k / VIDEO_FPS;
      const { segment, progress } = segmentAt(plan.segments, t)!;
      let frame: FlipFrame;
      let rect = spreadRect;
      switch (segment.kind) {
        case "cover":
          frame = { kind: "still", image: cover! };
          rect = coverRect!;
          break;
        case "hold":
          frame = { kind: "still", image: image(segment.index) };
          break;
        case "flip":
          frame = { kind: "flip", from: image(segment.from), to: image(segment.to), ...flipPose(progress) };
          break;
        default: {
          const never: never = segment;
          return never;
        }
      }
      await writer.frame(frame, rect, t);
      step();
    }
    const data = await writer.finish();
    return { ok: true, name: flipVideoFileName(album.name, format), data, audio, seconds: plan.duration };
  } catch (error) {
    writer.cancel();
    throw error;
  }
}
