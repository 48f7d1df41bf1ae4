import { afterEach, describe, expect, it, vi } from "vitest";
import { createHttpJson, qs } from "./http";

/** A fetch that answers once with the given reply and remembers what it was asked. */
function answering(reply: () => Response) {
  const calls: { url: string; init: RequestInit }[] = [];
  const fetch = async (url: RequestInfo | URL, init?: RequestInit) => {
    calls.push({ url: String(url), init: init ?? {} });
    return reply();
  };
  return { calls, http: createHttpJson({ fetch: fetch as typeof globalThis.fetch }) };
}

describe("httpJson", () => {
  it("posts JSON on the page's origin with its cookies; given headers win", async () => {
    const { calls, http } = answering(() => Response.json({ ok: true }));
    expect(
      await http("POST", "/api/x", { a: 1 }, { "Content-Type": "application/json; charset=utf-8", "X-A": "1" }),
    ).toEqual({ status: 200, data: { ok: true } });
    expect(calls[0]).toEqual({
      url: "/api/x",
      init: {
        method: "POST",
        credentials: "same-origin",
        headers: { "Content-Type": "application/json; charset=utf-8", "X-A": "1" },
        body: '{"a":1}',
      },
    });
  });

  it("sends an empty object when a POST has no body, and no body with GET", async () => {
    const { calls, http } = answering(() => Response.json({}));
    await http("PUT", "/api/y");
    await http("GET", "/api/z");
    expect(calls[0]?.init.body).toBe("{}");
    expect(calls[1]?.init.body).toBeUndefined();
    expect(calls[1]?.init.headers).toEqual({});
  });

  it.each([
    ["an empty 204 reply", () => new Response(null, { status: 204 }), { status: 204, data: {} }],
    [
      "a reply that is not JSON",
      () => new Response("<html>Bad Gateway</html>", { status: 502 }),
      { status: 502, data: {} },
    ],
    [
      "a JSON failure reply",
      () => Response.json({ ok: false, reason: "too_many" }, { status: 429 }),
      { status: 429, data: { ok: false, reason: "too_many" } },
    ],
  ])("reads %s", async (_case, reply, expected) => {
    expect(await answering(reply).http("GET", "/api/a")).toEqual(expected);
  });

  it("gives status 0 and the reason network when no answer comes", async () => {
    const http = createHttpJson({ fetch: async () => Promise.reject(new TypeError("fetch failed")) });
    expect(await http("GET", "/api/auth/me")).toEqual({ status: 0, data: { ok: false, reason: "network" } });
  });
});

describe("httpJson with a time limit", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  const TIMED_OUT = { status: 0, data: { ok: false, reason: "network" }, timedOut: true };

  /** A transport that never settles and takes no notice of the abort signal it is handed. */
  function hanging() {
    const signals: AbortSignal[] = [];
    const fetch = (_url: RequestInfo | URL, init?: RequestInit) => {
      if (init?.signal) signals.push(init.signal);
      return new Promise<Response>(() => undefined);
    };
    return { signals, http: createHttpJson({ fetch: fetch as typeof globalThis.fetch }) };
  }

  it("gives up at the limit with no answer, marked as timed out, and aborts the request", async () => {
    vi.useFakeTimers();
    const { signals, http } = hanging();
    let result: unknown = "pending";
    void http("GET", "/api/auth/me", undefined, {}, { timeoutMs: 10_000 }).then((value) => (result = value));
    await vi.advanceTimersByTimeAsync(9_999);
    expect(result).toBe("pending");
    expect(signals[0]?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(result).toEqual(TIMED_OUT);
    expect(signals[0]?.aborted).toBe(true);
  });

  it("counts a reply whose body stops coming as no answer, not as an empty reply", async () => {
    vi.useFakeTimers();
    const stalled = new Response(new ReadableStream({ start: (c) => c.enqueue(new TextEncoder().encode('{"ok"')) }));
    const http = createHttpJson({ fetch: async () => stalled });
    const pending = http("GET", "/api/auth/me", undefined, {}, { timeoutMs: 10_000 });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(await pending).toEqual(TIMED_OUT);
  });

  it("reads an answer in time as usual and leaves no timer behind", async () => {
    vi.useFakeTimers();
    const http = createHttpJson({ fetch: async () => Response.json({ ok: true }, { status: 201 }) });
    expect(await http("POST", "/api/x", {}, {}, { timeoutMs: 10_000 })).toEqual({ status: 201, data: { ok: true } });
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("qs", () => {
  it("keeps values that are neither absent nor empty text, percent-encoded, in order", () => {
    expect(qs({ q: "Lan Minh", empty: "", gone: undefined, none: null, page: 0, flag: true })).toBe(
      "q=Lan%20Minh&page=0&flag=true",
    );
    expect(qs({ "a b": "x&y=z" })).toBe("a b=x%26y%3Dz");
  });
});
