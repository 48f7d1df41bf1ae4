import type { AppWindow, SafeModeControl } from "@quilmora/application";
import type { BusyPhase } from "@quilmora/domain";
import type { CrashWatch } from "./crash-watch";

export interface SafeMode extends SafeModeControl {
  /** Exports running now, counted by the window wrapper. */
  exporting: number;
}

const idle = () => {};

/**
 * `leave` saves all pending work, then runs the turning off and the reload it is given; it fails when something stays
 * unsaved, and then nothing is turned off.
 */
export function createSafeMode(
  watch: CrashWatch | null,
  leave: (go: () => Promise<boolean>) => Promise<boolean>,
  reload: () => void,
): SafeMode {
  const control: SafeMode = {
    on: watch?.start.safeMode ?? false,
    exporting: 0,
    isExporting: () => control.exporting > 0,
    begin: (phase: BusyPhase) => (watch ? watch.guard.begin(phase) : idle),
    turnOff: async () => {
      await leave(async () => {
        watch?.guard.turnOff();
        watch?.guard.markClean();
        reload();
        return true;
      });
    },
  };
  return control;
}

/** Exports become the busy phase "export"; a quit the user confirmed is a clean end, not a crash. */
export function watchAppWindow(window: AppWindow, control: SafeMode, markClean: () => void): AppWindow {
  const running: (() => void)[] = [];
  return {
    setExporting: (on) => {
      if (on) running.push(control.begin("export"));
      else running.pop()?.();
      control.exporting = running.length;
      window.setExporting(on);
    },
    closeAnswered: () => window.closeAnswered(),
    onCloseRequested: (listener) => window.onCloseRequested(listener),
    quit: async () => {
      markClean();
      await window.quit();
    },
    quitWithoutSaving: async () => {
      markClean();
      await window.quitWithoutSaving();
    },
    // A reload ends the run cleanly as the page goes.
    reload: () => window.reload(),
    reloadWithoutSaving: () => window.reloadWithoutSaving(),
    reloadAnswered: () => window.reloadAnswered(),
    reloadAsked: () => window.reloadAsked(),
  };
}

/** Parallel imports are one busy phase, ended when the last call settles. */
export function watchImport<Args extends unknown[], Result>(
  importPhoto: (...args: Args) => Promise<Result>,
  control: SafeModeControl,
): (...args: Args) => Promise<Result> {
  let inFlight = 0;
  let done = idle;
  return async (...args) => {
    if (inFlight++ === 0) done = control.begin("import");
    try {
      return await importPhoto(...args);
    } finally {
      if (--inFlight === 0) done();
    }
  };
}
