import { AppError, toAppError, type RelinkProgress } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import { ErrorNote } from "../error-note";
import { FindOriginalsIcon } from "../kit/icons";
import { nameList } from "./name-list";
import "./data-safety.css";

export interface RelinkOutcome {
  readonly found: number;
  readonly total: number;
  readonly missingNames: readonly string[];
}

export interface RelinkState {
  /** Folder relinking is possible here at all. */
  readonly supported: boolean;
  readonly stage: "idle" | "picking" | "reading" | "hashing";
  readonly progress: RelinkProgress | null;
  readonly outcome: RelinkOutcome | null;
  readonly error: AppError | null;
}

export interface UseRelink {
  readonly state: RelinkState;
  /** Inside the user's click: the folder picker only opens there. `names` follow `ids` by position. */
  run(ids: readonly string[], names: readonly string[]): Promise<void>;
  clear(): void;
}

/** Finding moved originals in a folder the user points at; `onFound` runs when at least one was found. */
export function useRelink(onFound: () => void): UseRelink {
  const { dataSafety } = useServices();
  const [stage, setStage] = useState<RelinkState["stage"]>("idle");
  const [progress, setProgress] = useState<RelinkProgress | null>(null);
  const [outcome, setOutcome] = useState<RelinkOutcome | null>(null);
  const [error, setError] = useState<AppError | null>(null);
  const found = useRef(onFound);
  useEffect(() => {
    found.current = onFound;
  });

  const run = useCallback(
    async (ids: readonly string[], names: readonly string[]) => {
      setError(null);
      setOutcome(null);
      setProgress(null);
      setStage("picking");
      try {
        const result = await dataSafety.relinkFromFolder(
          ids,
          (next) => {
            setStage("hashing");
            setProgress(next);
          },
          () => setStage("reading"),
          names,
        );
        if (!result) return;
        const nameOf = new Map(ids.map((id, index) => [id, names[index] ?? id]));
        const missingNames = result.missing.map((id) => nameOf.get(id) ?? id);
        if (result.found.length === 0) {
          setError(
            new AppError(
              "QMR-206",
              t("{n} file ảnh trong thư mục; còn thiếu {list}", { n: result.scanned, list: nameList(missingNames) }),
            ),
          );
          return;
        }
        setOutcome({ found: result.found.length, total: ids.length, missingNames });
        found.current();
      } catch (failure) {
        const appError = toAppError(failure, "QMR-206", t("tìm ảnh gốc trong thư mục"));
        console.error(`[${appError.code}]`, appError.message);
        setError(appError);
      } finally {
        setStage("idle");
      }
    },
    [dataSafety],
  );

  const clear = useCallback(() => {
    setError(null);
    setOutcome(null);
    setProgress(null);
  }, []);

  return {
    state: { supported: dataSafety.relinkSupported, stage, progress, outcome, error },
    run,
    clear,
  };
}

interface RelinkControlsProps {
  readonly relink: UseRelink;
  readonly ids: readonly string[];
  readonly names: readonly string[];
}

/** The folder search for missing originals: its button, its progress while it runs, and its error. */
export function RelinkControls({ relink, ids, names }: RelinkControlsProps) {
  const { state } = relink;
  if (!state.supported) return null;
  const { stage, progress, error } = state;
  return (
    <div className="relink">
      {stage === "idle" ? (
        <>
          <button type="button" className="btn btn-small" onClick={() => void relink.run(ids, names)}>
            <FindOriginalsIcon aria-hidden="true" size={16} className="ic" />
            {t("Tìm ảnh gốc trong thư mục…")}
          </button>
          <p className="muted relink-hint">
            {t("Chọn thư mục đang chứa ảnh gốc (cả thư mục con). Quilmora so tên, dung lượng rồi nội dung từng ảnh.")}
          </p>
        </>
      ) : (
        <div className="relink-busy" role="status">
          {stage === "hashing" && progress ? (
            <>
              <span>
                {t("Đang so ảnh {done}/{total}, đã tìm lại {found} ảnh…", {
                  done: progress.checked,
                  total: progress.total,
                  found: progress.found,
                })}
              </span>
              {progress.total > 0 ? (
                <progress value={progress.checked} max={progress.total} aria-label={t("Tìm ảnh gốc")} />
              ) : null}
            </>
          ) : stage === "reading" ? (
            <span>{t("Đang xem các file trong thư mục…")}</span>
          ) : (
            <span>{t("Chọn thư mục chứa ảnh gốc…")}</span>
          )}
        </div>
      )}
      {error ? <ErrorNote error={error} tone="warn" onClose={relink.clear} /> : null}
    </div>
  );
}

/** What the last search found, kept on show after nothing is missing any more. */
export function RelinkResultNote({ state }: { state: RelinkState }) {
  const { outcome } = state;
  if (!outcome) return null;
  const missing = outcome.missingNames.length;
  return (
    <p className={`relink-result ${missing > 0 ? "relink-result-warn" : "relink-result-ok"}`} role="status">
      {t("Đã tìm lại {found}/{total} ảnh gốc.", { found: outcome.found, total: outcome.total })}
      {missing > 0 ? ` ${t("Còn thiếu {n} ảnh: {list}", { n: missing, list: nameList(outcome.missingNames) })}` : ""}
    </p>
  );
}
