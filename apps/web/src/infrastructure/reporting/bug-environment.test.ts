// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { buildBugEnvironment, parseUserAgent, readBugEnvironment } from "./bug-environment";

const CHROME_LINUX =
  "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.7000.1 Safari/537.36";

describe("parseUserAgent", () => {
  it.each([
    [CHROME_LINUX, "Chrome 156", "Linux"],
    [`${CHROME_LINUX.replace("X11; Linux x86_64", "Windows NT 10.0; Win64; x64")} Edg/141.0.1`, "Edge 141", "Windows"],
    [`${CHROME_LINUX} OPR/120.0`, "Opera 120", "Linux"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14.5; rv:140.0) Gecko/20100101 Firefox/140.0", "Firefox 140", "macOS"],
    [
      "Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Mobile/15E148 Safari/604.1",
      "Safari 18",
      "iOS",
    ],
    ["Mozilla/5.0 (Linux; Android 15) AppleWebKit/537.36 Chrome/150.0 Mobile", "Chrome 150", "Android"],
    ["Mozilla/5.0 (X11; CrOS x86_64 16000.0) AppleWebKit/537.36 Chrome/150.0", "Chrome 150", "ChromeOS"],
    ["Mozilla/5.0 (Macintosh) AppleWebKit/605.1.15 (KHTML, like Gecko)", "WebKit", "macOS"],
    ["curl/8.0", "Không rõ", "Không rõ"],
    ["MyChrome/99 Linuxish", "Không rõ", "Không rõ"],
  ])("%s", (agent, browser, os) => {
    expect(parseUserAgent(agent)).toEqual({ browser, os });
  });
});

describe("buildBugEnvironment", () => {
  const facts = { userAgent: CHROME_LINUX, lang: "vi", width: 1919.6, height: 1080.2, dark: true, path: "/album" };

  it("names the shell's system and architecture inside the shell, whatever the user agent says", () => {
    const windowsAgent = CHROME_LINUX.replace("X11; Linux x86_64", "Windows NT 10.0; Win64; x64");
    const shell = { version: "1.3.0", platform: "linux", arch: "x86_64" } as const;
    expect(buildBugEnvironment({ webVersion: "1.3.0", shell }, { ...facts, userAgent: windowsAgent })).toEqual({
      appVersion: "1.3.0",
      platform: "linux",
      shellVersion: "1.3.0",
      browser: "Chrome 156",
      os: "Linux (x86_64)",
      lang: "vi",
      viewport: "1920x1080",
      theme: "dark",
      page: "/album",
    });
    const windows = { ...shell, platform: "windows" } as const;
    expect(buildBugEnvironment({ webVersion: "1.3.0", shell: windows }, facts)).toMatchObject({
      platform: "windows",
      os: "Windows (x86_64)",
    });
  });

  it("reads the system from the user agent in a browser", () => {
    const environment = buildBugEnvironment({ webVersion: "dev", shell: null }, { ...facts, dark: false });
    expect(environment).toMatchObject({ platform: "web", os: "Linux", theme: "light" });
    expect(environment).not.toHaveProperty("shellVersion");
  });
});

describe("readBugEnvironment", () => {
  it("reads the shown theme and the page's language before the browser's", () => {
    const root = document.documentElement;
    root.setAttribute("data-theme", "dark");
    root.setAttribute("lang", "en");
    try {
      expect(readBugEnvironment({ webVersion: "1.3.0", shell: null })).toMatchObject({
        theme: "dark",
        lang: "en",
        viewport: `${window.innerWidth}x${window.innerHeight}`,
        page: window.location.pathname,
      });
      root.setAttribute("data-theme", "light");
      root.removeAttribute("lang");
      expect(readBugEnvironment({ webVersion: "1.3.0", shell: null })).toMatchObject({
        theme: "light",
        lang: navigator.language,
      });
    } finally {
      root.removeAttribute("data-theme");
      root.removeAttribute("lang");
    }
  });
});
