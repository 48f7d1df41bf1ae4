import { createServer, type Server } from "node:net";
import path from "node:path";

/** Listens on the loopback port as another program would; rejects when the port is taken. */
export function holdPort(port: number): Promise<Server> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

export const releasePort = (server: Server): Promise<void> => new Promise((resolve) => server.close(() => resolve()));

const handedOut = new Set<number>();

/**
 * A usual port for the shell under test (QUILMORA_USUAL_PORT) whose three fall-backs are free too, below the
 * system's range of ports for outgoing connections: whichever fixed ports other programs hold, the test's runs
 * find theirs. Each call gives another block.
 */
export async function freePortBlock(): Promise<number> {
  for (let base = 21_000 + (process.pid % 2000) * 4; base < 30_000; base += 4) {
    // Free now perhaps only because the shell given it is between two starts.
    if (handedOut.has(base)) continue;
    const held: Server[] = [];
    try {
      for (let step = 0; step < 4; step += 1) held.push(await holdPort(base + step));
      handedOut.add(base);
      return base;
    } catch {
      // Taken: the next block.
    } finally {
      for (const server of held) await releasePort(server);
    }
  }
  throw new Error("no four free ports in a row");
}

const usualPorts = new Map<string, Promise<number>>();

/**
 * The usual port of the shells a test starts in `home`: a block of its own, the same at every start there. The page
 * keeps its albums per origin, so a restart that took another port than the run before it would find none.
 */
export function usualPortFor(home: string): Promise<number> {
  const key = path.resolve(home);
  let port = usualPorts.get(key);
  if (!port) {
    port = freePortBlock();
    usualPorts.set(key, port);
  }
  return port;
}
