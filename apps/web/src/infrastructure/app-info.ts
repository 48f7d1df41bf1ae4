import type { AppInfo, DesktopShellInfo } from "@quilmora/application";

/** The page's version is set by the build (VITE_WEB_VERSION); development builds have none. */
const BUILD_VERSION: unknown = import.meta.env.VITE_WEB_VERSION;

/** `detectShell` is the desktop bridge's detection; without it the page reports no shell. */
export function readAppInfo(
  detectShell: () => DesktopShellInfo | null = () => null,
  version: unknown = BUILD_VERSION,
): AppInfo {
  return {
    webVersion: typeof version === "string" && version.trim() !== "" ? version : "dev",
    shell: detectShell(),
  };
}
