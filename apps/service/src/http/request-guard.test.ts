import { describe, expect, it } from "vitest";
import { judgeRequest } from "./request-guard";

describe("judgeRequest", () => {
  it.each([
    [{ host: "127.0.0.1:47870" }, "pass"],
    [{ host: "localhost:47870", origin: "http://localhost:47870" }, "pass"],
    [{ host: "[::1]:47870", "sec-fetch-site": "same-origin" }, "pass"],
    [{ host: "127.0.0.1:47870", "sec-fetch-site": "none" }, "pass"],
    [{ host: "LOCALHOST" }, "pass"],
    [{}, "bad_host"],
    [{ host: "quilmora.example" }, "bad_host"],
    [{ host: "127.0.0.1.nip.io:47870" }, "bad_host"],
    [{ host: "localhost.evil.example" }, "bad_host"],
    [{ host: "127.0.0.1:47870", origin: "https://quilmora.com" }, "pass"],
    [{ host: "127.0.0.1:47870", origin: "https://quilmora.com.evil.example" }, "cross_origin"],
    [{ host: "quilmora.com", origin: "https://quilmora.com" }, "bad_host"],
    [{ host: "127.0.0.1:47870", origin: "http://127.0.0.1:47861" }, "cross_origin"],
    [{ host: "127.0.0.1:47870", origin: "null" }, "cross_origin"],
    [{ host: "127.0.0.1:47870", "sec-fetch-site": "cross-site" }, "cross_origin"],
    [{ host: "127.0.0.1:47870", "sec-fetch-site": "same-site" }, "cross_origin"],
  ] as const)("%j: %s", (headers, verdict) => {
    expect(judgeRequest(headers, "https://quilmora.com")).toBe(verdict);
  });

  // Another site may send the user here (the partner's consent page returning), but may only load pages.
  it.each([
    ["GET", { host: "127.0.0.1:47870", "sec-fetch-site": "cross-site", "sec-fetch-mode": "navigate" }, "pass"],
    ["HEAD", { host: "127.0.0.1:47870", "sec-fetch-site": "cross-site", "sec-fetch-mode": "navigate" }, "pass"],
    ["POST", { host: "127.0.0.1:47870", "sec-fetch-site": "cross-site", "sec-fetch-mode": "navigate" }, "cross_origin"],
    ["POST", { host: "127.0.0.1:47870", origin: "http://127.0.0.1:9", "sec-fetch-mode": "navigate" }, "cross_origin"],
    ["GET", { host: "127.0.0.1:47870", "sec-fetch-site": "cross-site", "sec-fetch-mode": "cors" }, "cross_origin"],
    ["GET", { host: "evil.example", "sec-fetch-site": "cross-site", "sec-fetch-mode": "navigate" }, "bad_host"],
  ] as const)("%s %j: %s", (method, headers, verdict) => {
    expect(judgeRequest(headers, "https://quilmora.com", method)).toBe(verdict);
  });
});
