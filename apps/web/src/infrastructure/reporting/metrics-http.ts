import { parseStoredSettings, type MetricsTracker } from "@quilmora/application";
import { cleanMetric, FLUSH_MS, METRICS_MAX_BATCH, type MetricEvent, type MetricHit } from "@quilmora/domain";

/** The setting that switches counting on and off. */
export interface MetricsPreference {
  get(): boolean;
  set(on: boolean): void;
}

export interface MetricsTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface HttpMetricsTrackerOptions {
  readonly address?: string;
  /**
   * "omit" in browsers. Inside the shell the local server's gate refuses requests without the page's own cookie;
   * the shell's proxy passes metrics on without the stored sign-in, so they stay anonymous.
   */
  readonly credentials?: RequestCredentials;
  readonly fetch?: typeof fetch;
  readonly timers?: MetricsTimers;
}

const browserTimers: MetricsTimers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/** Counts usage events in memory and sends them in batches; nothing it does ever fails its callers. */
export class HttpMetricsTracker implements MetricsTracker {
  readonly #preference: MetricsPreference;
  readonly #address: string;
  readonly #credentials: RequestCredentials;
  readonly #fetch: typeof fetch;
  readonly #timers: MetricsTimers;
  #queue: MetricHit[] = [];
  #scheduled: unknown = null;

  constructor(preference: MetricsPreference, options: HttpMetricsTrackerOptions = {}) {
    this.#preference = preference;
    this.#address = options.address ?? "/api/metrics";
    this.#credentials = options.credentials ?? "omit";
    this.#fetch = options.fetch ?? ((input, init) => globalThis.fetch(input, init));
    this.#timers = options.timers ?? browserTimers;
  }

  enabled(): boolean {
    return this.#preference.get();
  }

  setEnabled(on: boolean): void {
    this.#preference.set(on);
    this.settingChanged();
  }

  /** The setting may change from any control (the menu, the settings dialog, another tab): off drops the queue. */
  settingChanged(): void {
    if (this.enabled()) return;
    this.#cancel();
    this.#queue = [];
  }

  track(event: MetricEvent, props?: Readonly<Record<string, string>>): void {
    if (!this.enabled()) return;
    const hit = cleanMetric(props ? { e: event, p: props } : { e: event });
    if (!hit) return;
    this.#queue.push(hit);
    if (this.#queue.length >= METRICS_MAX_BATCH) this.flush();
    else
      this.#scheduled ??= this.#timers.setTimeout(() => {
        this.#scheduled = null;
        this.flush();
      }, FLUSH_MS);
  }

  flush(): void {
    this.#cancel();
    if (this.#queue.length === 0) return;
    if (!this.enabled()) {
      this.#queue = [];
      return;
    }
    const events = this.#queue.splice(0, METRICS_MAX_BATCH);
    try {
      void this.#fetch(this.#address, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ events }),
        // Still delivered when the page is being left.
        keepalive: true,
        credentials: this.#credentials,
      }).catch(() => undefined);
    } catch {
      // Counting never fails its callers; these hits are lost.
    }
  }

  /** Flushes when the page is left; gives the operation that stops listening. */
  listen(target: Pick<Window, "addEventListener" | "removeEventListener">): () => void {
    const onLeave = () => this.flush();
    target.addEventListener("pagehide", onLeave);
    return () => target.removeEventListener("pagehide", onLeave);
  }

  #cancel(): void {
    if (this.#scheduled === null) return;
    this.#timers.clearTimeout(this.#scheduled);
    this.#scheduled = null;
  }
}

/**
 * Another tab of the page writes the same stored settings: its counting switch is taken over here, so switching
 * off there also empties this tab's queue. `storedKey` is the settings record's storage key.
 */
export function followOtherTabsSwitch(
  target: Pick<Window, "addEventListener" | "removeEventListener">,
  storedKey: string,
  preference: MetricsPreference,
): () => void {
  const onStorage = (event: Event) => {
    const { key, newValue } = event as StorageEvent;
    if (key !== storedKey || newValue === null) return;
    let on: unknown;
    try {
      on = parseStoredSettings(JSON.parse(newValue))?.["privacy.metrics"];
    } catch {
      return;
    }
    if (typeof on === "boolean" && on !== preference.get()) preference.set(on);
  };
  target.addEventListener("storage", onStorage);
  return () => target.removeEventListener("storage", onStorage);
}
