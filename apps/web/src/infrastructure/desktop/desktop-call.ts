/** The one road to the shell's "/__desktop/" routes; every failure becomes a `DesktopError`. */

export class DesktopError extends Error {
  override readonly name = "DesktopError";
  /** 0 when the shell could not be reached; 200 when a successful reply had the wrong shape. */
  readonly status: number;
  readonly code: string;
  /** The reply's parsed body (null when there was none): a few routes give their reason outside `error`. */
  readonly body: unknown;

  constructor(status: number, code: string, body: unknown = null) {
    super(`desktop ${status} ${code}`);
    this.status = status;
    this.code = code;
    this.body = body;
  }
}

export interface DesktopInit {
  readonly method?: "GET" | "POST";
  readonly body?: BodyInit;
  /** Sent as JSON; replaces `body`. */
  readonly json?: unknown;
}

export type DesktopCall = (path: string, init?: DesktopInit) => Promise<unknown>;

export function createDesktopCall(send: () => typeof fetch = () => globalThis.fetch): DesktopCall {
  return async (path, init = {}) => {
    const request: RequestInit = { method: init.method ?? "GET", credentials: "same-origin" };
    if (init.json !== undefined) {
      request.body = JSON.stringify(init.json);
      request.headers = { "Content-Type": "application/json" };
    } else if (init.body !== undefined) {
      request.body = init.body;
    }
    let response: Response;
    try {
      response = await send()(path, request);
    } catch {
      throw new DesktopError(0, "offline");
    }
    return desktopReply(response.status, await response.text().catch(() => ""));
  };
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** An empty or non-JSON body reads as null, never as an error. */
function parseJson(text: string): unknown {
  try {
    return text.trim() === "" ? null : (JSON.parse(text) as unknown);
  } catch {
    return null;
  }
}

/** A reply's status and text as a desktop call gives them: its JSON body, or the `DesktopError` it stands for. */
export function desktopReply(status: number, text: string): unknown {
  const body = parseJson(text);
  if (status < 200 || status > 299) {
    const code = isObject(body) && typeof body.error === "string" ? body.error : "http";
    throw new DesktopError(status, code, body);
  }
  return body;
}

export const desktopCall: DesktopCall = createDesktopCall();

/** Asks the shell to open an http or https address in the system browser. */
export async function openExternal(url: string, call: DesktopCall = desktopCall): Promise<void> {
  await call("/__desktop/open", { method: "POST", json: { url } });
}
