/** The only events the page counts, in catalogue order. */
export const METRIC_EVENTS = [
  "album_created",
  "photos_added",
  "auto_layout",
  "layout_replaced",
  "editor_opened",
  "export_done",
  "error_shown",
] as const;
export type MetricEvent = (typeof METRIC_EVENTS)[number];

export const COUNT_BUCKETS = ["1-20", "21-100", "101-300", "301-1000", "1000+"] as const;
export type CountBucket = (typeof COUNT_BUCKETS)[number];

/** The steps in which drop-off from a new album to an export is read. */
export const FUNNEL: readonly MetricEvent[] = Object.freeze([
  "album_created",
  "photos_added",
  "auto_layout",
  "editor_opened",
  "export_done",
]);

export const METRICS_MAX_BATCH = 50;
export const FLUSH_MS = 30_000;

export interface MetricHit {
  readonly e: MetricEvent;
  readonly p?: Readonly<Record<string, string>>;
}

export interface MetricRow {
  readonly event: MetricEvent;
  readonly prop: string;
  readonly value: string;
}

const METRIC_ID = /^[A-Za-z0-9][A-Za-z0-9_.:-]{0,63}$/;
const METRIC_ERROR_CODE = /^(?:QMR|PF)-[0-9]{3}$/;

type ValueRule = (value: string) => boolean;
const oneOf =
  (values: readonly string[]): ValueRule =>
  (value) =>
    values.includes(value);
const isId: ValueRule = (value) => METRIC_ID.test(value);
const isBucket = oneOf(COUNT_BUCKETS);

/** Allowed properties per event; the page sends nothing beyond these. */
const METRIC_PROPS: Readonly<Record<MetricEvent, Readonly<Record<string, ValueRule>>>> = {
  album_created: { source: oneOf(["blank", "sample", "varsheen"]) },
  photos_added: { bucket: isBucket },
  auto_layout: { style: isId, pages: isBucket },
  layout_replaced: { from: isId },
  editor_opened: {},
  export_done: {
    goal: oneOf(["print", "social", "review", "printer", "cover", "varsheen"]),
    format: oneOf(["pdf", "jpg", "tiff", "zip", "html", "none"]),
  },
  error_shown: { code: (value) => METRIC_ERROR_CODE.test(value) },
};

const hasOwn = (value: object, key: string): boolean => Object.hasOwn(value, key);

function isMetricEvent(value: unknown): value is MetricEvent {
  return typeof value === "string" && (METRIC_EVENTS as readonly string[]).includes(value);
}

export function countBucket(n: number): CountBucket {
  if (n <= 20) return "1-20";
  if (n <= 100) return "21-100";
  if (n <= 300) return "101-300";
  if (n <= 1000) return "301-1000";
  return "1000+";
}

/**
 * A hit of the catalogue, or null. Only own properties are read, so neither an event named after an object's
 * built-ins ("toString") nor an inherited property gets through; properties outside the catalogue and bad values
 * are dropped while the event stays.
 */
export function cleanMetric(value: unknown): MetricHit | null {
  if (typeof value !== "object" || value === null || !hasOwn(value, "e")) return null;
  const record = value as { readonly e: unknown; readonly p?: unknown };
  if (!isMetricEvent(record.e)) return null;
  const event = record.e;
  const rules = METRIC_PROPS[event];
  const raw = hasOwn(value, "p") ? record.p : undefined;
  const props: Record<string, string> = {};
  let accepted = 0;
  if (typeof raw === "object" && raw !== null && !Array.isArray(raw)) {
    // Catalogue order, so the counted rows come out the same whatever order the sender used.
    for (const [name, rule] of Object.entries(rules)) {
      if (!hasOwn(raw, name)) continue;
      const propValue = (raw as Record<string, unknown>)[name];
      if (typeof propValue !== "string" || !rule(propValue)) continue;
      props[name] = propValue;
      accepted += 1;
    }
  }
  return accepted > 0 ? { e: event, p: props } : { e: event };
}

/** The UTC day of a time in milliseconds, "YYYY-MM-DD". */
export function metricDay(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

/** One row for the event itself (empty property and value), then one per property. */
export function metricRows(hit: MetricHit): MetricRow[] {
  const rows: MetricRow[] = [{ event: hit.e, prop: "", value: "" }];
  for (const [prop, value] of Object.entries(hit.p ?? {})) rows.push({ event: hit.e, prop, value });
  return rows;
}
