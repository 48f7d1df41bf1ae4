import { createServer, request as forward, type IncomingMessage } from "node:http";
import type { AddressInfo } from "node:net";

export interface ForwardingServer {
  /** The origin to give the shell in place of the target's. */
  readonly base: string;
  close(): Promise<void>;
}

/**
 * Stands between the shell and `target` and passes every request on unchanged. `onRequest` sees each request first
 * and calls `pass` when it may go on: at once to watch the traffic, later to hold a request back.
 */
export async function startForwardingServer(
  target: string,
  onRequest: (incoming: IncomingMessage, pass: () => void) => void = (_, pass) => pass(),
): Promise<ForwardingServer> {
  const server = createServer((incoming, outgoing) => {
    onRequest(incoming, () => {
      const upstream = forward(
        `${target}${incoming.url ?? "/"}`,
        { method: incoming.method, headers: { ...incoming.headers, host: new URL(target).host } },
        (answer) => {
          outgoing.writeHead(answer.statusCode ?? 502, answer.headers);
          answer.pipe(outgoing);
        },
      );
      upstream.on("error", () => outgoing.destroy());
      incoming.pipe(upstream);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    base: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise((resolve) => {
        // A held request's connection would keep the server open.
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

export interface HoldingServer extends ForwardingServer {
  /** Settles when the first held request arrives. */
  readonly asked: Promise<void>;
  /** Lets the held requests, and every later one, through. */
  release(): void;
}

/**
 * Holds back every request that `held` picks until the test lets it through, so that the page can be looked at
 * while that request is certainly still running. Everything else passes at once.
 */
export async function startHoldingServer(
  target: string,
  held: (incoming: IncomingMessage) => boolean,
): Promise<HoldingServer> {
  let open = false;
  const waiting: (() => void)[] = [];
  let arrived!: () => void;
  const asked = new Promise<void>((resolve) => (arrived = resolve));
  const server = await startForwardingServer(target, (incoming, pass) => {
    if (open || !held(incoming)) return pass();
    arrived();
    waiting.push(pass);
  });
  return {
    ...server,
    asked,
    release() {
      open = true;
      for (const pass of waiting.splice(0)) pass();
    },
  };
}
