import {
  importPsdBatch,
  savePsdBatchItem,
  toAppError,
  withChosenLocalFaces,
  type AppError,
  type PsdBatchProgress,
} from "@quilmora/application";
import { addCustomLayout } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { FONT_FACES } from "@quilmora/library";
import { useCallback, useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useServices } from "../../app-context";
import { Modal } from "../../kit/modal";
import { useLayoutPrefs } from "../../account/use-layout-prefs";
import { useLocalFonts } from "../text-panels/font-picker";
import { PsdBatchRow, type PreviewView } from "./psd-batch-row";
import {
  applyFontToAll,
  canSave,
  chosenRows,
  isChosen,
  newRows,
  readSummary,
  replacedFonts,
  sharedFonts,
  withItem,
  type BatchOutcome,
  type BatchRow,
  type DialogPhase,
} from "./psd-batch-rows";

export interface PsdBatchImportProps {
  /** The PSD files of the selection, in order. */
  readonly files: readonly File[];
  /** Files of the selection that were not PSD files. */
  readonly skipped: number;
  readonly view: PreviewView;
  /** Whether to offer saving and sharing. */
  readonly canShare: boolean;
  /** Called once: with what was saved, or with nothing when closed before saving. */
  readonly onDone: (outcome: BatchOutcome) => void;
}

const NOTHING: BatchOutcome = { saved: [], failed: [], decorFailed: [], share: false };

