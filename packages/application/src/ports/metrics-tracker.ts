import type { MetricEvent } from "@quilmora/domain";

/** Anonymous usage counting; never fails its callers. */
export interface MetricsTracker {
  enabled(): boolean;
  /** Writes the setting; switching off also drops whatever is queued. */
  setEnabled(on: boolean): void;
  /** Counts one event; properties outside the catalogue are dropped. */
  track(event: MetricEvent, props?: Readonly<Record<string, string>>): void;
}
