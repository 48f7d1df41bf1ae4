import { describe, expect, it } from "vitest";
import { albumIdOfPath } from "./album-route";

describe("albumIdOfPath", () => {
  it.each([
    ["/album/abc123", "abc123"],
    ["/album/abc123/anh", "abc123"],
    ["/album/moi", ""],
    ["/album/moi/mau", ""],
    ["/album/", ""],
    ["/", ""],
    ["/cai-dat", ""],
  ])("%s gives %j", (path, id) => {
    expect(albumIdOfPath(path)).toBe(id);
  });
});
