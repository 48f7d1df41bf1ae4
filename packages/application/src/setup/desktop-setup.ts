import { toAppError } from "../errors/to-app-error";

/** What the setup window offers: "app" is an ordinary start, which the window treats as an install. */
export type SetupMode = "app" | "install" | "uninstall";

export interface SetupInfo {
  readonly mode: SetupMode;
  /** Of the running executable. */
  readonly version: string;
  /** Already installed; null when none. */
  readonly installedVersion: string | null;
  /** Display only. */
  readonly installDir: string;
  readonly dataDir: string;
  /** The user's library folder outside the data folder, which removal keeps; null when none. */
  readonly libraryOutside: string | null;
  /** An installation by the old installer is present: installing replaces it and keeps albums and settings. */
  readonly oldNsis: boolean;
  /** Null when the user never chose one: the window is then in Vietnamese. */
  readonly language: "vi" | "en" | null;
}

/** The shell does all the work; a refusal or a lost connection fails with a short reason as the message. */
export interface DesktopSetupPort {
  mode(): Promise<SetupInfo>;
  install(options: { readonly desktopShortcut: boolean }): Promise<void>;
  uninstall(options: { readonly removeData: boolean }): Promise<void>;
  quit(): Promise<void>;
}

export class DesktopSetupService {
  readonly #port: DesktopSetupPort;

  constructor(port: DesktopSetupPort) {
    this.#port = port;
  }

  mode(): Promise<SetupInfo> {
    return this.#port.mode();
  }

  /** On success the shell starts the installed application and exits. */
  async install(options: { readonly desktopShortcut: boolean }): Promise<void> {
    try {
      await this.#port.install(options);
    } catch (error) {
      throw toAppError(error, "QMR-222");
    }
  }

  /** `removeData` removes only the application's own data folder, never originals or a library folder outside it. */
  async uninstall(options: { readonly removeData: boolean }): Promise<void> {
    try {
      await this.#port.uninstall(options);
    } catch (error) {
      throw toAppError(error, "QMR-223");
    }
  }

  quit(): Promise<void> {
    return this.#port.quit();
  }
}
