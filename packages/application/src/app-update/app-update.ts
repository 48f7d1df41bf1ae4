import type { Lang } from "@quilmora/i18n";
import { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import type { PendingWork } from "../pending-work/pending-work";

export type AppUpdateState = "idle" | "checking" | "available" | "downloading" | "ready" | "error";

export interface AppUpdateInfo {
  readonly version: string;
  readonly notesVi: readonly string[];
  readonly notesEn: readonly string[];
  readonly size: number;
}

export interface AppUpdateStatus {
  readonly state: AppUpdateState;
  /** The running version. */
  readonly current: string;
  /** The shell cannot replace itself and only opens the download page. */
  readonly manual: boolean;
  readonly latest: AppUpdateInfo | null;
  readonly progress: { readonly done: number; readonly total: number } | null;
  /** The shell's short reason while the state is "error". */
  readonly error: string | null;
}

/** The shell's self-update; in a browser `supported` is false. Each call fails when the shell cannot be reached. */
export interface AppUpdatePort {
  readonly supported: boolean;
  status(): Promise<AppUpdateStatus>;
  check(): Promise<AppUpdateStatus>;
  start(): Promise<void>;
  apply(): Promise<void>;
}

const DOWNLOAD_POLL_MS = 500;
const IDLE_POLL_MS = 60_000;
const NOTES_SHOWN = 4;

export function updatePollDelay(state: AppUpdateState): number {
  return state === "downloading" ? DOWNLOAD_POLL_MS : IDLE_POLL_MS;
}

export function updateVisible(status: AppUpdateStatus | null): boolean {
  if (!status || status.latest === null) return false;
  return ["available", "downloading", "ready", "error"].includes(status.state);
}

export function updatePercent(progress: AppUpdateStatus["progress"]): number {
  if (!progress || !(progress.total > 0)) return 0;
  return Math.min(100, Math.max(0, Math.floor((progress.done / progress.total) * 100)));
}

export function updateNotes(latest: AppUpdateInfo, lang: Lang): string[] {
  const [own, other] = lang === "en" ? [latest.notesEn, latest.notesVi] : [latest.notesVi, latest.notesEn];
  return (own.length > 0 ? own : other).slice(0, NOTES_SHOWN);
}

/**
 * The page's side of the shell's updates. The wish to restart lives here rather than in a card: the screen where the
 * user asked may be gone when the download is ready, and the card of the next screen must still restart.
 */
export class AppUpdateService {
  readonly #port: AppUpdatePort;
  readonly #pendingWork: PendingWork;
  #restartWished = false;
  #restarting = false;

  constructor(port: AppUpdatePort, pendingWork: PendingWork) {
    this.#port = port;
    this.#pendingWork = pendingWork;
  }

  get supported(): boolean {
    return this.#port.supported;
  }

  /** A restart is under way; only one runs at a time. */
  get restarting(): boolean {
    return this.#restarting;
  }

  /** This status starts the restart by itself: the download the user asked for is ready and nothing restarts yet. */
  restartDue(status: AppUpdateStatus): boolean {
    return status.state === "ready" && !status.manual && this.#restartWished && !this.#restarting;
  }

  status(): Promise<AppUpdateStatus> {
    return this.#port.status();
  }

  check(): Promise<AppUpdateStatus> {
    return this.#port.check();
  }

  /** The user's download: once it is ready the application restarts. A download that cannot start drops the wish. */
  async download(): Promise<void> {
    this.#restartWished = true;
    try {
      await this.#port.start();
    } catch (error) {
      this.#restartWished = false;
      throw toAppError(error, "QMR-220");
    }
  }

  /**
   * Unless `manual`, every open piece of work is saved first; QMR-224 stops the update before the shell is asked. A
   * call while a restart runs does nothing; a failed restart drops the wish, so the next ready status waits for the
   * user again, and work held for the restart (an import) goes on.
   */
  async apply(manual: boolean): Promise<void> {
    if (this.#restarting) return;
    this.#restarting = true;
    try {
      const restart = async () => {
        await this.#port.apply();
        return true;
      };
      if (manual) await restart();
      else await this.#pendingWork.depart("restart", restart);
    } catch (error) {
      this.#restartWished = false;
      this.#restarting = false;
      throw error instanceof AppError ? error : toAppError(error, "QMR-221");
    }
    // With `manual` the shell only opened the download page and the application goes on.
    if (manual) this.#restarting = false;
  }
}
