import { AppError, PSD_ACCEPT, splitPsdFiles } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useEffect, useRef, useState, type DragEvent } from "react";
import { ErrorNote } from "../../error-note";
import { isFilesDrag } from "../drag/drag-data";
import { filesFromDrop } from "./files-from-drop";
import { PsdBatchImport } from "./psd-batch-import";
import type { PreviewView } from "./psd-batch-row";
import type { BatchOutcome } from "./psd-batch-rows";
import "./psd-import.css";

export interface PsdImportProps {
  /** The album the previews are drawn for: its page shape, photos and binding. */
  readonly view: PreviewView;
  /** Hands saved templates to the community sharing; without it the choice is not offered. */
  readonly onShare?: (templateIds: readonly string[]) => void;
}

interface Review {
  readonly files: readonly File[];
  readonly skipped: number;
}

/** What a finished review tells the user: one note for what was saved, one warning per kind of failure. */
export function outcomeNotes(outcome: BatchOutcome): {
  readonly done: string | null;
  readonly failed: AppError | null;
  readonly decor: AppError | null;
} {
  const { saved, failed, decorFailed } = outcome;
  const done =
    saved.length === 1
      ? t('Đã thêm "{name}" vào Mẫu của tôi', { name: saved[0]!.name })
      : saved.length > 1
        ? t("Đã thêm {n} mẫu vào Mẫu của tôi", { n: saved.length })
        : null;
  return {
    done,
    failed:
      failed.length > 0
        ? new AppError(
            "QMR-215",
            failed.map(({ name, error }) => `${name}: ${error.detail || t(error.info.title)}`).join("; "),
          )
        : null,
    decor:
      decorFailed.length > 0
        ? new AppError("QMR-209", decorFailed.map((error) => error.detail || t(error.info.title)).join("; "))
        : null,
  };
}

/** Under My layouts: PSD files or whole folders become the user's own layouts. */
export function PsdImport({ view, onShare }: PsdImportProps) {
  const files = useRef<HTMLInputElement>(null);
  const folder = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  const [review, setReview] = useState<Review | null>(null);
  const [done, setDone] = useState<string | null>(null);
  const [error, setError] = useState<AppError | null>(null);
  const [failed, setFailed] = useState<AppError | null>(null);
  const [decor, setDecor] = useState<AppError | null>(null);

  // Not a React attribute: set once on the element.
  useEffect(() => {
    folder.current?.setAttribute("webkitdirectory", "");
  }, []);

  const start = (chosen: readonly File[]) => {
    setDone(null);
    setError(null);
    setFailed(null);
    setDecor(null);
    if (chosen.length === 0) return;
    const { psd, skipped } = splitPsdFiles(chosen);
    if (psd.length === 0) {
      setError(new AppError("QMR-215", t("Không có file PSD nào trong số {n} file đã chọn.", { n: chosen.length })));
      return;
    }
    setReview({ files: psd, skipped });
  };

  const finish = (outcome: BatchOutcome) => {
    setReview(null);
    const notes = outcomeNotes(outcome);
    setDone(notes.done);
    setFailed(notes.failed);
    setDecor(notes.decor);
    if (outcome.share && outcome.saved.length > 0) onShare?.(outcome.saved.map((saved) => saved.id));
  };

  const takeFiles = (event: DragEvent) => {
    if (!isFilesDrag([...event.dataTransfer.types])) return false;
    // Files dropped here are for the import, never for the stage behind.
    event.preventDefault();
    event.stopPropagation();
    return true;
  };

  const picked = (input: HTMLInputElement) => {
    const list = [...(input.files ?? [])];
    // Cleared so that the same file can be chosen again.
    input.value = "";
    start(list);
  };

  return (
    <section
      className={over ? "psd-import over" : "psd-import"}
      onDragOver={(event) => {
        if (!takeFiles(event)) return;
        event.dataTransfer.dropEffect = "copy";
        setOver(true);
      }}
      onDragLeave={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setOver(false);
      }}
      onDrop={(event) => {
        if (!takeFiles(event)) return;
        setOver(false);
        filesFromDrop(event.dataTransfer).then(start, () =>
          setError(new AppError("QMR-215", t("Không đọc được thư mục đã thả."))),
        );
      }}
    >
      <div className="psd-import-buttons">
        <button type="button" className="btn" onClick={() => files.current?.click()}>
          {t("Thêm mẫu từ file PSD")}
        </button>
        <button type="button" className="btn" onClick={() => folder.current?.click()}>
          {t("Chọn cả thư mục")}
        </button>
      </div>
      <p className="browser-hint">{t("Chọn nhiều file một lúc, hoặc kéo file, thư mục vào đây.")}</p>
      <input
        ref={files}
        type="file"
        multiple
        accept={PSD_ACCEPT}
        hidden
        data-testid="psd-files"
        onChange={(event) => picked(event.target)}
      />
      <input ref={folder} type="file" hidden data-testid="psd-folder" onChange={(event) => picked(event.target)} />
      {done && (
        <p className="psd-import-done" role="status">
          {done}
        </p>
      )}
      {error && <ErrorNote error={error} onClose={() => setError(null)} />}
      {failed && <ErrorNote error={failed} tone="warn" onClose={() => setFailed(null)} />}
      {decor && <ErrorNote error={decor} tone="warn" onClose={() => setDecor(null)} />}
      {review && (
        <PsdBatchImport
          files={review.files}
          skipped={review.skipped}
          view={view}
          canShare={onShare !== undefined}
          onDone={finish}
        />
      )}
    </section>
  );
}
