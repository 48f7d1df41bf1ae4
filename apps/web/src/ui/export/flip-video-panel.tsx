import { makeFlipVideo, toAppError, type AppError } from "@quilmora/application";
import type { Album, VideoFormat } from "@quilmora/domain";
import { fmtNumber, t } from "@quilmora/i18n";
import { useEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import { savedDownloadText } from "./saved-download";
import type { StudioBrandState } from "../brand/use-studio-brand";
import { ErrorNote } from "../error-note";
import { RadioChoice } from "../kit/radio-choice";

const FORMATS: readonly { readonly format: VideoFormat; readonly label: string }[] = Object.freeze([
  { format: "vertical", label: "Dọc 9:16 (Reels, TikTok)" },
  { format: "horizontal", label: "Ngang 16:9 (Facebook, YouTube)" },
  { format: "square", label: "Vuông" },
]);

interface Video {
  readonly name: string;
  readonly data: Blob;
  readonly url: string;
  readonly audio: boolean;
  readonly seconds: number;
  /** Music was chosen for it: silence then needs telling. */
  readonly withMusic: boolean;
  readonly saved: boolean;
}

type Run =
  | { readonly kind: "idle" }
  | { readonly kind: "busy"; readonly done: number; readonly total: number }
  | ({ readonly kind: "ready" } & Video)
  | { readonly kind: "unsupported" }
  | { readonly kind: "error"; readonly error: AppError };

export interface FlipVideoPanelProps {
  readonly album: Album;
  readonly brand: StudioBrandState;
}

/** The page-flip video of the social-media goal: made on this machine, previewed, saved only on request. */
export function FlipVideoPanel({ album, brand }: FlipVideoPanelProps) {
  const { exportDeps, flipVideo, metrics, isDesktop } = useServices();
  const [run, setRun] = useState<Run>({ kind: "idle" });
  const [format, setFormat] = useState<VideoFormat>("vertical");
  const [music, setMusic] = useState<File | null>(null);
  const musicInput = useRef<HTMLInputElement>(null);
  const stop = useRef<AbortController | null>(null);
  const live = useRef(true);
  const url = run.kind === "ready" ? run.url : null;
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
      stop.current?.abort();
    };
  }, []);
  useEffect(() => (url ? () => URL.revokeObjectURL(url) : undefined), [url]);
  const set = (next: Run) => {
    if (live.current) setRun(next);
  };

  const make = async () => {
    if (run.kind === "busy") return;
    const controller = new AbortController();
    stop.current = controller;
    set({ kind: "busy", done: 0, total: 1 });
    try {
      const result = await makeFlipVideo(
        album,
        {
          format,
          music,
          watermark: brand.watermark("social"),
          signal: controller.signal,
          onProgress: (done, total) => set({ kind: "busy", done, total }),
        },
        { rasterizer: exportDeps.rasterizer, writer: flipVideo() },
      );
      if (result.ok) {
        const { name, data, audio, seconds } = result;
        set({
          kind: "ready",
          name,
          data,
          url: URL.createObjectURL(data),
          audio,
          seconds,
          withMusic: !!music,
          saved: false,
        });
      } else if (result.reason === "unsupported") {
        set({ kind: "unsupported" });
      } else {
        set({ kind: "idle" });
      }
    } catch (failure) {
      const error = toAppError(failure, "QMR-405", t("video lật trang"));
      console.error(`[${error.code}]`, error.message);
      set({ kind: "error", error });
    } finally {
      stop.current = null;
      exportDeps.rasterizer.discard?.();
    }
  };

  const save = async () => {
    if (run.kind !== "ready") return;
    try {
      await exportDeps.saver.save(run.name, run.data, "video/mp4");
      metrics.track("export_done", { goal: "social", format: "none" });
      set({ ...run, saved: true });
    } catch (failure) {
      const error = toAppError(failure, "QMR-405", t("video lật trang"));
      console.error(`[${error.code}]`, error.message);
      set({ kind: "error", error });
    }
  };

  const busy = run.kind === "busy";
  return (
    <section className="flip-video" data-section="flip-video" aria-labelledby="flip-video-title">
      <h3 id="flip-video-title">{t("Video lật trang")}</h3>
      <RadioChoice
        className="flip-video-format"
        name="flip-video-format"
        value={format}
        choices={FORMATS.map((option) => ({ value: option.format, label: t(option.label) }))}
        onChange={setFormat}
        disabled={busy}
      />
      <fieldset className="flip-video-music" disabled={busy}>
        <input
          ref={musicInput}
          type="file"
          accept="audio/*"
          hidden
          data-flip-video-music
          onChange={(event) => {
            const file = event.currentTarget.files?.[0];
            if (file) setMusic(file);
            event.currentTarget.value = "";
          }}
        />
        <button type="button" className="btn btn-small" onClick={() => musicInput.current?.click()}>
          {music ? t("Đổi nhạc") : t("Chọn nhạc (tuỳ chọn)")}
        </button>
        {music ? (
          <>
            <span className="flip-video-music-name">{music.name}</span>
            <button type="button" className="btn btn-small" onClick={() => setMusic(null)}>
              {t("Bỏ nhạc")}
            </button>
          </>
        ) : null}
        <p className="muted">{t("Nhạc lấy từ máy bạn, không tải lên mạng. Chỉ dùng nhạc bạn có quyền dùng.")}</p>
      </fieldset>
      <button
        type="button"
        className="btn btn-small"
        data-flip-video-make
        disabled={busy || brand.busy || album.spreads.length === 0}
        onClick={() => void make()}
      >
        {t("Tạo video")}
      </button>
      {run.kind === "busy" ? (
        <div className="flip-video-progress" role="status">
          <span>{t("Đang tạo video…")}</span>
          <progress max={run.total} value={run.done} />
          <span data-flip-video-percent>{Math.floor((100 * run.done) / run.total)}%</span>
          <button type="button" className="btn btn-small" onClick={() => stop.current?.abort()}>
            {t("Dừng")}
          </button>
        </div>
      ) : null}
      {run.kind === "ready" ? (
        <figure className="flip-video-result" data-flip-video-result={run.name}>
          <video src={run.url} controls playsInline preload="metadata" />
          <figcaption>
            {run.name}{" "}
            <span data-flip-video-length>
              {t("{n} giây", { n: fmtNumber(run.seconds) })}
              {run.audio ? "" : ` · ${t("không có nhạc")}`}
            </span>
          </figcaption>
          {run.withMusic && !run.audio ? (
            <p className="muted" role="note">
              {t(
                "Trình duyệt chưa mã hoá được nhạc, video không có tiếng. Thêm nhạc trong ứng dụng đăng bài, hoặc thử Chrome bản mới.",
              )}
            </p>
          ) : null}
          <button type="button" className="btn btn-primary btn-small" data-flip-video-save onClick={() => void save()}>
            {t("Lưu video")}
          </button>
          {run.saved ? <p role="status">{savedDownloadText(run.name, isDesktop)}</p> : null}
        </figure>
      ) : null}
      {run.kind === "unsupported" ? (
        <p className="muted" role="alert">
          {t("Trình duyệt này chưa tạo được video. Dùng Chrome hoặc Edge bản mới trên máy tính.")}
        </p>
      ) : null}
      {run.kind === "error" ? <ErrorNote error={run.error} /> : null}
    </section>
  );
}
