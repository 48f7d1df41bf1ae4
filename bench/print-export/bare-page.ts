// The shell's page driven over a bare DevTools connection, the way the shell drives its own window. Playwright
// enables the Network domain in the page and in every worker, and its agents then work on each of the export's
// requests: about a fifth more of Chromium's time in this benchmark than the program's window, which no client
// watches, ever spends. Timed exports therefore run with Playwright disconnected and only this connection open.
// Needs Node's WebSocket (`--experimental-websocket` before Node 22; the run script sets it).

interface Message {
  readonly id?: number;
  readonly method?: string;
  readonly params?: { readonly requestId?: string; readonly request?: { readonly url: string } };
  readonly result?: {
    readonly result?: { readonly value?: unknown };
    readonly exceptionDetails?: { readonly text: string; readonly exception?: { readonly description?: string } };
  };
  readonly error?: { readonly message: string };
}

export interface BarePage {
  /** The expression's value, awaited when it is a promise and run as a user's gesture; a throw becomes this call's. */
  evaluate<R>(expression: string): Promise<R>;
  close(): void;
}

/** Scripts the page asks for at addresses matching `pattern`, answered by the benchmark. */
export interface ServedScripts {
  readonly pattern: string;
  body(url: string): string;
}

/** Connects to the page of `origin` in the browser with the debugging port `port`. */
export async function openBarePage(port: number, origin: string, served?: ServedScripts): Promise<BarePage> {
  const targets = (await (await fetch(`http://127.0.0.1:${port}/json`)).json()) as {
    type: string;
    url: string;
    webSocketDebuggerUrl: string;
  }[];
  const target = targets.find((candidate) => candidate.type === "page" && candidate.url.startsWith(origin));
  if (!target) throw new Error(`no page of ${origin} behind port ${port}`);
  const socket = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise<void>((resolve, reject) => {
    socket.addEventListener("open", () => resolve(), { once: true });
    socket.addEventListener("error", () => reject(new Error("the page's debugging socket did not open")), {
      once: true,
    });
  });
  let next = 0;
  const waiting = new Map<number, (message: Message) => void>();
  const send = (method: string, params: object) =>
    new Promise<Message>((resolve, reject) => {
      const id = ++next;
      waiting.set(id, (message) => {
        waiting.delete(id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message);
      });
      socket.send(JSON.stringify({ id, method, params }));
    });
  socket.addEventListener("message", (event) => {
    const message = JSON.parse(String(event.data)) as Message;
    if (message.id !== undefined) {
      waiting.get(message.id)?.(message);
    } else if (message.method === "Fetch.requestPaused" && served && message.params?.requestId) {
      void send("Fetch.fulfillRequest", {
        requestId: message.params.requestId,
        responseCode: 200,
        responseHeaders: [{ name: "Content-Type", value: "text/javascript" }],
        body: Buffer.from(served.body(message.params.request?.url ?? "")).toString("base64"),
      });
    }
  });
  socket.addEventListener("close", () => {
    for (const reply of waiting.values()) reply({ error: { message: "the page's debugging socket closed" } });
  });
  if (served) await send("Fetch.enable", { patterns: [{ urlPattern: served.pattern, requestStage: "Request" }] });

  return {
    async evaluate<R>(expression: string): Promise<R> {
      const { result } = await send("Runtime.evaluate", {
        expression,
        awaitPromise: true,
        returnByValue: true,
        userGesture: true,
      });
      if (result?.exceptionDetails) {
        const { text, exception } = result.exceptionDetails;
        throw new Error(`page: ${exception?.description ?? text}`);
      }
      return result?.result?.value as R;
    },
    close: () => socket.close(),
  };
}
