import { createReviewFile, REVIEW_TEXTS, toAppError, type AppError, type ReviewTexts } from "@quilmora/application";
import { nameSlug, type Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import { savedDownloadText } from "./saved-download";
import { BrandSection } from "../brand/brand-section";
import type { StudioBrandState } from "../brand/use-studio-brand";
import { ErrorNote } from "../error-note";
import "./review-panel.css";

const STEPS = [
  "Tạo file duyệt: một file .html chứa cả cuốn, mở được trên điện thoại và máy tính, không cần mạng.",
  "Gửi file cho khách qua Zalo, Messenger, email hoặc USB.",
  'Khách đồng ý hoặc ghi chú từng mặt rồi gửi lại một đoạn chữ. Bạn dán đoạn đó vào nút "Góp ý của khách" trong trình sửa.',
] as const;

/** The review file's name: the album's name in plain letters, never shortened. */
export function reviewFileName(album: Pick<Album, "name">): string {
  return `${nameSlug(album.name, Number.POSITIVE_INFINITY)}_duyet-album.html`;
}

/** The file's own texts in the photographer's interface language. */
function reviewTexts(): ReviewTexts {
  return {
    title: t(REVIEW_TEXTS.title),
    intro: t(REVIEW_TEXTS.intro),
    spread: t(REVIEW_TEXTS.spread),
    approve: t(REVIEW_TEXTS.approve),
    notePlaceholder: t(REVIEW_TEXTS.notePlaceholder),
    messageLabel: t(REVIEW_TEXTS.messageLabel),
    nameLabel: t(REVIEW_TEXTS.nameLabel),
    send: t(REVIEW_TEXTS.send),
    copy: t(REVIEW_TEXTS.copy),
    copied: t(REVIEW_TEXTS.copied),
    download: t(REVIEW_TEXTS.download),
    sendHint: t(REVIEW_TEXTS.sendHint),
    prev: t(REVIEW_TEXTS.prev),
    next: t(REVIEW_TEXTS.next),
    summary: t(REVIEW_TEXTS.summary),
    okWord: t(REVIEW_TEXTS.okWord),
    fixWord: t(REVIEW_TEXTS.fixWord),
    pageWord: t(REVIEW_TEXTS.pageWord),
  };
}

type Run =
  | { readonly kind: "idle" }
  | { readonly kind: "busy"; readonly done: number; readonly total: number }
  | { readonly kind: "done"; readonly file: string }
  | { readonly kind: "error"; readonly error: AppError };

export interface ReviewPanelProps {
  readonly album: Album;
  readonly brand: StudioBrandState;
}

/**
 * "Gửi khách duyệt": one self-contained HTML file of the album, made on this machine. For an album linked to the
 * partner service its proofing comes first, and this is the other way.
 */
export function ReviewPanel({ album, brand }: ReviewPanelProps) {
  const { exportDeps, reviewImageUrl, metrics, isDesktop } = useServices();
  const [run, setRun] = useState<Run>({ kind: "idle" });
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);
  const set = (next: Run) => {
    if (live.current) setRun(next);
  };

  const make = async () => {
    if (run.kind === "busy") return;
    const total = album.spreads.length;
    set({ kind: "busy", done: 0, total });
    try {
      const html = await createReviewFile(
        album,
        { rasterizer: exportDeps.rasterizer, imageUrl: reviewImageUrl },
        reviewTexts(),
        (done, count) => set({ kind: "busy", done, total: count }),
        brand.watermark("review"),
      );
      const file = reviewFileName(album);
      await exportDeps.saver.save(file, new Blob([html], { type: "text/html;charset=utf-8" }), "text/html");
      set({ kind: "done", file });
      metrics.track("export_done", { goal: "review", format: "html" });
    } catch (failure) {
      const error = toAppError(failure, "QMR-405", t("file duyệt"));
      console.error(`[${error.code}]`, error.message);
      set({ kind: "error", error });
    }
  };

  const busy = run.kind === "busy";
  return (
    <section className="card review-panel" aria-labelledby="review-panel-title">
      <h2 id="review-panel-title">{album.varsheen ? t("Hoặc gửi file duyệt") : t("Gửi khách duyệt")}</h2>
      <ol className="review-steps">
        {STEPS.map((step) => (
          <li key={step}>{t(step)}</li>
        ))}
      </ol>
      <p className="muted">{t("File được tạo ngay trên máy bạn. Quilmora không tải ảnh hay góp ý lên máy chủ.")}</p>
      <fieldset disabled={busy} className="review-brand">
        <BrandSection target="review" state={brand} />
      </fieldset>
      <button
        type="button"
        className="btn btn-primary"
        disabled={busy || album.spreads.length === 0 || brand.busy}
        onClick={() => void make()}
      >
        {t("Tạo file duyệt")}
      </button>
      {run.kind === "busy" ? (
        <div className="review-progress" role="status">
          <span>
            {t("Đang dựng mặt {done} trên {total}", { done: Math.min(run.done + 1, run.total), total: run.total })}
          </span>
          <progress max={run.total} value={run.done} />
        </div>
      ) : null}
      {run.kind === "done" ? (
        <p className="review-done" role="status">
          {savedDownloadText(run.file, isDesktop)}
        </p>
      ) : null}
      {run.kind === "error" ? (
        <ErrorNote
          error={run.error}
          action={
            <button type="button" className="btn btn-small" onClick={() => void make()}>
              {t("Thử lại")}
            </button>
          }
        />
      ) : null}
    </section>
  );
}
