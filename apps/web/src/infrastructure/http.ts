/** JSON requests to the maker's web service under "/api/", on the page's own origin with its cookies. */

export type HttpMethod = "GET" | "POST" | "PUT";

export interface HttpResult {
  /** The HTTP status; 0 when no answer came. */
  readonly status: number;
  /** The parsed JSON reply; an empty object when the body is empty or not JSON. Check it before use. */
  readonly data: unknown;
}

export type HttpJson = (
  method: HttpMethod,
  path: string,
  body?: unknown,
  headers?: Readonly<Record<string, string>>,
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

/** Never rejects for transport or HTTP failures: no answer at all is status 0. */
export function createHttpJson(options: HttpJsonOptions = {}): HttpJson {
  return async (method, path, body, headers = {}) => {
    const send = options.fetch ?? globalThis.fetch;
    const init: RequestInit = { method, credentials: "same-origin" };
    if (method !== "GET") {
      init.headers = { "Content-Type": "application/json", ...headers };
      init.body = JSON.stringify(body ?? {});
    } else {
      init.headers = { ...headers };
    }
    let response: Response;
    try {
      response = await send(`${options.base ?? ""}${path}`, init);
    } catch {
      return NETWORK_FAILURE;
    }
    return { status: response.status, data: await readJson(response) };
  };
}

async function readJson(response: Response): Promise<unknown> {
  try {
    const text = await response.text();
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
