import { AppError, toAppError, updatePollDelay, type AppUpdateStatus } from "@quilmora/application";
import { useCallback, useEffect, useRef, useState } from "react";
import { useServices } from "../app-context";

export interface AppUpdateView {
  readonly supported: boolean;
  /** The shell's last status; null before the first one. */
  readonly status: AppUpdateStatus | null;
  readonly error: AppError | null;
  /** A restart is under way: work is being saved, then the shell starts the new version. */
  readonly applying: boolean;
  /** Downloads, then restarts by itself once the download is ready; in manual mode opens the download page. */
  updateNow(): Promise<void>;
  /** After an error: downloads the offered version again (the shell resumes), or checks again. */
  retry(): Promise<void>;
}

/** A refused restart: unsaved work stays QMR-224, anything else reads as QMR-221. */
function restartError(error: unknown): AppError {
  if (error instanceof AppError && (error.code === "QMR-224" || error.code === "QMR-221")) return error;
  const detail = error instanceof Error ? error.message : String(error);
  return new AppError("QMR-221", detail, { cause: error });
}

/** The shell's update status, polled, and the two things the user can ask of it. Inert outside the shell. */
export function useAppUpdate(): AppUpdateView {
  const { appUpdate } = useServices();
  const supported = appUpdate.supported;
  const [status, setStatus] = useState<AppUpdateStatus | null>(null);
  const [error, setError] = useState<AppError | null>(null);
  const [applying, setApplying] = useState(false);
  const [round, setRound] = useState(0);
  const lastState = useRef<AppUpdateStatus["state"] | null>(null);

  const refresh = useCallback(() => setRound((n) => n + 1), []);

  const restart = useCallback(
    async (manual: boolean) => {
      if (appUpdate.restarting) return;
      setApplying(true);
      setError(null);
      try {
        await appUpdate.apply(manual);
        // In manual mode the shell only opened the download page and the application goes on.
        if (manual) setApplying(false);
      } catch (failure) {
        setApplying(false);
        setError(restartError(failure));
      }
    },
    [appUpdate],
  );

  useEffect(() => {
    if (!supported) return;
    let alive = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = async () => {
      try {
        const next = await appUpdate.status();
        if (!alive) return;
        lastState.current = next.state;
        setStatus(next);
        // The wish is the service's, so a download asked for on another screen restarts from this one too.
        if (appUpdate.restartDue(next)) void restart(false);
      } catch {
        // The shell may not be ready yet: the last status stands until the next poll.
      }
      if (alive) timer = setTimeout(() => void poll(), updatePollDelay(lastState.current ?? "idle"));
    };
    void poll();
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [supported, appUpdate, round, restart]);

  const download = useCallback(async () => {
    try {
      await appUpdate.download();
    } catch (failure) {
      setError(toAppError(failure, "QMR-220"));
    }
  }, [appUpdate]);

  const updateNow = useCallback(async () => {
    if (!status) return;
    setError(null);
    if (status.manual) return restart(true);
    if (status.state === "ready") return restart(false);
    await download();
    refresh();
  }, [status, restart, download, refresh]);

  const retry = useCallback(async () => {
    setError(null);
    if (status?.latest) {
      await download();
    } else {
      try {
        await appUpdate.check();
      } catch (failure) {
        setError(toAppError(failure, "QMR-220"));
      }
    }
    refresh();
  }, [status, appUpdate, download, refresh]);

  return { supported, status, error, applying, updateNow, retry };
}
