import type { KeyValueStorage } from "../../storage/key-value";
import { createDesktopCall, type DesktopCall } from "../desktop-call";

/** One request as the stubbed shell saw it. */
export interface SeenRequest {
  readonly method: string;
  /** The route without the "/__desktop/" prefix, such as "photos/put". */
  readonly route: string;
  /** Query values in the order sent. */
  readonly query: [string, string][];
  /** The body's length in bytes; 0 when none was sent. */
  readonly size: number;
  /** The body's first byte; null when it was empty. */
  readonly first: number | null;
  /** The body as JSON when it was sent as JSON; undefined otherwise. */
  readonly json: unknown;
  readonly credentials: RequestCredentials | undefined;
}

export interface StubReply {
  readonly status?: number;
  /** Sent as the JSON body. */
  readonly json?: unknown;
  /** Sent as the raw body when `json` is not given. */
  readonly body?: BodyInit;
  readonly headers?: Record<string, string>;
}

export type StubRoute = StubReply | ((request: SeenRequest) => StubReply | Promise<StubReply>);

/** What a refused connection looks like to the page. */
export const OFFLINE: StubRoute = () => {
  throw new TypeError("fetch failed");
};

async function bodyBytes(body: BodyInit | null | undefined): Promise<Uint8Array> {
  if (body === undefined || body === null) return new Uint8Array(0);
  if (typeof body === "string") return new TextEncoder().encode(body);
  if (body instanceof Blob) return new Uint8Array(await body.arrayBuffer());
  if (body instanceof ArrayBuffer) return new Uint8Array(body);
  if (ArrayBuffer.isView(body)) return new Uint8Array(body.buffer, body.byteOffset, body.byteLength);
  throw new Error("unexpected body in a stubbed shell call");
}

/**
 * A stand-in for the shell's "/__desktop/" routes over a stubbed fetch: each route answers from the table (an
 * unknown route answers 404 {"error": "not_found"}) and every request is recorded in order.
 */
export function stubShell(routes: Record<string, StubRoute>) {
  const seen: SeenRequest[] = [];
  const fetch = (async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = new URL(String(input), "http://127.0.0.1:47861");
    const bytes = await bodyBytes(init.body);
    const isJson = new Headers(init.headers).get("Content-Type") === "application/json";
    const request: SeenRequest = {
      method: init.method ?? "GET",
      route: url.pathname.replace(/^\/__desktop\//, ""),
      query: [...url.searchParams.entries()],
      size: bytes.byteLength,
      first: bytes[0] ?? null,
      json: isJson ? (JSON.parse(new TextDecoder().decode(bytes)) as unknown) : undefined,
      credentials: init.credentials,
    };
    seen.push(request);
    const route = routes[request.route] ?? { status: 404, json: { error: "not_found" } };
    const reply = typeof route === "function" ? await route(request) : route;
    const headers = new Headers(reply.headers);
    let body = reply.body ?? null;
    if (reply.json !== undefined) {
      body = JSON.stringify(reply.json);
      headers.set("Content-Type", "application/json");
    }
    return new Response(body, { status: reply.status ?? 200, headers });
  }) as typeof globalThis.fetch;
  const call: DesktopCall = createDesktopCall(() => fetch);
  return {
    call,
    fetch,
    seen,
    /** The routes called, in order. */
    routes: () => seen.map((request) => request.route),
  };
}

/** Local storage in memory; `refuse` makes every access throw, as blocked storage does. */
export function memoryStorage(entries: Record<string, string> = {}): KeyValueStorage & { refuse: boolean } {
  const items = new Map(Object.entries(entries));
  const storage = {
    refuse: false,
    getItem(key: string) {
      if (storage.refuse) throw new DOMException("denied", "SecurityError");
      return items.get(key) ?? null;
    },
    setItem(key: string, value: string) {
      if (storage.refuse) throw new DOMException("denied", "SecurityError");
      items.set(key, value);
    },
    removeItem(key: string) {
      if (storage.refuse) throw new DOMException("denied", "SecurityError");
      items.delete(key);
    },
  };
  return storage;
}
