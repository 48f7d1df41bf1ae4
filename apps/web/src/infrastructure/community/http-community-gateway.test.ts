import type { ShareRequest } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import type { HttpJson, HttpResult } from "../http";
import { HttpCommunityGateway } from "./http-community-gateway";

function gatewayAnswering(result: HttpResult) {
  const calls: unknown[][] = [];
  const http: HttpJson = (...args) => {
    calls.push(args);
    return Promise.resolve(result);
  };
  return { gateway: new HttpCommunityGateway(http), calls };
}

const REQUEST = {
  layout: { id: "l1" },
  meta: { name: "Mẫu", group: "Cưới", author: "", anonymous: true, aspect: 1 },
  clientRef: "mine-1",
  preview: "UklG",
  ownWork: true,
} as unknown as ShareRequest;

describe("community gateway", () => {
  it("asks for the list with only the filters given, encoded, and fails on any other status", async () => {
    const { gateway, calls } = gatewayAnswering({ status: 200, data: { items: [] } });
    expect(await gateway.list({ group: "Gia đình", photos: 3, sort: "new", cursor: "" })).toEqual({ items: [] });
    expect(calls[0]).toEqual(["GET", "/api/community/layouts?group=Gia%20%C4%91%C3%ACnh&photos=3&sort=new"]);
    await expect(gatewayAnswering({ status: 503, data: {} }).gateway.list({})).rejects.toThrow("HTTP 503");
    await expect(gatewayAnswering({ status: 0, data: {} }).gateway.get("a/b")).rejects.toThrow("HTTP 0");
  });

  it.each([
    ["accepted", 200, { ok: true, id: "c1" }, { ok: true, id: "c1" }],
    ["signed out", 401, {}, { ok: false, reason: "login_required" }],
    ["over the body limit", 413, {}, { ok: false, reason: "too_large" }],
    [
      "a duplicate",
      409,
      {
        ok: false,
        reason: "duplicate",
        code: "QMR-708",
        similarTo: { id: "x", name: "Ô", source: "builtin", similarity: 0.97 },
      },
      {
        ok: false,
        reason: "duplicate",
        code: "QMR-708",
        similarTo: { id: "x", name: "Ô", source: "builtin", similarity: 0.97 },
      },
    ],
    [
      "too fast",
      429,
      { ok: false, reason: "too_many", retryAfterSec: 40 },
      { ok: false, reason: "too_many", retryAfterSec: 40 },
    ],
    ["a proxy's error page", 502, { error: "offline" }, { ok: false, reason: "network" }],
    ["no answer", 0, { ok: false, reason: "network" }, { ok: false, reason: "network" }],
  ])("reads a share answered as %s", async (_case, status, data, expected) => {
    const { gateway, calls } = gatewayAnswering({ status, data });
    expect(await gateway.share(REQUEST)).toEqual(expected);
    expect(calls[0]).toEqual(["POST", "/api/community/layouts", { ...REQUEST, ownWork: true }]);
  });

  it.each([
    ["a report input", { category: "copyright", note: "chép" }, { category: "copyright", note: "chép" }],
    ["a report without a note", { category: "duplicate" }, { category: "duplicate" }],
    ["a plain string", "x".repeat(320), { category: "other", note: "x".repeat(300) }],
  ] as const)("sends %s as a report", async (_case, input, body) => {
    const { gateway, calls } = gatewayAnswering({ status: 200, data: { ok: false, reason: "already_reported" } });
    expect(await gateway.report("a b", input)).toEqual({ ok: false, reason: "already_reported" });
    expect(calls[0]).toEqual(["POST", "/api/community/layouts/a%20b/report", body]);
  });

  it.each([
    [401, {}, { ok: false, reason: "login_required" }],
    [500, "broken", { ok: false, reason: "network" }],
  ])("reads a report answered %i %j", async (status, data, expected) => {
    expect(await gatewayAnswering({ status, data }).gateway.report("a", { category: "other" })).toEqual(expected);
  });

  it("hands over the submissions only from a 200 and counts a use without minding the answer", async () => {
    expect(await gatewayAnswering({ status: 200, data: { items: [1] } }).gateway.mine()).toEqual({ items: [1] });
    expect(await gatewayAnswering({ status: 401, data: { items: [1] } }).gateway.mine()).toEqual({ items: [] });
    const { gateway, calls } = gatewayAnswering({ status: 401, data: {} });
    await expect(gateway.use("cd/1")).resolves.toBeUndefined();
    expect(calls[0]).toEqual(["POST", "/api/community/layouts/cd%2F1/use", {}]);
  });

  const PROFILE = {
    displayName: "Studio Ánh Dương",
    website: "",
    facebook: "",
    public: true,
    slug: "studio-anh-duong",
  };

  it.each([
    [
      200,
      { profile: PROFILE, url: "/tac-gia/studio-anh-duong/" },
      { profile: PROFILE, url: "/tac-gia/studio-anh-duong/" },
    ],
    [200, { profile: null, url: null }, { profile: null, url: null }],
    [200, { profile: { ...PROFILE, slug: "s".repeat(61) }, url: 5 }, { profile: null, url: null }],
    [401, { profile: PROFILE }, { profile: null, url: null }],
  ])("reads the author profile answered %i %j", async (status, data, expected) => {
    expect(await gatewayAnswering({ status, data }).gateway.authorProfile()).toEqual(expected);
  });

  it.each([
    [200, { ok: true, profile: PROFILE }, { ok: true, profile: PROFILE, url: null }],
    [401, {}, { ok: false, reason: "login_required" }],
    [
      400,
      { ok: false, reason: "invalid", fields: { website: "sai" } },
      { ok: false, reason: "invalid", fields: { website: "sai" } },
    ],
    [200, { ok: true, profile: { displayName: 5 } }, { ok: false, reason: "network" }],
    [0, "", { ok: false, reason: "network" }],
  ])("reads a profile save answered %i %j", async (status, data, expected) => {
    const { gateway, calls } = gatewayAnswering({ status, data });
    const input = { displayName: "Studio Ánh Dương", website: "", facebook: "", public: true };
    expect(await gateway.saveAuthorProfile(input)).toEqual(expected);
    expect(calls[0]).toEqual(["PUT", "/api/community/profile", input]);
  });
});
