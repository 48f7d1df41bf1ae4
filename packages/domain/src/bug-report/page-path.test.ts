import { describe, expect, it } from "vitest";
import { redactPagePath } from "./page-path";

describe("redactPagePath", () => {
  it.each([
    ["a hexadecimal id and a query", "/album/0123456789abcdef/xuat?x=1", "/album/:id/xuat"],
    ["a full address", "https://app.quilmora.vn:8443/album/moi#top", "/album/moi"],
    ["a random code of mixed case", "/album/AbCdEfGhIjKlMnOpQrStUv", "/album/:id"],
    ["a plain word stays", "/album/moi", "/album/moi"],
    ["a number of five digits", "/don-hang/12345/in", "/don-hang/:id/in"],
    ["a number of four digits stays", "/nam/2024", "/nam/2024"],
    ["a UUID", "/a/3F2504E0-4F89-11D3-9A0C-0305E82C3301", "/a/:id"],
    ["an e-mail, decoded", "/chia-se/an%40x.vn/xem", "/chia-se/:id/xem"],
    ["a bad escape stays undecoded", "/a/%E0%A4%A", "/a/%E0%A4%A"],
    ["empty segments stay", "/a//b/", "/a//b/"],
    ["a missing leading slash", "album/moi", "/album/moi"],
    ["nothing", "", "/"],
  ])("%s", (_case, input, expected) => {
    expect(redactPagePath(input)).toBe(expected);
  });

  it("cuts the path to 200 characters", () => {
    expect(redactPagePath(`/${"trang/".repeat(50)}`)).toHaveLength(200);
  });
});
