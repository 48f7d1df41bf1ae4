import { metricDay, metricRows, type MetricHit } from "@quilmora/domain";
import type { Db } from "../db";

export interface MetricCountRow {
  event: string;
  prop: string;
  value: string;
  n: number;
}

/** Counts per UTC day; single events are never stored. */
export class MetricStore {
  readonly #db: Db;
  readonly #add;
  readonly #day;

  constructor(db: Db) {
    this.#db = db;
    this.#add = db.prepare(
      `INSERT INTO metric_counts (day, event, prop, value, n) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT (day, event, prop, value) DO UPDATE SET n = n + excluded.n`,
    );
    this.#day = db.prepare("SELECT event, prop, value, n FROM metric_counts WHERE day = ? ORDER BY event, prop, value");
  }

  /** Adds the hits' rows to the day's counts in one transaction. */
  count(hits: readonly MetricHit[], now: number): void {
    // A batch repeats the same few rows; adding them up first keeps the writes to one per distinct row.
    const sums = new Map<string, { row: [string, string, string]; n: number }>();
    for (const hit of hits) {
      for (const { event, prop, value } of metricRows(hit)) {
        const key = JSON.stringify([event, prop, value]);
        const sum = sums.get(key);
        if (sum === undefined) sums.set(key, { row: [event, prop, value], n: 1 });
        else sum.n += 1;
      }
    }
    if (sums.size === 0) return;
    const day = metricDay(now);
    this.#db.transaction(() => {
      for (const { row, n } of sums.values()) this.#add.run(day, ...row, n);
    })();
  }

  rows(day: string): MetricCountRow[] {
    return this.#day.all(day) as MetricCountRow[];
  }
}
