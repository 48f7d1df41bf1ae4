import { applyPhotoAnalysis, type PhotoAnalysis } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useRef, useState } from "react";
import { ErrorNote } from "../error-note";
import { usePhotoAnalysis } from "../photos/use-photo-analysis";
import { EditorNotes } from "./editor-notes";
import type { EditorApi } from "./editor-types";
import { pendingFaceResults } from "./face-fit";

/**
 * Frames faces in the background: photos analysed here are kept in a table and applied to the whole album without
 * an undo step, so an undo back to a state without them simply gets them applied again. Cover mode holds them
 * back until it ends.
 */
export function FaceFitWatcher({ editor }: { editor: EditorApi }) {
  const { book, liveBook } = editor;
  const coverOn = editor.cover?.on === true;
  const results = useRef(new Map<string, PhotoAnalysis>());
  const [received, setReceived] = useState(0);
  const [warningClosed, setWarningClosed] = useState(false);
  const analysis = usePhotoAnalysis({
    photos: () => book?.photos,
    apply: (found) => {
      for (const [id, result] of found) results.current.set(id, result);
      setReceived((n) => n + 1);
    },
    auto: true,
    trigger: book?.photos,
  });

  useEffect(() => {
    if (!book || coverOn || results.current.size === 0) return;
    if (pendingFaceResults(book, results.current).size === 0) return;
    liveBook((current) => {
      const pending = pendingFaceResults(current, results.current);
      return pending.size === 0 ? current : applyPhotoAnalysis(current, pending);
    });
  }, [book, coverOn, liveBook, received]);

  const { state } = analysis;
  return (
    <>
      {state.running && state.slow ? (
        <EditorNotes>
          <div className="status-card editor-face-status" role="status">
            <span>
              {t("Đang xem kỹ ảnh {done} / {total} để căn khung theo khuôn mặt…", {
                done: state.done,
                total: state.total,
              })}
            </span>
            <progress value={state.done} max={Math.max(1, state.total)} />
          </div>
        </EditorNotes>
      ) : null}
      {state.warning && !warningClosed ? (
        <EditorNotes>
          <ErrorNote error={state.warning} tone="warn" onClose={() => setWarningClosed(true)} />
        </EditorNotes>
      ) : null}
    </>
  );
}
