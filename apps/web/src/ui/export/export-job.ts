import type { AppError } from "@quilmora/application";
import {
  ExportCancelled,
  exportForPrint,
  exportForSocial,
  printFolderName,
  toAppError,
  type CancelToken,
  type ExportProgress,
  type OutputFolder,
  type WatermarkSpec,
} from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import { exportFailure, formatLabel, printOptionsOf, type ExportSettings } from "./export-defaults";

export type JobState =
  | { readonly kind: "idle" }
  | { readonly kind: "busy"; readonly done: number; readonly total: number; readonly startedAt: number }
  | { readonly kind: "done"; readonly file: string; readonly toFolder: boolean; readonly elapsedMs: number }
  | { readonly kind: "stopped"; readonly folder: string }
  | { readonly kind: "error"; readonly error: AppError };

export type ExportRun =
  | {
      readonly goal: "print";
      readonly album: Album;
      readonly settings: ExportSettings;
      readonly destination: "download" | "folder";
      readonly openFolderWhenDone: boolean;
      /** When the export really starts (after the folder was picked); must not throw. */
      readonly onStarted?: () => void;
      /** After a finished print; must not throw. */
      readonly onDone?: () => void;
    }
  | {
      readonly goal: "social";
      readonly album: Album;
      readonly mode: "spread" | "page";
      /** The studio's mark on every image, when turned on for social images. */
      readonly watermark?: WatermarkSpec | null;
    };

/** Widths of social images: a whole spread, or one page. */
export const SOCIAL_WIDTH = { spread: 2048, page: 1365 } as const;

export interface UseExportJob {
  readonly job: JobState;
  /** Call straight from the click: the folder picker may only open inside it. */
  start(run: ExportRun): Promise<void>;
  cancel(): void;
  /** Forgets a finished result (a goal change); a running export stays. */
  clear(): void;
}

const IDLE: JobState = { kind: "idle" };

/**
 * One export at a time, with its cancel token. Leaving the page cancels a running export as "Huỷ" does: no
 * export goes on where nobody sees it, and its failure cannot be lost with the page that would show it.
 */
export function useExportJob(): UseExportJob {
  const { exportDeps, pickOutputFolder, appWindow, clock, metrics } = useServices();
  const [job, setJob] = useState<JobState>(IDLE);
  const running = useRef<CancelToken | null>(null);

  useEffect(
    () => () => {
      if (running.current) running.current.cancelled = true;
    },
    [],
  );

  const start = useCallback(
    async (run: ExportRun) => {
      if (running.current) return;
      let folder: OutputFolder | null = null;
      if (run.goal === "print" && run.destination === "folder") {
        try {
          folder = await pickOutputFolder(printFolderName(run.album));
        } catch (error) {
          const failure = toAppError(error, "QMR-404", t("chọn thư mục lưu"));
          console.error(`[${failure.code}]`, failure.message);
          setJob({ kind: "error", error: failure });
          return;
        }
        if (!folder) return;
      }
      // A second click while the picker was open must not start a second export.
      if (running.current) return;
      const cancel: CancelToken = { cancelled: false };
      running.current = cancel;
      if (run.goal === "print") run.onStarted?.();
      const startedAt = clock.now();
      setJob({ kind: "busy", done: 0, total: 1, startedAt });
      appWindow.setExporting(true);
      const onProgress = ({ done, total }: ExportProgress) =>
        setJob((current) => (current.kind === "busy" ? { ...current, done, total } : current));
      try {
        const file =
          run.goal === "print"
            ? await exportForPrint(
                run.album,
                printOptionsOf(run.settings),
                exportDeps,
                onProgress,
                cancel,
                folder ?? undefined,
              )
            : await exportForSocial(
                run.album,
                { mode: run.mode, widthPx: SOCIAL_WIDTH[run.mode] },
                exportDeps,
                onProgress,
                cancel,
                run.watermark,
              );
        setJob({ kind: "done", file, toFolder: folder !== null, elapsedMs: clock.now() - startedAt });
        metrics.track(
          "export_done",
          run.goal === "print"
            ? { goal: "print", format: run.settings.format.kind }
            : { goal: "social", format: "jpg" },
        );
        if (run.goal === "print") run.onDone?.();
        if (folder?.reveal && run.goal === "print" && run.openFolderWhenDone) {
          folder.reveal().catch((error: unknown) => console.error("[QMR-404] mở thư mục sau khi xuất", error));
        }
      } catch (error) {
        if (error instanceof ExportCancelled) {
          setJob(folder ? { kind: "stopped", folder: folder.name } : IDLE);
        } else {
          const context =
            run.goal === "print" ? `${formatLabel(run.settings.format)} ${run.settings.dpi} DPI` : t("ảnh mạng xã hội");
          const failure = exportFailure(error, context);
          console.error(`[${failure.code}]`, failure.message);
          setJob({ kind: "error", error: failure });
        }
      } finally {
        running.current = null;
        appWindow.setExporting(false);
      }
    },
    [exportDeps, pickOutputFolder, appWindow, clock, metrics],
  );

  const cancel = useCallback(() => {
    if (running.current) running.current.cancelled = true;
  }, []);
  const clear = useCallback(() => setJob((current) => (current.kind === "busy" ? current : IDLE)), []);

  return { job, start, cancel, clear };
}
