import { exportBaseName } from "../export/file-names";

export type VideoFormat = "vertical" | "horizontal" | "square";

export const VIDEO_SIZES: Readonly<Record<VideoFormat, { readonly width: number; readonly height: number }>> =
  Object.freeze({
    vertical: Object.freeze({ width: 1080, height: 1920 }),
    horizontal: Object.freeze({ width: 1920, height: 1080 }),
    square: Object.freeze({ width: 1080, height: 1080 }),
  });

export const VIDEO_FPS = 30;
/** Seconds. */
export const FLIP_TIMING = Object.freeze({ hold: 2.2, flip: 0.8, cover: 2 });
/** Keeps a video short enough for 90 s reels. */
export const VIDEO_MAX_SPREADS = 30;

export type VideoSegment =
  | { readonly kind: "cover"; readonly start: number; readonly dur: number }
  | { readonly kind: "hold"; readonly index: number; readonly start: number; readonly dur: number }
  | { readonly kind: "flip"; readonly from: number; readonly to: number; readonly start: number; readonly dur: number };

export interface FlipVideoPlan {
  readonly segments: readonly VideoSegment[];
  /** Seconds. */
  readonly duration: number;
}

export interface FlipPose {
  /** `fold`: the old right page turns towards the spine; `open`: the new left page opens from it. */
  readonly phase: "fold" | "open";
  /** Width of the turning page as a fraction of a page. */
  readonly width: number;
  readonly shade: number;
}

export interface VideoRect {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/** The spreads of the video in their order: valid indexes only, at most `VIDEO_MAX_SPREADS`. */
function listedSpreads(count: number, indexes?: readonly number[]): number[] {
  const wanted = indexes ?? Array.from({ length: Math.max(0, count) }, (_, index) => index);
  return wanted.filter((index) => Number.isInteger(index) && index >= 0 && index < count).slice(0, VIDEO_MAX_SPREADS);
}

export function planFlipVideo(spreadCount: number, hasCover: boolean, indexes?: readonly number[]): FlipVideoPlan {
  const segments: VideoSegment[] = [];
  let t = 0;
  if (hasCover) {
    segments.push({ kind: "cover", start: t, dur: FLIP_TIMING.cover });
    t += FLIP_TIMING.cover;
  }
  let previous: number | null = null;
  for (const index of listedSpreads(spreadCount, indexes)) {
    if (previous !== null) {
      segments.push({ kind: "flip", from: previous, to: index, start: t, dur: FLIP_TIMING.flip });
      t += FLIP_TIMING.flip;
    }
    segments.push({ kind: "hold", index, start: t, dur: FLIP_TIMING.hold });
    t += FLIP_TIMING.hold;
    previous = index;
  }
  // Sums of tenths drift (91.20000000000002): the frame count is taken from this figure.
  return { segments, duration: Math.round(t * 1000) / 1000 };
}

/** Past the end the last segment holds at progress 1. */
export function segmentAt(
  segments: readonly VideoSegment[],
  t: number,
): { readonly segment: VideoSegment; readonly progress: number } | null {
  for (const segment of segments) {
    if (segment.start <= t && t < segment.start + segment.dur) {
      return { segment, progress: (t - segment.start) / segment.dur };
    }
  }
  const last = segments.at(-1);
  return last && t >= last.start ? { segment: last, progress: 1 } : null;
}

/** The largest rectangle of `aspect` in 88 % x 84 % of the frame (62 % of the height when vertical, for captions). */
export function videoRect(format: VideoFormat, aspect: number): VideoRect {
  const { width, height } = VIDEO_SIZES[format];
  const boxW = width * 0.88;
  const boxH = height * (format === "vertical" ? 0.62 : 0.84);
  const w = Math.min(boxW, boxH * aspect);
  const h = w / aspect;
  return { x: (width - w) / 2, y: (height - h) / 2, w, h };
}

export function easeInOut(p: number): number {
  const x = Math.min(1, Math.max(0, p));
  return x < 0.5 ? 2 * x * x : 1 - (2 - 2 * x) ** 2 / 2;
}

export function flipPose(p: number): FlipPose {
  const e = easeInOut(p);
  const phase = e < 0.5 ? "fold" : "open";
  const angle = (phase === "fold" ? e : 1 - e) * Math.PI;
  return { phase, width: Math.cos(angle), shade: 0.45 * Math.sin(angle) };
}

const FORMAT_SUFFIX: Readonly<Record<VideoFormat, string>> = Object.freeze({
  vertical: "doc-9x16",
  horizontal: "ngang-16x9",
  square: "vuong",
});

export function flipVideoFileName(albumName: string, format: VideoFormat): string {
  return `${exportBaseName(albumName)}_video-lat-trang-${FORMAT_SUFFIX[format]}.mp4`;
}

/** Frames of a plan: one per 1/30 s while t < duration. */
export function videoFrameCount(duration: number): number {
  return Math.ceil(Math.round(duration * VIDEO_FPS * 1000) / 1000);
}
