import type { AppInfo, BugEnvironment } from "@quilmora/application";

const UNKNOWN = "Không rõ";

/** Browser names, in the order they are tried: later engines carry the earlier ones' names too. */
const BROWSERS: readonly (readonly [RegExp, string])[] = [
  [/\b(?:Edg|Edge|EdgA|EdgiOS)\/([0-9]+)/, "Edge"],
  [/\bOPR\/([0-9]+)/, "Opera"],
  [/\b(?:Firefox|FxiOS)\/([0-9]+)/, "Firefox"],
  [/\b(?:Chrome|CriOS)\/([0-9]+)/, "Chrome"],
  [/\bVersion\/([0-9]+)[^]*\bSafari\//, "Safari"],
];
const SYSTEMS: readonly (readonly [RegExp, string])[] = [
  [/\bWindows NT\b/, "Windows"],
  [/\b(?:iPhone|iPad|iPod)\b/, "iOS"],
  [/\bAndroid\b/, "Android"],
  [/\b(?:Mac OS X|Macintosh)\b/, "macOS"],
  [/\bCrOS\b/, "ChromeOS"],
  [/\bLinux\b/, "Linux"],
];
const SHELL_SYSTEMS = { windows: "Windows", macos: "macOS", linux: "Linux" } as const;

/** Names and major versions only: the whole user agent is never reported. */
export function parseUserAgent(userAgent: string): { browser: string; os: string } {
  let browser = UNKNOWN;
  for (const [pattern, name] of BROWSERS) {
    const found = pattern.exec(userAgent);
    if (found) {
      browser = `${name} ${found[1] ?? ""}`;
      break;
    }
  }
  if (browser === UNKNOWN && /\bAppleWebKit\//.test(userAgent)) browser = "WebKit";
  const os = SYSTEMS.find(([pattern]) => pattern.test(userAgent))?.[1] ?? UNKNOWN;
  return { browser, os };
}

export interface BugEnvironmentFacts {
  readonly userAgent: string;
  readonly lang: string;
  readonly width: number;
  readonly height: number;
  readonly dark: boolean;
  readonly path: string;
}

export function buildBugEnvironment(app: AppInfo, facts: BugEnvironmentFacts): BugEnvironment {
  const agent = parseUserAgent(facts.userAgent);
  const shell = app.shell;
  return {
    appVersion: app.webVersion,
    platform: shell?.platform ?? "web",
    ...(shell === null ? {} : { shellVersion: shell.version }),
    browser: agent.browser,
    // Inside the shell its own word counts: the web view's user agent may name another system.
    os: shell === null ? agent.os : `${SHELL_SYSTEMS[shell.platform]} (${shell.arch})`,
    lang: facts.lang,
    viewport: `${Math.round(facts.width)}x${Math.round(facts.height)}`,
    theme: facts.dark ? "dark" : "light",
    page: facts.path,
  };
}

/** The page's environment at this moment; the path is cleaned when a report is built. */
export function readBugEnvironment(app: AppInfo): BugEnvironment {
  const root = globalThis.document?.documentElement;
  const theme = root?.getAttribute("data-theme");
  const dark =
    theme !== null && theme !== undefined
      ? theme === "dark"
      : (globalThis.matchMedia?.("(prefers-color-scheme: dark)").matches ?? false);
  return buildBugEnvironment(app, {
    userAgent: globalThis.navigator?.userAgent ?? "",
    lang: root?.getAttribute("lang") || globalThis.navigator?.language || "",
    width: globalThis.innerWidth ?? 0,
    height: globalThis.innerHeight ?? 0,
    dark,
    path: globalThis.location?.pathname ?? "",
  });
}
