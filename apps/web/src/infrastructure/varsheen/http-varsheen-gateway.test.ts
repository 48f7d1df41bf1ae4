import { describe, expect, it } from "vitest";
import type { HttpJson, HttpResult } from "../http";
import { HttpVarsheenGateway } from "./http-varsheen-gateway";

function gatewayAnswering(result: HttpResult) {
  const calls: unknown[][] = [];
  const http: HttpJson = (...args) => {
    calls.push(args);
    return Promise.resolve(result);
  };
  return { gateway: new HttpVarsheenGateway(http), calls };
}

describe("partner service gateway", () => {
  it.each([
    [
      200,
      { ok: true, enabled: true, connected: 1, createUrl: "https://v.example/new" },
      { enabled: true, connected: false, varsheenEmail: null, createUrl: "https://v.example/new" },
    ],
    [
      200,
      { ok: true, enabled: true, connected: true, varsheenEmail: "a@b.c", createUrl: "ftp://x" },
      { enabled: true, connected: true, varsheenEmail: "a@b.c", createUrl: null },
    ],
    [200, { ok: true, createUrl: 5 }, { enabled: false, connected: false, varsheenEmail: null, createUrl: null }],
    [200, { enabled: true }, null],
    [500, { ok: true }, null],
  ])("status %i %j", async (status, data, expected) => {
    expect(await gatewayAnswering({ status, data }).gateway.status()).toEqual(expected);
  });

  it.each([
    [409, {}, "archived"],
    [403, { reason: "not_connected" }, "not_connected"],
    [403, { reason: "disabled" }, "disabled"],
    [404, { reason: "disabled" }, "not_found"],
    [500, {}, "unavailable"],
    [502, { error: "offline" }, "unavailable"],
    [401, {}, "login_required"],
    [429, {}, "too_many"],
    [0, { ok: false, reason: "network" }, "network"],
    [200, { ok: false }, "unavailable"],
  ])("photos answered %i %j read as %s", async (status, data, reason) => {
    const { gateway, calls } = gatewayAnswering({ status, data });
    expect(await gateway.photos("a/b c", "liked")).toEqual({ ok: false, reason });
    expect(calls[0]).toEqual(["GET", "/api/varsheen/albums/a%2Fb%20c/photos?pick=liked"]);
  });

  it("passes albums and photos through the readers' limits", async () => {
    const photos = await gatewayAnswering({
      status: 200,
      data: {
        ok: true,
        photos: [
          {
            id: "1",
            fileName: "a.jpg",
            liked: true,
            originalUrl: "http://evil.example/a.jpg",
            previewUrl: "http://127.0.0.1:5000/p/1",
          },
          { id: "2" },
        ],
      },
    }).gateway.photos("x", "all");
    expect(photos.ok && photos.photos.map((p) => [p.id, p.originalUrl, p.previewUrl])).toEqual([
      ["1", null, "http://127.0.0.1:5000/p/1"],
    ]);
    const albums = await gatewayAnswering({ status: 200, data: { ok: true, albums: "none" } }).gateway.albums();
    expect(albums).toEqual({ ok: true, albums: [] });
  });

  it("connects only to an address the partner service could send", async () => {
    const good = gatewayAnswering({ status: 200, data: { ok: true, url: "https://v.example/oauth?x=1" } });
    expect(await good.gateway.connect("/album?x=1")).toEqual({ ok: true, url: "https://v.example/oauth?x=1" });
    expect(good.calls[0]).toEqual(["POST", "/api/varsheen/connect", { returnTo: "/album?x=1" }]);
    for (const url of ["javascript:alert(1)", 42]) {
      const bad = gatewayAnswering({ status: 200, data: { ok: true, url } });
      expect(await bad.gateway.connect("/")).toEqual({ ok: false, reason: "unavailable" });
    }
    const refused = gatewayAnswering({ status: 403, data: { reason: "disabled" } });
    expect(await refused.gateway.connect("/")).toEqual({ ok: false, reason: "disabled" });
  });

  it("disconnects when the service answers 200", async () => {
    const { gateway, calls } = gatewayAnswering({ status: 200, data: {} });
    expect(await gateway.disconnect()).toBe(true);
    expect(calls[0]).toEqual(["POST", "/api/varsheen/disconnect", {}]);
    expect(await gatewayAnswering({ status: 401, data: {} }).gateway.disconnect()).toBe(false);
  });
});
