import { describe, expect, it } from "vitest";
import { desktopShell } from "./desktop-shell";

describe("desktopShell", () => {
  it.each([
    ["absent", undefined],
    ["a text", "desktop"],
    ["an unknown platform", { version: "1.3.0", platform: "beos", arch: "x64" }],
    ["an empty version", { version: "", platform: "windows", arch: "x64" }],
    ["a missing arch", { version: "1.3.0", platform: "windows" }],
  ])("reads %s as the web", (_case, value) => {
    expect(desktopShell({ __QUILMORA_DESKTOP__: value })).toBeNull();
  });

  it.each(["windows", "macos", "linux"])("accepts the platform %s and keeps only the three fields", (platform) => {
    const value = { version: "1.3.0", platform, arch: "x64", extra: 1 };
    expect(desktopShell({ __QUILMORA_DESKTOP__: value })).toEqual({ version: "1.3.0", platform, arch: "x64" });
  });

  it("reads the value afresh at every call", () => {
    const scope: { __QUILMORA_DESKTOP__?: unknown } = {};
    expect(desktopShell(scope)).toBeNull();
    scope.__QUILMORA_DESKTOP__ = { version: "1.3.0", platform: "linux", arch: "x64" };
    expect(desktopShell(scope)?.platform).toBe("linux");
  });
});
