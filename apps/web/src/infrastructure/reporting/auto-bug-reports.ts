import {
  autoSendLedgerSchema,
  sendAutoBugReport,
  type AutoBugDeps,
  type AutoSendLedgerStore,
  type AutoSendResult,
} from "@quilmora/application";
import type { AutoSendEntry } from "@quilmora/domain";
import { LocalKeyValue } from "../storage/key-value";

export const AUTO_SENT_KEY = "quilmora.autoBug.v1";
export const CRASH_REPORT_DELAY_MS = 5000;

/**
 * The sent ledger in local storage, with a copy in memory for this run: when storage is blocked or full the
 * limits per error and per day still hold until the page is reloaded.
 */
export function localAutoSendLedger(kv: LocalKeyValue = new LocalKeyValue()): AutoSendLedgerStore {
  let memory: readonly AutoSendEntry[] = [];
  return {
    load: () => {
      const stored = autoSendLedgerSchema.safeParse(kv.readJson(AUTO_SENT_KEY));
      if (memory.length === 0) return stored.success ? stored.data : null;
      // Another tab may have written since: both count, the daily rule drops what is too old.
      const seen = new Set(memory.map((entry) => `${entry.at}|${entry.sig}`));
      const others = stored.success ? stored.data.filter((entry) => !seen.has(`${entry.at}|${entry.sig}`)) : [];
      return [...others, ...memory].sort((a, b) => a.at - b.at).slice(-100);
    },
    save: (entries) => {
      memory = [...entries];
      try {
        kv.writeJson(AUTO_SENT_KEY, entries);
      } catch {
        // Blocked or full: the copy in memory keeps the limits for this run.
      }
    },
  };
}

/** What the crash watch's start gives, as far as reporting needs it. */
export interface CrashStartFacts {
  readonly safeMode: boolean;
  readonly crashed: readonly { readonly busy: readonly string[] }[];
}

/** The abrupt-end line to report for the previous run, or null. */
export function crashToReport(
  start: CrashStartFacts | null,
  desktop: boolean,
  previousHadErrors: boolean,
): string | null {
  const newest = start?.crashed.at(-1);
  if (start === null || newest === undefined) return null;
  // Closing the desktop window while busy also looks like a crash there: it needs more evidence.
  if (desktop && !previousHadErrors && !start.safeMode) return null;
  return `AbruptEnd: app tắt đột ngột khi ${newest.busy.at(-1) ?? "unknown"}`;
}

export interface AutoBugStart {
  /** The journal's fault registration; faults met before it arrive at once. */
  readonly onFault: (listener: (text: string) => void) => void;
  readonly start: CrashStartFacts | null;
  readonly desktop: boolean;
  /** Called with every attempt's result; for tests. */
  readonly done?: (result: AutoSendResult) => void;
  readonly setTimer?: (run: () => void, ms: number) => void;
}

/** Listens for faults and reports an abrupt end of the previous run once the account is likely known. */
export function startAutoBugReports(deps: AutoBugDeps, wiring: AutoBugStart): void {
  const attempt = (kind: "error" | "crash", error: string) => {
    void sendAutoBugReport(deps, { kind, error }).then((result) => wiring.done?.(result));
  };
  wiring.onFault((text) => attempt("error", text));
  const line = crashToReport(wiring.start, wiring.desktop, deps.journal.previousSession().length > 0);
  if (line === null) return;
  const setTimer = wiring.setTimer ?? ((run, ms) => void setTimeout(run, ms));
  setTimer(() => attempt("crash", line), CRASH_REPORT_DELAY_MS);
}
