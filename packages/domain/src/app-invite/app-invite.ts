// When the web version may invite the user to install the desktop application, and where the invitation leads.
// Remembering the state and drawing the card belong to the application and the page.

import { SITE_ORIGIN } from "../site";

export type InviteTarget = "windows" | "mac";

const DAY = 86_400_000;

export const INVITE_RULES = Object.freeze({
  /** Never on the first visit: only when the user comes back a day later. */
  minAgeMs: DAY,
  /** Between two showings, even when the user did nothing with the card. */
  intervalMs: 7 * DAY,
  /** After the download was taken: the user may have installed it and still use the web version elsewhere. */
  takenMs: 60 * DAY,
  maxDismissals: 3,
  /** An export that took this long is the moment to say that the installed version exports faster. */
  slowExportMs: 60_000,
});

export interface InviteState {
  /** First visit of a page that may invite, ms. */
  readonly firstSeenAt: number | null;
  /** Last time the card showed or was dismissed. */
  readonly lastShownAt: number | null;
  readonly dismissals: number;
  /** Last time the download button was pressed. */
  readonly takenAt: number | null;
}

export const EMPTY_INVITE_STATE: InviteState = Object.freeze({
  firstSeenAt: null,
  lastShownAt: null,
  dismissals: 0,
  takenAt: null,
});

/** Phones and tablets have no desktop application; recent iPads call themselves Macintosh but report touch points. */
export function inviteTarget(userAgent: string, maxTouchPoints: number): InviteTarget | null {
  if (/Android|iPhone|iPad|iPod/.test(userAgent)) return null;
  if (userAgent.includes("Windows NT")) return "windows";
  if (userAgent.includes("Macintosh")) return maxTouchPoints > 1 ? null : "mac";
  return null;
}

export function downloadPageUrl(lang: string): string {
  return `${SITE_ORIGIN}${lang === "en" ? "/en/tai-xuong/" : "/tai-xuong/"}`;
}

const timeOf = (value: unknown): number | null =>
  typeof value === "number" && Number.isFinite(value) && value > 0 ? value : null;

function countOf(value: unknown): number {
  const number = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
  return typeof number === "number" && Number.isInteger(number) && number > 0 ? number : 0;
}

/** Stored state as read back from storage: anything that does not fit reads as never happened. */
export function parseInviteState(raw: unknown): InviteState {
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return EMPTY_INVITE_STATE;
  const record = raw as Record<string, unknown>;
  return {
    firstSeenAt: timeOf(record.firstSeenAt),
    lastShownAt: timeOf(record.lastShownAt),
    dismissals: countOf(record.dismissals),
    takenAt: timeOf(record.takenAt),
  };
}

export function inviteDue(state: InviteState, now: number): boolean {
  if (state.dismissals >= INVITE_RULES.maxDismissals) return false;
  if (state.firstSeenAt === null || now - state.firstSeenAt < INVITE_RULES.minAgeMs) return false;
  if (state.lastShownAt !== null && now - state.lastShownAt < INVITE_RULES.intervalMs) return false;
  if (state.takenAt !== null && now - state.takenAt < INVITE_RULES.takenMs) return false;
  return true;
}

/** Only the first visit on this machine is recorded; later visits return the very same state. */
export function inviteVisited(state: InviteState, now: number): InviteState {
  return state.firstSeenAt === null ? { ...state, firstSeenAt: now } : state;
}

export function inviteShown(state: InviteState, now: number): InviteState {
  return { ...state, lastShownAt: now };
}

export function inviteDismissed(state: InviteState, now: number): InviteState {
  return { ...state, lastShownAt: now, dismissals: state.dismissals + 1 };
}

export function inviteTaken(state: InviteState, now: number): InviteState {
  return { ...state, takenAt: now };
}

export function isSlowExport(elapsedMs: number): boolean {
  return elapsedMs >= INVITE_RULES.slowExportMs;
}
