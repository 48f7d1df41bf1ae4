/** The desktop shell's window value, when the page runs inside it. */
export interface DesktopShellInfo {
  readonly version: string;
  readonly platform: "windows" | "macos" | "linux";
  readonly arch: string;
}

export interface AppInfo {
  /** The page's version set at build time; "dev" when none was set. */
  readonly webVersion: string;
  /** Null in a browser. */
  readonly shell: DesktopShellInfo | null;
}
