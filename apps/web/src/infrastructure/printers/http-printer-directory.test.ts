import { INITIAL_PRINTER_APPLICATION } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import type { HttpJson, HttpResult } from "../http";
import { HttpPrinterDirectory } from "./http-printer-directory";

/** One canned answer; the request is recorded. */
function answering(result: HttpResult) {
  const requests: unknown[][] = [];
  const http: HttpJson = async (...args) => {
    requests.push(args.slice(0, 3));
    return result;
  };
  return { directory: new HttpPrinterDirectory(http), requests };
}

const NETWORK: HttpResult = { status: 0, data: { ok: false, reason: "network" } };

describe("HttpPrinterDirectory", () => {
  it("lists the raw directory and fails with the status otherwise", async () => {
    const body = { printers: [] };
    const ok = answering({ status: 200, data: body });
    expect(await ok.directory.list()).toBe(body);
    expect(ok.requests).toEqual([["GET", "/api/printers"]]);
    await expect(answering({ status: 503, data: {} }).directory.list()).rejects.toThrow("HTTP 503");
  });

  it.each([
    [
      "a refusal with field errors",
      { status: 422, data: { ok: false, reason: "invalid", fields: { email: "x" } } },
      { ok: false, reason: "invalid", fields: { email: "x" } },
    ],
    ["success", { status: 200, data: { ok: true } }, { ok: true }],
    ["413 without a body", { status: 413, data: {} }, { ok: false, reason: "too_large" }],
    ["a 500 page", { status: 500, data: {} }, { ok: false, reason: "network" }],
    ["no answer", NETWORK, { ok: false, reason: "network" }],
  ])("reads the sign-up answer: %s", async (_case, result, outcome) => {
    const { directory, requests } = answering(result);
    const photos = [{ kind: "logo" as const, data: "AAAA" }];
    expect(await directory.apply(INITIAL_PRINTER_APPLICATION, photos)).toEqual(outcome);
    expect(requests).toEqual([["POST", "/api/printers/apply", { application: INITIAL_PRINTER_APPLICATION, photos }]]);
  });

  it.each([
    [
      "a good body",
      { status: 200, data: { enabled: true, keepDays: 7, maxBytes: 2 ** 31 } },
      { enabled: true, keepDays: 7, maxBytes: 2 ** 31 },
    ],
    ["a bad body", { status: 200, data: { enabled: "yes" } }, { enabled: false, keepDays: 7, maxBytes: 0 }],
    ["a 404", { status: 404, data: {} }, { enabled: false, keepDays: 7, maxBytes: 0 }],
  ])("reads the storage configuration from %s", async (_case, result, config) => {
    expect(await answering(result).directory.printFileConfig()).toEqual(config);
  });

  const ticket = {
    ok: true,
    uploadUrl: "http://127.0.0.1:40111/o/1?sig=a",
    downloadUrl: "https://files.quilmora.com/o/1",
    expiresAt: 1,
  };
  it.each([
    ["a ticket", { status: 200, data: ticket }, ticket],
    [
      "signed out",
      { status: 401, data: { ok: false, reason: "login_required" } },
      { ok: false, reason: "login_required" },
    ],
    ["the quota", { status: 429, data: { ok: false, reason: "quota" } }, { ok: false, reason: "quota" }],
    [
      "a ticket to an outside plain-http host",
      { status: 200, data: { ...ticket, uploadUrl: "http://evil.example/o" } },
      { ok: false, reason: "network" },
    ],
    ["a gateway error page", { status: 502, data: {} }, { ok: false, reason: "network" }],
    ["no answer", NETWORK, { ok: false, reason: "network" }],
  ])("reads %s", async (_case, result, expected) => {
    const { directory, requests } = answering(result);
    expect(await directory.ticket({ name: "a.pdf", size: 10 })).toEqual(expected);
    expect(requests).toEqual([["POST", "/api/print-files", { name: "a.pdf", size: 10 }]]);
  });
});
