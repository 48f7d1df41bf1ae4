// @vitest-environment jsdom
import type { FlipVideoWriter, Raster } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import type { StudioBrandState } from "../brand/use-studio-brand";
import { testAlbum } from "../editor/commands/fake-editor";
import { recordingMetrics } from "../notices/fakes.testing";
import { FlipVideoPanel } from "./flip-video-panel";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let metrics = recordingMetrics();
beforeEach(() => {
  // jsdom has no object URLs.
  URL.createObjectURL = () => "blob:video";
  URL.revokeObjectURL = () => undefined;
});
afterEach(() => {
  act(() => root?.unmount());
  document.body.replaceChildren();
  metrics = recordingMetrics();
});

const noBrand = { brand: null, busy: false, watermark: () => null } as unknown as StudioBrandState;

/** A writer that takes every frame, or holds at `holdAt` until released; `audio` is what it says of the music. */
function fakeWriter(options: { supported?: boolean; audio?: boolean; holdAt?: number } = {}) {
  const music: (Blob | null)[] = [];
  let frames = 0;
  let release = () => undefined as void;
  const held = new Promise<void>((resolve) => (release = resolve));
  const writer: FlipVideoWriter = {
    supported: options.supported ?? true,
    async start(start) {
      music.push(start.music);
      return { audio: options.audio ?? false };
    },
    async frame() {
      if (++frames === options.holdAt) await held;
    },
    finish: async () => new Blob(["mp4"], { type: "video/mp4" }),
    cancel: () => undefined,
  };
  return { writer, music, release: () => release() };
}

function show(album: Album, writer: FlipVideoWriter, saved: { name: string; mime: string }[]) {
  const services = {
    exportDeps: {
      rasterizer: { rasterize: async () => ({}) as Raster, discard: () => undefined },
      saver: { save: async (name: string, _data: unknown, mime: string) => void saved.push({ name, mime }) },
    },
    flipVideo: () => writer,
    metrics,
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <FlipVideoPanel album={album} brand={noBrand} />
      </ServicesCtx.Provider>,
    ),
  );
}

const button = (text: string) => [...document.querySelectorAll("button")].find((b) => b.textContent === text);
const settle = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));
const until = async (check: () => boolean) => {
  for (let k = 0; k < 200 && !check(); k++) await settle();
};

describe("the page-flip video panel", () => {
  it("tells that the chosen music could not go in, and saves the silent video as MP4 only on request", async () => {
    const fake = fakeWriter({ audio: false });
    const saved: { name: string; mime: string }[] = [];
    show({ ...testAlbum(3), name: "Cưới Hà & Nam" }, fake.writer, saved);
    const input = document.querySelector<HTMLInputElement>("input[type=file]")!;
    const song = new File(["RIFF"], "nhac.wav", { type: "audio/wav" });
    Object.defineProperty(input, "files", { value: [song], configurable: true });
    act(() => input.dispatchEvent(new Event("change", { bubbles: true })));
    expect(button("Đổi nhạc")).toBeDefined();

    act(() => button("Tạo video")!.click());
    await until(() => document.querySelector("[data-flip-video-result]") !== null);
    expect(fake.music).toEqual([song]);
    // Three spreads without a cover: 3 × 2.2 + 2 × 0.8 s.
    expect(document.querySelector("[data-flip-video-length]")!.textContent).toBe("8,2 giây · không có nhạc");
    expect(document.body.textContent).toContain("Trình duyệt chưa mã hoá được nhạc, video không có tiếng.");
    expect(saved).toEqual([]);

    act(() => button("Lưu video")!.click());
    await settle();
    expect(saved).toEqual([{ name: "Cuoi-Ha-Nam_video-lat-trang-doc-9x16.mp4", mime: "video/mp4" }]);
    expect(metrics.hits).toEqual([["export_done", { goal: "social", format: "none" }]]);
  });

  it('"Dừng" returns to the start with no video and nothing saved', async () => {
    const fake = fakeWriter({ holdAt: 10 });
    const saved: { name: string; mime: string }[] = [];
    show(testAlbum(2), fake.writer, saved);
    act(() => button("Tạo video")!.click());
    await until(() => button("Dừng") !== undefined);
    expect(document.body.textContent).toContain("Đang tạo video…");
    act(() => button("Dừng")!.click());
    fake.release();
    await until(() => button("Dừng") === undefined);
    expect(document.querySelector("[data-flip-video-result]")).toBeNull();
    expect(button("Tạo video")!.disabled).toBe(false);
    expect(saved).toEqual([]);
    expect(metrics.hits).toEqual([]);
  });

  it("says so on a platform that cannot make videos", async () => {
    show(testAlbum(1), fakeWriter({ supported: false }).writer, []);
    act(() => button("Tạo video")!.click());
    await settle();
    expect(document.body.textContent).toContain("Trình duyệt này chưa tạo được video.");
  });
});
