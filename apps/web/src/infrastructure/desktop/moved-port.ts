import type { KeyValueStorage } from "../key-value";

/** The port the shell takes unless another program holds it. */
export const USUAL_SHELL_PORT = 47861;

/** Session storage lives as long as the shell's window, so the note is shown once per run. */
export const MOVED_PORT_SHOWN_KEY = "qmr.movedPortShown";

/**
 * The page's own port when it is not the shell's usual one. The page's origin, and with it every album stored
 * in the web view, belongs to the port: on another port the albums saved under the usual one are not visible.
 */
export function movedPort(location: Pick<Location, "port">): number | null {
  if (!/^[1-9]\d{0,4}$/.test(location.port)) return null;
  const port = Number(location.port);
  return port === USUAL_SHELL_PORT || port > 65535 ? null : port;
}

function sessionStore(): KeyValueStorage | null {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}

/** Whether this run has already told the user about the moved port. */
export class SessionMovedPortNotice {
  readonly port: number;
  readonly usualPort = USUAL_SHELL_PORT;
  readonly #storage: () => KeyValueStorage | null;
  // Blocked storage still keeps the note from coming back within this page load.
  #shownHere = false;

  constructor(port: number, storage: () => KeyValueStorage | null = sessionStore) {
    this.port = port;
    this.#storage = storage;
  }

  wasShown(): boolean {
    if (this.#shownHere) return true;
    try {
      return this.#storage()?.getItem(MOVED_PORT_SHOWN_KEY) === "1";
    } catch {
      return false;
    }
  }

  markShown(): void {
    this.#shownHere = true;
    try {
      this.#storage()?.setItem(MOVED_PORT_SHOWN_KEY, "1");
    } catch {
      // Only a reload would show it again.
    }
  }
}
