import { DEFAULT_BRAND_OPTIONS, type Album, type VideoRect } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { albumOf } from "../exporting/export-fakes.testing";
import type { RasterizeOptions, SpreadRasterizer } from "../ports/export";
import { pane } from "../../../domain/src/testing/album-fixture";
import type { FlipFrame, FlipVideoStart, FlipVideoWriter } from "./flip-video-writer";
import { makeFlipVideo, type FlipVideoOptions } from "./make-flip-video";

/** 20 × 20 cm pages with a photo cover: the front seen alone is a 200 × 200 mm face. */
function withCover(album: Album): Album {
  return {
    ...album,
    spec: { ...album.spec, pageWidthMm: 200, pageHeightMm: 200 },
    cover: {
      kind: "photo",
      spread: { id: "cv", panes: [pane("cvp", "full", [])] },
      spineMm: 7,
      leafThicknessMm: 1,
      wrapMm: 15,
      basis: { pageWidthMm: 200, pageHeightMm: 200, spineMm: 7, wrapMm: 15 },
    },
  };
}

interface Drawn {
  readonly frame: FlipFrame;
  readonly rect: VideoRect;
  readonly t: number;
}

/** Rasters are labelled with their spread's id, or "cover" for any album other than `album` (its front view). */
function fakes(album: Album, options: { supported?: boolean; audio?: boolean; failAtFrame?: number } = {}) {
  const log: string[] = [];
  const rasterized: { album: Album; index: number; options: RasterizeOptions }[] = [];
  const started: FlipVideoStart[] = [];
  const frames: Drawn[] = [];
  const rasterizer: SpreadRasterizer = {
    async rasterize(drawn, index, opts) {
      rasterized.push({ album: drawn, index, options: opts });
      const raster = drawn === album ? drawn.spreads[index]!.id : "cover";
      log.push(`rasterize ${raster}`);
      return { raster };
    },
  };
  const writer: FlipVideoWriter = {
    supported: options.supported ?? true,
    async start(start) {
      started.push(start);
      log.push("start");
      return { audio: options.audio ?? false };
    },
    async frame(frame, rect, t) {
      if (frames.length === options.failAtFrame) throw new Error("encoder failed");
      frames.push({ frame, rect, t });
    },
    async finish() {
      log.push("finish");
      return new Blob(["mp4"], { type: "video/mp4" });
    },
    cancel() {
      log.push("cancel");
    },
  };
  return { log, rasterized, started, frames, deps: { rasterizer, writer } };
}

const shown = (frame: FlipFrame) =>
  frame.kind === "still"
    ? (frame.image as { raster: string }).raster
    : `${(frame.from as { raster: string }).raster}>${(frame.to as { raster: string }).raster} ${frame.phase}`;

