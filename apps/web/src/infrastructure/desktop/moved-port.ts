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

/**
 * Whether the note about the moved port is still to be shown: not in an earlier page load of this run, and not
 * closed in this one. Within one page load it stays until closed, also when the screens are built again.
 */
export class SessionMovedPortNotice {
  readonly port: number;
  readonly usualPort = USUAL_SHELL_PORT;
  readonly #storage: () => KeyValueStorage | null;
  readonly #earlier: boolean;
  #closed = false;

  constructor(port: number, storage: () => KeyValueStorage | null = sessionStore) {
    this.port = port;
    this.#storage = storage;
    this.#earlier = this.#read();
  }

  pending(): boolean {
    return !this.#earlier && !this.#closed;
  }

  /** A page loaded again in this run does not show it again. */
  markShown(): void {
    try {
      this.#storage()?.setItem(MOVED_PORT_SHOWN_KEY, "1");
    } catch {
      // Only a page loaded again shows it again.
    }
  }

  close(): void {
    this.#closed = true;
    this.markShown();
  }

  #read(): boolean {
    try {
      return this.#storage()?.getItem(MOVED_PORT_SHOWN_KEY) === "1";
    } catch {
      return false;
    }
  }
}
