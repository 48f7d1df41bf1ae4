// Where an export spends its time, for tuning: on only while local storage "qmr.debugExport" is "1". The totals
// are mirrored into `qmrExportTiming` for the desktop build's automated tests; nothing is ever sent anywhere.
export const DEBUG_EXPORT_KEY = "qmr.debugExport";

const totals = new Map<string, number>();

interface TimingScope {
  localStorage?: Pick<Storage, "getItem">;
  qmrExportTiming?: Record<string, number>;
  console?: Pick<Console, "table" | "info">;
}

const scope = () => globalThis as TimingScope;

function active(): boolean {
  try {
    return scope().localStorage?.getItem(DEBUG_EXPORT_KEY) === "1";
  } catch {
    return false;
  }
}

function mirror(): void {
  scope().qmrExportTiming = Object.fromEntries([...totals].map(([step, ms]) => [step, Math.round(ms)]));
}

export function addTiming(step: string, ms: number): void {
  if (!active()) return;
  totals.set(step, (totals.get(step) ?? 0) + ms);
  mirror();
}

/** Runs the work, adding its wall time to the step's total while the probe is on. */
export async function timed<T>(step: string, work: () => T | Promise<T>): Promise<T> {
  if (!active()) return work();
  const start = performance.now();
  try {
    return await work();
  } finally {
    addTiming(step, performance.now() - start);
  }
}

/** Prints the totals and the label, then starts afresh. */
export function reportTiming(label: string): void {
  if (!active()) return;
  const console = scope().console;
  console?.table(Object.fromEntries([...totals].map(([step, ms]) => [step, Math.round(ms)])));
  console?.info(`[QMR] ${label}`);
  totals.clear();
  mirror();
}