describe("makeFlipVideo", () => {
  it("opens with the cover, holds each spread and turns pages between them", async () => {
    const album = withCover(albumOf(3));
    const f = fakes(album, { audio: true });
    const music = new Blob(["wav"]);
    const watermark = { options: DEFAULT_BRAND_OPTIONS, source: "text", logo: null } as const;
    const progress: [number, number][] = [];
    const result = await makeFlipVideo(
      album,
      { format: "vertical", music, watermark, onProgress: (done, total) => progress.push([done, total]) },
      f.deps,
    );

    expect(result).toEqual({
      ok: true,
      name: "Dam-cuoi-Ha-Nam_video-lat-trang-doc-9x16.mp4",
      data: expect.any(Blob),
      audio: true,
      seconds: 10.2,
    });
    // The cover first, then each spread once, all before the writer starts.
    expect(f.log.slice(0, 5)).toEqual(["rasterize cover", "rasterize s0", "rasterize s1", "rasterize s2", "start"]);
    expect(f.log.at(-1)).toBe("finish");
    // The cover face is square (two half-front pages); the spread 2:1, each within the vertical frame's box.
    expect(f.rasterized.map((r) => r.options.maxWidthPx)).toEqual([951, 951, 951, 951]);
    expect(f.rasterized[1]!.options).toEqual({
      dpi: 150,
      withBleed: false,
      part: "spread",
      colorSpace: "srgb",
      depth: 8,
      maxWidthPx: 951,
      watermark,
    });
    expect(f.started).toEqual([
      {
        size: { width: 1080, height: 1920 },
        fps: 30,
        duration: 10.2,
        background: { raster: "cover" },
        music,
      },
    ]);

    expect(f.frames).toHaveLength(306);
    expect(f.frames.map((d, k) => d.t - k / 30).every((d) => d === 0)).toBe(true);
    const at = (t: number) => f.frames[Math.round(t * 30)]!;
    expect(shown(at(0).frame)).toBe("cover");
    expect(at(0).rect.h).toBeCloseTo(950.4, 6);
    expect(shown(at(2).frame)).toBe("s0");
    expect(at(2).rect.h).toBeCloseTo(475.2, 6);
    // The turn from s0 to s1 runs from 4.2 to 5 s: a quarter in, the old page folds; past half, the new one opens.
    expect(shown(at(4.4).frame)).toBe("s0>s1 fold");
    expect(at(4.4).frame).toMatchObject({ width: expect.closeTo(Math.cos(Math.PI / 8), 9) });
    expect(shown(at(4.7).frame)).toBe("s0>s1 open");
    expect(shown(f.frames.at(-1)!.frame)).toBe("s2");
    expect(progress[0]).toEqual([0, 310]);
    expect(progress.at(-1)).toEqual([310, 310]);
  });

  it("rasterizes each listed spread once, in the order of first use, starting from the first without a cover", async () => {
    const album = albumOf(4);
    const f = fakes(album);
    const result = await makeFlipVideo(album, { format: "square", indexes: [2, 0, 2, 9] }, f.deps);
    expect(result).toMatchObject({ ok: true, audio: false, seconds: 8.2 });
    expect(f.log.slice(0, 3)).toEqual(["rasterize s2", "rasterize s0", "start"]);
    expect(f.started[0]).toMatchObject({
      size: { width: 1080, height: 1080 },
      background: { raster: "s2" },
      music: null,
    });
    expect(new Set(f.frames.map((d) => shown(d.frame)))).toEqual(
      new Set(["s2", "s2>s0 fold", "s2>s0 open", "s0", "s0>s2 fold", "s0>s2 open"]),
    );
  });

  it.each([
    { case: "an unsupported platform", supported: false, spreads: 2, reason: "unsupported" },
    { case: "an album without spreads", supported: true, spreads: 0, reason: "empty" },
  ])("gives up on $case before drawing anything", async ({ supported, spreads, reason }) => {
    const album = albumOf(spreads);
    const f = fakes(album, { supported });
    expect(await makeFlipVideo(album, { format: "vertical" }, f.deps)).toEqual({ ok: false, reason });
    expect(f.log).toEqual([]);
  });

  it.each([
    // Stopped while spreads are rasterized: the writer never starts.
    { case: "while rasterizing", after: "rasterize s0", log: ["rasterize s0"] },
    // Stopped while encoding: the writer is cancelled and nothing is finished.
    { case: "while encoding", after: "frame 10", log: ["rasterize s0", "rasterize s1", "start", "cancel"] },
  ])("stops $case with no file", async ({ after, log }) => {
    const album = albumOf(2);
    const f = fakes(album);
    const stop = new AbortController();
    const options: FlipVideoOptions = {
      format: "horizontal",
      signal: stop.signal,
      onProgress: () => {
        if (f.log.at(-1) === after || `frame ${f.frames.length}` === after) stop.abort();
      },
    };
    expect(await makeFlipVideo(album, options, f.deps)).toEqual({ ok: false, reason: "cancelled" });
    expect(f.log).toEqual(log);
  });

  it("cancels the writer and raises when a frame fails", async () => {
    const album = albumOf(2);
    const f = fakes(album, { failAtFrame: 5 });
    await expect(makeFlipVideo(album, { format: "vertical" }, f.deps)).rejects.toThrow("encoder failed");
    expect(f.log.slice(-2)).toEqual(["start", "cancel"]);
  });
});
