import { describe, expect, it } from "vitest";
import {
  easeInOut,
  flipPose,
  flipVideoFileName,
  planFlipVideo,
  segmentAt,
  videoFrameCount,
  videoRect,
  type VideoSegment,
} from "./flip-video";

const shape = (segments: readonly VideoSegment[]) =>
  segments.map((s) =>
    s.kind === "cover" ? "cover" : s.kind === "hold" ? `hold ${s.index}` : `flip ${s.from}>${s.to}`,
  );

describe("planFlipVideo", () => {
  it.each([
    { case: "a cover and 30 spreads", count: 30, cover: true, indexes: undefined, duration: 91.2, frames: 2736 },
    { case: "one spread without cover", count: 1, cover: false, indexes: undefined, duration: 2.2, frames: 66 },
    { case: "a cover and 3 spreads", count: 3, cover: true, indexes: undefined, duration: 10.2, frames: 306 },
    { case: "40 spreads keep 30", count: 40, cover: false, indexes: undefined, duration: 89.2, frames: 2676 },
    { case: "no spreads", count: 0, cover: false, indexes: undefined, duration: 0, frames: 0 },
  ])("$case lasts $duration s, $frames frames", ({ count, cover, indexes, duration, frames }) => {
    const plan = planFlipVideo(count, cover, indexes);
    expect(plan.duration).toBe(duration);
    expect(videoFrameCount(plan.duration)).toBe(frames);
  });

  it("lays segments end to end: cover, then holds joined by flips", () => {
    const plan = planFlipVideo(3, true);
    expect(shape(plan.segments)).toEqual(["cover", "hold 0", "flip 0>1", "hold 1", "flip 1>2", "hold 2"]);
    plan.segments.slice(1).forEach((segment, i) => {
      const before = plan.segments[i]!;
      expect(segment.start).toBeCloseTo(before.start + before.dur, 9);
    });
  });

  it("takes the given spreads in their order and drops invalid ones", () => {
    expect(shape(planFlipVideo(6, false, [5, 2, 99]).segments)).toEqual(["hold 5", "flip 5>2", "hold 2"]);
    expect(shape(planFlipVideo(6, false, [-1, 1.5, 6]).segments)).toEqual([]);
  });

  it("keeps the first 30 of 40 spreads", () => {
    const holds = planFlipVideo(40, true).segments.filter((s) => s.kind === "hold");
    expect(holds.map((s) => (s.kind === "hold" ? s.index : -1))).toEqual(Array.from({ length: 30 }, (_, i) => i));
  });
});

describe("segmentAt", () => {
  const { segments } = planFlipVideo(2, true);
  it.each([
    { t: 0, kind: "cover", progress: 0 },
    { t: 1, kind: "cover", progress: 0.5 },
    { t: 2, kind: "hold", progress: 0 },
    { t: 4.6, kind: "flip", progress: 0.5 },
    { t: 5, kind: "hold", progress: 0 },
    { t: 7.2, kind: "hold", progress: 1 },
    { t: 100, kind: "hold", progress: 1 },
  ])("at $t s: $kind at $progress", ({ t, kind, progress }) => {
    const at = segmentAt(segments, t)!;
    expect(at.segment.kind).toBe(kind);
    expect(at.progress).toBeCloseTo(progress, 9);
  });

  it("finds nothing in an empty plan", () => {
    expect(segmentAt([], 0)).toBeNull();
  });
});

describe("videoRect", () => {
  it.each([
    { format: "vertical", aspect: 2, rect: { x: 64.8, y: 722.4, w: 950.4, h: 475.2 } },
    // A tall face in the vertical frame stops at 62 % of the height, leaving room for captions.
    { format: "vertical", aspect: 0.5, rect: { x: 242.4, y: 364.8, w: 595.2, h: 1190.4 } },
    { format: "horizontal", aspect: 2, rect: { x: 115.2, y: 117.6, w: 1689.6, h: 844.8 } },
    { format: "horizontal", aspect: 1, rect: { x: 506.4, y: 86.4, w: 907.2, h: 907.2 } },
    { format: "square", aspect: 2, rect: { x: 64.8, y: 302.4, w: 950.4, h: 475.2 } },
  ] as const)("$format at aspect $aspect", ({ format, aspect, rect }) => {
    const got = videoRect(format, aspect);
    for (const key of ["x", "y", "w", "h"] as const) expect(got[key]).toBeCloseTo(rect[key], 6);
  });
});

describe("easeInOut and flipPose", () => {
  it.each([
    { p: -1, e: 0 },
    { p: 0.25, e: 0.125 },
    { p: 0.5, e: 0.5 },
    { p: 0.75, e: 0.875 },
    { p: 2, e: 1 },
  ])("eases $p to $e", ({ p, e }) => expect(easeInOut(p)).toBeCloseTo(e, 12));

  it.each([
    // e = 0.125: a = pi / 8.
    { p: 0.25, phase: "fold", width: Math.cos(Math.PI / 8), shade: 0.45 * Math.sin(Math.PI / 8) },
    // e = 0.5: the new page stands upright at the spine, zero wide and darkest.
    { p: 0.5, phase: "open", width: 0, shade: 0.45 },
    { p: 1, phase: "open", width: 1, shade: 0 },
  ])("at $p: $phase", ({ p, phase, width, shade }) => {
    const pose = flipPose(p);
    expect(pose.phase).toBe(phase);
    expect(pose.width).toBeCloseTo(width, 12);
    expect(pose.shade).toBeCloseTo(shade, 12);
  });
});

describe("flipVideoFileName", () => {
  it.each([
    { name: "Đám cưới Hà & Nam", format: "vertical", file: "Dam-cuoi-Ha-Nam_video-lat-trang-doc-9x16.mp4" },
    { name: "  ", format: "horizontal", file: "album_video-lat-trang-ngang-16x9.mp4" },
    { name: "x".repeat(80), format: "square", file: `${"x".repeat(60)}_video-lat-trang-vuong.mp4` },
  ] as const)("$file", ({ name, format, file }) => expect(flipVideoFileName(name, format)).toBe(file));
});
