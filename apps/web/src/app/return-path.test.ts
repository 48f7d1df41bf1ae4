import { describe, expect, it } from "vitest";
import { safeReturnPath, signInPath } from "./return-path";

const ORIGIN = "http://127.0.0.1:4000";

describe("safeReturnPath", () => {
  it.each([
    ["/album/abc", "/album/abc"],
    ["/album/abc/anh?x=1", "/album/abc/anh?x=1"],
    [null, "/album"],
    ["", "/album"],
    ["album", "/album"],
    ["//evil.example/x", "/album"],
    ["/\\evil.example", "/album"],
    ["/\t/evil.example", "/album"],
    ["https://evil.example/", "/album"],
    ["javascript:alert(1)", "/album"],
  ])("%j opens %j", (raw, expected) => {
    expect(safeReturnPath(raw, ORIGIN)).toBe(expected);
  });
});

describe("signInPath", () => {
  it("carries the path only, encoded", () => {
    expect(signInPath("/album/abc/anh")).toBe("/dang-nhap?tiep=%2Falbum%2Fabc%2Fanh");
  });
});
