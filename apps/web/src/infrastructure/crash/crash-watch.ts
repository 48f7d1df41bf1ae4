import { CrashGuard, type CrashStart, type RunStateStore } from "@quilmora/application";
import { HEARTBEAT_MS, RUN_STATE_KEY, STARTUP_BUSY_MS } from "@quilmora/domain";
import { LocalKeyValue } from "../storage/key-value";
import { systemClock } from "../system";

export const RUN_LOCK_PREFIX = "quilmora-run:";
const LOCK_QUERY_MS = 500;

export interface CrashWatch {
  readonly guard: CrashGuard;
  readonly start: CrashStart;
}

export function localRunStore(kv: LocalKeyValue = new LocalKeyValue()): RunStateStore {
  return {
    load: () => kv.readJson(RUN_STATE_KEY),
    save: (state) => {
      try {
        kv.writeJson(RUN_STATE_KEY, state);
      } catch {
        // Without storage no crash loop is detected.
      }
    },
  };
}

export function newRunId(now: number = Date.now()): string {
  const tail = Array.from(crypto.getRandomValues(new Uint8Array(6)), (byte) => (byte % 36).toString(36)).join("");
  return `${now.toString(36)}-${tail}`;
}

/** The runs of live pages, from the locks they hold; null when that cannot be known in time. */
export async function liveRunIds(locks: LockManager | null | undefined): Promise<Set<string> | null> {
  if (!locks) return null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<null>((resolve) => {
    timer = setTimeout(() => resolve(null), LOCK_QUERY_MS);
  });
  try {
    const snapshot = await Promise.race([locks.query(), late]);
    if (snapshot === null) return null;
    const ids = (snapshot.held ?? [])
      .map((lock) => lock.name ?? "")
      .filter((name) => name.startsWith(RUN_LOCK_PREFIX))
      .map((name) => name.slice(RUN_LOCK_PREFIX.length));
    return new Set(ids);
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

let started: Promise<CrashWatch | null> | null = null;
let current: CrashWatch | null = null;

/**
 * Starts the watch once per page. Without a reliable answer on which other pages live there is no watch at all:
 * wrongly turning safe mode on is worse than never turning it on.
 */
export function startCrashWatch(): Promise<CrashWatch | null> {
  started ??= begin();
  return started;
}

export function crashWatch(): CrashWatch | null {
  return current;
}

async function begin(): Promise<CrashWatch | null> {
  if (typeof window === "undefined" || typeof document === "undefined") return null;
  const id = newRunId();
  const locks = (globalThis.navigator as Navigator | undefined)?.locks;
  const live = await liveRunIds(locks);
  if (live === null || !locks) return null;
  // Held until the page dies, however it dies: the browser then releases it.
  locks.request(`${RUN_LOCK_PREFIX}${id}`, { mode: "exclusive" }, () => new Promise<never>(() => {})).catch(() => {});

  const guard = new CrashGuard(localRunStore(), id, systemClock);
  const start = guard.start(live);
  const startup = guard.begin("startup");
  setTimeout(startup, STARTUP_BUSY_MS);
  setInterval(() => guard.heartbeat(), HEARTBEAT_MS);
  document.addEventListener("visibilitychange", () => guard.heartbeat());
  window.addEventListener("pagehide", () => guard.markClean());
  window.addEventListener("pageshow", (event) => {
    if (event.persisted) guard.resume();
  });
  current = { guard, start };
  return current;
}
