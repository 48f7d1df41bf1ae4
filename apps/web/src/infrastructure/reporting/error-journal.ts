import type { ErrorJournal } from "@quilmora/application";
import { BUG_LOG_LINE_MAX, BUG_LOG_LINES_MAX, formatErrorLine, redactText } from "@quilmora/domain";

export type JournalLevel = "error" | "warn" | "uncaught" | "promise";

export const JOURNAL_KEEP_LINES = 15;
export const JOURNAL_PREVIOUS_MAX_AGE_MS = 30 * 60 * 1000;
export const JOURNAL_STORAGE_KEY = "quilmora.errlog.v1";
const CODES_MAX = 20;
const WARNING_SAVE_GAP_MS = 1000;
const EARLY_FAULTS_MAX = 5;
const PREVIOUS_START = "--- phiên trước ---";
const PREVIOUS_END = "--- phiên này ---";

const TAGS: Readonly<Record<JournalLevel, string>> = { error: "E", warn: "W", uncaught: "U", promise: "P" };
/** Harmless browser noise and cancelled exports. */
const IGNORED = ["ResizeObserver loop", "AbortError", "ExportCancelled"];

interface EventSource {
  addEventListener(type: string, listener: (event: Event) => void): void;
}
interface JournalConsole {
  error: (...args: unknown[]) => void;
  warn: (...args: unknown[]) => void;
}
interface JournalStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export interface JournalEnv {
  readonly target?: EventSource;
  readonly console?: JournalConsole;
  readonly storage?: JournalStorage;
  readonly now?: () => number;
}

