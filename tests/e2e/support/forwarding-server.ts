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