/** The review of a selection of PSD files: read one at a time, then saved as the user's own layouts. */
export function PsdBatchImport({ files, skipped, view, canShare, onDone }: PsdBatchImportProps) {
  const titleId = useId();
  const { psdReader, personalAssets, personalAssetPreparer, clock, id: newId } = useServices();
  const { prefs, change: changePrefs } = useLayoutPrefs();
  const local = useLocalFonts();
  const [rows, setRows] = useState<BatchRow[]>(() => newRows(files));
  const [phase, setPhase] = useState<DialogPhase>("reading");
  const [cancelled, setCancelled] = useState(false);
  const [progress, setProgress] = useState<PsdBatchProgress | null>(null);
  const abort = useRef<AbortController | null>(null);
  const list = useRef<HTMLUListElement>(null);
  useEffect(() => {
    const controller = new AbortController();
    abort.current = controller;
    const inputs = files.map((file) => ({ name: file.name, file }));
    const update = (index: number, next: (row: BatchRow) => BatchRow) =>
      setRows((now) => now.map((row) => (row.index === index ? next(row) : row)));
    importPsdBatch(psdReader, inputs, {
      fonts: FONT_FACES,
      signal: controller.signal,
      onProgress: (step) => {
        if (controller.signal.aborted) return;
        setProgress(step);
        setRows((now) => now.map((row) => ({ ...row, reading: row.index === step.done && Boolean(step.current) })));
      },
      onItem: (item) => {
        if (!controller.signal.aborted) update(item.index, (row) => withItem(row, item));
      },
    })
      .then((result) => {
        if (result.cancelled) setCancelled(true);
      })
      .catch(() => undefined)
      .finally(() => {
        setRows((now) => now.map((row) => (row.reading ? { ...row, reading: false } : row)));
        setPhase((now) => (now === "reading" ? "ready" : now));
      });
    return () => {
      controller.abort();
      psdReader.end();
    };
  }, [files, psdReader]);

  const stop = () => {
    abort.current?.abort();
    psdReader.end();
    setCancelled(true);
    setRows((now) => now.map((row) => (row.reading ? { ...row, reading: false } : row)));
    setPhase("ready");
  };

  const close = () => {
    if (phase === "saving") return;
    abort.current?.abort();
    onDone(NOTHING);
  };

  const change = useCallback(
    (index: number, patch: Partial<BatchRow>) =>
      setRows((now) => now.map((row) => (row.index === index ? { ...row, ...patch } : row))),
    [],
  );
  const applyAll = useCallback(
    (from: string, family: string) => setRows((now) => applyFontToAll(now, from, family)),
    [],
  );

  // Arrow keys walk the enabled checkboxes.
  const onCheckboxKey = useCallback((_index: number, event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
    const boxes = [...(list.current?.querySelectorAll<HTMLInputElement>(".psd-row-check:not(:disabled)") ?? [])];
    const at = boxes.indexOf(event.currentTarget);
    const next = boxes[at + (event.key === "ArrowDown" ? 1 : -1)];
    event.preventDefault();
    next?.focus();
  }, []);

  const save = async (share: boolean) => {
    if (!canSave(phase, rows)) return;
    setPhase("saving");
    const saved: { id: string; name: string }[] = [];
    const failed: { name: string; error: AppError }[] = [];
    const decorFailed: AppError[] = [];
    // My layouts as each row finds them, its predecessors added.
    let collection = prefs;
    for (const row of chosenRows(rows)) {
      change(row.index, { save: "saving" });
      const name = row.name.trim();
      const id = `u-${newId()}`;
      try {
        const result = await savePsdBatchItem(
          psdReader,
          { name: row.file.name, file: row.file },
          {
            id,
            name,
            kind: row.kind,
            fonts: withChosenLocalFaces(FONT_FACES, row.fontMap),
            images: { store: personalAssets, preparer: personalAssetPreparer, clock },
            // A full collection is found before any decoration is stored.
            prefs: collection,
            fontMap: row.fontMap,
          },
        );
        collection = addCustomLayout(collection, result.template);
        changePrefs((now) => addCustomLayout(now, result.template));
        saved.push({ id, name });
        decorFailed.push(...result.decorFailed);
        change(row.index, { save: "saved", checked: false });
      } catch (error) {
        const appError = toAppError(error, "QMR-215", row.file.name);
        failed.push({ name: name || row.file.name, error: appError });
        change(row.index, { save: appError });
      }
    }
    psdReader.end();
    onDone({ saved, failed, decorFailed, share });
  };

  const shared = useMemo(() => sharedFonts(rows), [rows]);
  const chosen = rows.filter(isChosen);
  const ready = canSave(phase, rows);
  const anyReplaced = rows.some((row) => replacedFonts(row).length > 0);
  const looseSpread = view.spec.binding !== "flat" && chosen.some((row) => row.kind === "spread");
  const blankName = chosen.some((row) => row.name.trim() === "");
  const busy = phase === "saving";
  const finished = Math.min((progress?.done ?? 0) + 1, files.length);
  const current = progress?.current ?? files[Math.min(progress?.done ?? 0, files.length - 1)]?.name ?? "";

  return (
    <Modal onClose={close} labelledBy={titleId} className="psd-batch">
      <h2 id={titleId} className="dialog-title">
        {files.length > 1 ? t("Thêm {n} mẫu từ file PSD", { n: files.length }) : t("Thêm mẫu từ file PSD")}
      </h2>
      {skipped > 0 && <p className="browser-hint">{t("Bỏ qua {n} file không phải PSD", { n: skipped })}</p>}
      {phase === "reading" ? (
        <div className="psd-progress" role="status">
          <span>
            {t("Đang đọc file {done}/{total}: {name}", { done: finished, total: files.length, name: current })}
          </span>
          <progress aria-label={t("Tiến độ đọc file")} value={progress?.done ?? 0} max={Math.max(1, files.length)} />
          <button type="button" className="btn" onClick={stop}>
            {t("Dừng")}
          </button>
        </div>
      ) : (
        <p className="psd-summary" role="status">
          {cancelled && `${t("Đã dừng.")} `}
          {readSummary(rows)}
        </p>
      )}
      {anyReplaced && (
        <p className="browser-hint">
          {t(
            "Font thương mại không đi kèm file PSD. Bạn có thể chọn font gần giống trong kho của Quilmora; chữ vẫn sửa được sau khi thêm mẫu.",
          )}
        </p>
      )}
      <ul ref={list} className="psd-rows" aria-label={t("Danh sách file PSD")}>
        {rows.map((row) => (
          <PsdBatchRow
            key={row.index}
            row={row}
            view={view}
            local={local}
            shared={shared}
            busy={busy}
            onChange={change}
            onApplyAll={applyAll}
            onCheckboxKey={onCheckboxKey}
          />
        ))}
      </ul>
      {looseSpread && (
        <p className="browser-hint">
          {t(
            "Album này in tờ rời nên chưa dùng được mẫu hai trang liền. Mẫu vẫn được lưu để dùng cho album in liền trang.",
          )}
        </p>
      )}
      {busy && <p role="status">{t("Đang lưu mẫu…")}</p>}
      {blankName && <p className="psd-warn">{t("Mẫu được chọn cần có tên.")}</p>}
      <div className="dialog-actions">
        <button type="button" className="btn" disabled={busy} onClick={close}>
          {phase === "reading" ? t("Huỷ") : t("Đóng")}
        </button>
        {canShare && (
          <button type="button" className="btn" disabled={!ready} onClick={() => void save(true)}>
            {t("Lưu và chia sẻ lên kho cộng đồng")}
          </button>
        )}
        <button type="button" className="btn btn-primary" disabled={!ready} onClick={() => void save(false)}>
          {t("Lưu vào Mẫu của tôi")}
          {chosen.length > 0 && ` (${chosen.length})`}
        </button>
      </div>
    </Modal>
  );
}
