/** Automatic reports: each error once a day, at most this many a day in all. */
export const AUTO_BUG_MAX_PER_DAY = 5;
export const AUTO_BUG_DAY_MS = 86_400_000;
export const AUTO_BUG_ERROR_MAX = 600;
export const AUTO_BUG_LOG_LINES = 20;
export const AUTO_BUG_LOG_MAX = 8000;
export const AUTO_LEDGER_MAX = 100;
export const AUTO_SIGNATURE_MAX = 300;

export interface AutoSendEntry {
  readonly sig: string;
  /** When the decision was taken, ms since 1970. */
  readonly at: number;
}

export type AutoSendDecision =
  | { readonly send: true; readonly ledger: readonly AutoSendEntry[] }
  | { readonly send: false; readonly reason: "duplicate" | "daily_cap"; readonly ledger: readonly AutoSendEntry[] };

/**
 * The daily rule. Entries dated in the future are dropped as well as old ones, so a clock set back cannot
 * block sending for ever. The returned ledger is the one to store, whatever the decision.
 */
export function decideAutoSend(entries: readonly AutoSendEntry[], sig: string, now: number): AutoSendDecision {
  const kept = entries.filter((entry) => entry.at > now - AUTO_BUG_DAY_MS && entry.at <= now);
  if (kept.some((entry) => entry.sig === sig)) return { send: false, reason: "duplicate", ledger: kept };
  if (kept.length >= AUTO_BUG_MAX_PER_DAY) return { send: false, reason: "daily_cap", ledger: kept };
  return { send: true, ledger: [...kept, { sig: sig.slice(0, AUTO_SIGNATURE_MAX), at: now }].slice(-AUTO_LEDGER_MAX) };
}