/** Any value as a short text; never throws. */
export function formatValue(value: unknown): string {
  if (typeof value === "string") return value;
  if (value instanceof Error) return formatErrorLine(value.name, value.message, value.stack ?? "");
  if (value === undefined || value === null || typeof value === "number" || typeof value === "boolean") {
    return String(value);
  }
  if (typeof value === "function") return "[hàm]";
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

function cut(line: string): string {
  return line.length > BUG_LOG_LINE_MAX ? `${line.slice(0, BUG_LOG_LINE_MAX - 1)}…` : line;
}

/** The page's journal of this run's failures; it never fails its callers. */
export class BrowserErrorJournal implements ErrorJournal {
  readonly #env: JournalEnv;
  readonly #now: () => number;
  readonly #ring: string[] = [];
  readonly #codes: string[] = [];
  readonly #previous: string[];
  readonly #earlyFaults: string[] = [];
  #hadError = false;
  #lastKey = "";
  #lastSave = 0;
  #dirty = false;
  #installed = false;
  #faultListener: ((text: string) => void) | null = null;

  constructor(env: JournalEnv = {}) {
    this.#env = env;
    this.#now = env.now ?? (() => Date.now());
    this.#previous = this.#loadPrevious();
  }

  lines(): string[] {
    return [...this.#ring];
  }

  previousSession(): string[] {
    return [...this.#previous];
  }

  codes(): string[] {
    return [...this.#codes];
  }

  push(level: JournalLevel, text: string): void {
    if (IGNORED.some((noise) => text.includes(noise))) return;
    const body = redactText(text.replace(/\s+/g, " ").trim());
    if (body === "") return;
    const key = `${level}|${body}`;
    if (key === this.#lastKey) return;
    this.#lastKey = key;

    const time = new Date(this.#now()).toISOString().slice(11, 19);
    this.#ring.push(cut(`${time} ${TAGS[level]} ${body}`));
    if (this.#ring.length > BUG_LOG_LINES_MAX) this.#ring.shift();
    for (const code of body.match(/QMR-\d{3}/g) ?? []) {
      if (this.#codes.length < CODES_MAX && !this.#codes.includes(code)) this.#codes.push(code);
    }
    if (level !== "warn") this.#hadError = true;
    if (level === "uncaught" || level === "promise" || body.startsWith("[QMR-901]")) this.#fault(body);

    this.#dirty = true;
    // Errors are stored at once because the page may die right after them; warnings come in bursts.
    if (level !== "warn" || this.#now() - this.#lastSave >= WARNING_SAVE_GAP_MS) this.flush();
  }

  flush(): void {
    if (!this.#dirty) return;
    this.#dirty = false;
    this.#lastSave = this.#now();
    const record = { t: this.#lastSave, lines: this.#ring.slice(-JOURNAL_KEEP_LINES), hadError: this.#hadError };
    try {
      this.#env.storage?.setItem(JOURNAL_STORAGE_KEY, JSON.stringify(record));
    } catch {
      // A blocked or full storage only costs the next run's view of this one.
    }
  }

  onFault(listener: (text: string) => void): void {
    this.#faultListener = listener;
    for (const text of this.#earlyFaults.splice(0)) listener(text);
  }

  install(): void {
    if (this.#installed) return;
    this.#installed = true;
    const { target, console: sink } = this.#env;
    target?.addEventListener("error", (event) => this.#safely(() => this.push("uncaught", uncaughtText(event))));
    target?.addEventListener("unhandledrejection", (event) =>
      this.#safely(() => this.push("promise", formatValue((event as PromiseRejectionEvent).reason))),
    );
    target?.addEventListener("pagehide", () => this.#safely(() => this.flush()));
    if (sink) {
      this.#wrap(sink, "error");
      this.#wrap(sink, "warn");
    }
  }

  #wrap(sink: JournalConsole, level: "error" | "warn"): void {
    const original = sink[level];
    sink[level] = (...args: unknown[]) => {
      this.#safely(() => this.push(level, args.map(formatValue).join(" ")));
      original.apply(sink, args);
    };
  }

  #safely(work: () => void): void {
    try {
      work();
    } catch {
      // The journal must never break the console or the page.
    }
  }

  #fault(body: string): void {
    if (this.#faultListener) this.#faultListener(body);
    else if (this.#earlyFaults.length < EARLY_FAULTS_MAX) this.#earlyFaults.push(body);
  }

  #loadPrevious(): string[] {
    let record: unknown;
    try {
      const text = this.#env.storage?.getItem(JOURNAL_STORAGE_KEY);
      record = text ? JSON.parse(text) : null;
    } catch {
      return [];
    }
    if (typeof record !== "object" || record === null) return [];
    const { t, lines, hadError } = record as { t?: unknown; lines?: unknown; hadError?: unknown };
    if (hadError !== true || typeof t !== "number" || !Array.isArray(lines)) return [];
    if (this.#now() - t > JOURNAL_PREVIOUS_MAX_AGE_MS) return [];
    const kept = lines
      .filter((line): line is string => typeof line === "string")
      .slice(-JOURNAL_KEEP_LINES)
      .map((line) => redactText(line).slice(0, BUG_LOG_LINE_MAX));
    return kept.length === 0 ? [] : [PREVIOUS_START, ...kept, PREVIOUS_END];
  }
}

function uncaughtText(event: Event): string {
  const { error, message, filename, lineno } = event as ErrorEvent;
  if (error !== undefined && error !== null) return formatValue(error);
  const head = message ? formatValue(message) : "lỗi không rõ";
  if (!filename) return head;
  return `${head} @ ${filename.slice(filename.lastIndexOf("/") + 1)}:${lineno || 0}`;
}

let pageJournal: BrowserErrorJournal | null = null;

function pageStorage(): JournalStorage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** The one journal of the page, installed on the first call. */
export function installErrorJournal(): BrowserErrorJournal {
  if (pageJournal) return pageJournal;
  const target = typeof window === "undefined" ? undefined : window;
  const storage = pageStorage();
  pageJournal = new BrowserErrorJournal({
    ...(target ? { target } : {}),
    console: globalThis.console,
    ...(storage ? { storage } : {}),
  });
  pageJournal.install();
  return pageJournal;
}
