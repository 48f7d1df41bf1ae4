/** JSON requests to the maker's web service under "/api/", on the page's own origin with its cookies. */

export type HttpMethod = "GET" | "POST" | "PUT";

export interface HttpResult {
  /** The HTTP status; 0 when no answer came. */
  readonly status: number;
  /** The parsed JSON reply; an empty object when the body is empty or not JSON. Check it before use. */
  readonly data: unknown;
  /** Set when no whole reply came within the call's `timeoutMs`: the service may be hung rather than gone. */
  readonly timedOut?: true;
}

export interface HttpCallOptions {
  /**
   * Gives up when the whole reply has not arrived after this long: the request is aborted and the result is
   * that of no answer, marked `timedOut`. Without it a request waits as long as the transport does.
   */
  readonly timeoutMs?: number;
}

export type HttpJson = (
  method: HttpMethod,
  path: string,
  body?: unknown,
  headers?: Readonly<Record<string, string>>,
  call?: HttpCallOptions,
) => Promise<HttpResult>;

export interface HttpJsonOptions {
  /** The transport; the browser's fetch by default, looked up at each call. */
  readonly fetch?: typeof fetch;
  /** Prefix for paths; empty on the page (its own origin). */
  readonly base?: string;
}

const NETWORK_FAILURE: HttpResult = Object.freeze({
  status: 0,
  data: Object.freeze({ ok: false, reason: "network" }),
});
const TIMED_OUT: HttpResult = Object.freeze({ ...NETWORK_FAILURE, timedOut: true });

/** Never rejects for transport or HTTP failures: no answer at all, or none in time, is status 0. */
export function createHttpJson(options: HttpJsonOptions = {}): HttpJson {
  return async (method, path, body, headers = {}, call = {}) => {
    const send = options.fetch ?? globalThis.fetch;
    const init: RequestInit = { method, credentials: "same-origin" };
    if (method !== "GET") {
      init.headers = { "Content-Type": "application/json", ...headers };
      init.body = JSON.stringify(body ?? {});
    } else {
      init.headers = { ...headers };
    }
    const deadline = call.timeoutMs === undefined ? null : startDeadline(call.timeoutMs);
    if (deadline) init.signal = deadline.signal;
    const within = <T>(work: Promise<T>): Promise<T> => (deadline ? deadline.race(work) : work);
    try {
      let response: Response;
      try {
        response = await within(send(`${options.base ?? ""}${path}`, init));
      } catch {
        return deadline?.signal.aborted ? TIMED_OUT : NETWORK_FAILURE;
      }
      let text: string;
      try {
        text = await within(response.text());
      } catch {
        // A body cut off by the deadline is no answer; one that breaks on its own reads as not JSON.
        return deadline?.signal.aborted ? TIMED_OUT : { status: response.status, data: {} };
      }
      return { status: response.status, data: parseJson(text) };
    } finally {
      deadline?.stop();
    }
  };
}

interface Deadline {
  readonly signal: AbortSignal;
  /** Settles like `work`, or rejects once the deadline passes, even when the transport ignores the signal. */
  race<T>(work: Promise<T>): Promise<T>;
  stop(): void;
}

function startDeadline(ms: number): Deadline {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(new DOMException("no answer in time", "TimeoutError")), ms);
  const passed = new Promise<never>((_resolve, reject) => {
    controller.signal.addEventListener("abort", () => reject(controller.signal.reason), { once: true });
  });
  passed.catch(() => undefined);
  return {
    signal: controller.signal,
    race: (work) => Promise.race([work, passed]),
    stop: () => clearTimeout(timer),
  };
}

function parseJson(text: string): unknown {
  try {
    return text.trim() === "" ? {} : (JSON.parse(text) as unknown);
  } catch {
    return {};
  }
}

export const httpJson: HttpJson = createHttpJson();

/** "a=1&b=x%20y": entries that are neither absent nor empty text, values percent-encoded, keys as given. */
export function qs(values: Readonly<Record<string, string | number | boolean | null | undefined>>): string {
  return Object.entries(values)
    .filter(([, value]) => value !== undefined && value !== null && value !== "")
    .map(([key, value]) => `${key}=${encodeURIComponent(String(value))}`)
    .join("&");
}
