import { describe, expect, it } from "vitest";
import { DEFAULT_PORT, parseOptions } from "./config";

const env = { XDG_DATA_HOME: "/xdg" };

describe("parseOptions", () => {
  it.each([
    [[], { port: DEFAULT_PORT, dataDir: "/xdg/quilmora-service", dev: false }],
    [["--port", "0", "--data", "/srv/q", "--dev"], { port: 0, dataDir: "/srv/q", dev: true }],
    [["--port=47999"], { port: 47999, dataDir: "/xdg/quilmora-service", dev: false }],
  ])("reads %j", (args, options) => {
    expect(parseOptions(args, env)).toEqual({ ok: true, options });
  });

  it.each([
    [["--port", "65536"]],
    [["--port", "0x50"]],
    [["--port", ""]],
    [["--data", ""]],
    [["--host", "0.0.0.0"]],
    [["extra"]],
  ])("refuses %j", (args) => {
    expect(parseOptions(args, env).ok).toBe(false);
  });
});
