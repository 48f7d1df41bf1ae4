import type { AppInfo, DesktopShellInfo } from "@quilmora/application";

/** A built page carries its version (vite.config.ts); the development server has none. */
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
