import { describe, expect, it } from "vitest";
import { readAppInfo } from "./app-info";

describe("readAppInfo", () => {
  it("reports the build's version, or dev without one, and the shell the bridge detects", () => {
    const shell = { version: "1.3.0", platform: "linux", arch: "x64" } as const;
    expect(readAppInfo(() => shell, "1.3.0+web.42")).toEqual({ webVersion: "1.3.0+web.42", shell });
    expect(readAppInfo(() => null, "  ")).toEqual({ webVersion: "dev", shell: null });
    expect(readAppInfo(undefined, undefined)).toEqual({ webVersion: "dev", shell: null });
  });
});
