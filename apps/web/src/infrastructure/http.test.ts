import { describe, expect, it } from "vitest";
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

describe("qs", () => {
  it("keeps values that are neither absent nor empty text, percent-encoded, in order", () => {
    expect(qs({ q: "Lan Minh", empty: "", gone: undefined, none: null, page: 0, flag: true })).toBe(
      "q=Lan%20Minh&page=0&flag=true",
    );
    expect(qs({ "a b": "x&y=z" })).toBe("a b=x%26y%3Dz");
  });
});
