import { describe, expect, it } from "vitest";
import { DEFAULT_PORT, parseOptions } from "./config";

const env = { XDG_DATA_HOME: "/xdg" };

describe("parseOptions", () => {
  it.each([
    [
      [],
      {
        port: DEFAULT_PORT,
        dataDir: "/xdg/quilmora-service",
        dev: false,
        siteOrigin: "https://quilmora.com",
        partnerPort: 0,
        storePort: 0,
      },
    ],
    [
      ["--port", "0", "--data", "/srv/q", "--dev", "--site-origin", "http://127.0.0.1:9"],
      { port: 0, dataDir: "/srv/q", dev: true, siteOrigin: "http://127.0.0.1:9", partnerPort: 0, storePort: 0 },
    ],
    [
      ["--releases", "/srv/releases"],
      {
        port: DEFAULT_PORT,
        dataDir: "/xdg/quilmora-service",
        dev: false,
        siteOrigin: "https://quilmora.com",
        releasesDir: "/srv/releases",
        partnerPort: 0,
        storePort: 0,
      },
    ],
    [
      ["--partner-port", "47880", "--site", "/srv/site", "--store-port", "47890"],
      {
        port: DEFAULT_PORT,
        dataDir: "/xdg/quilmora-service",
        dev: false,
        siteOrigin: "https://quilmora.com",
        partnerPort: 47880,
        siteDir: "/srv/site",
        storePort: 47890,
      },
    ],
    [
      ["--port=47999"],
      {
        port: 47999,
        dataDir: "/xdg/quilmora-service",
        dev: false,
        siteOrigin: "https://quilmora.com",
        partnerPort: 0,
        storePort: 0,
      },
    ],
  ])("reads %j", (args, options) => {
    expect(parseOptions(args, env)).toEqual({ ok: true, options });
  });

  it.each([
    [["--port", "65536"]],
    [["--port", "0x50"]],
    [["--port", ""]],
    [["--data", ""]],
    [["--releases", " "]],
    [["--host", "0.0.0.0"]],
    [["extra"]],
    [["--site-origin", "https://quilmora.com/path"]],
    [["--site-origin", "ftp://quilmora.com"]],
    [["--partner-port", "-1"]],
    [["--site", ""]],
    [["--store-port", "70000"]],
  ])("refuses %j", (args) => {
    expect(parseOptions(args, env).ok).toBe(false);
  });
});
