import { createServer, type Server } from "node:net";

/** Listens on the loopback port as another program would; rejects when the port is taken. */
export function holdPort(port: number): Promise<Server> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

export const releasePort = (server: Server): Promise<void> => new Promise((resolve) => server.close(() => resolve()));

/**
 * A usual port for the shell under test (QUILMORA_USUAL_PORT) whose three fall-backs are free too, below the
 * system's range of ports for outgoing connections: whichever fixed ports other programs hold, the test's runs
 * find theirs.
 */
export async function freePortBlock(): Promise<number> {
  for (let base = 21_000 + (process.pid % 2000) * 4; base < 30_000; base += 4) {
    const held: Server[] = [];
    try {
      for (let step = 0; step < 4; step += 1) held.push(await holdPort(base + step));
      return base;
    } catch {
      // Taken: the next block.
    } finally {
      for (const server of held) await releasePort(server);
    }
  }
  throw new Error("no four free ports in a row");
}
