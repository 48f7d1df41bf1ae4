// A page driven over the DevTools pipe the way the shell drives its window: only the calls the benchmark needs, and
// never the Network domain, whose agent keeps every request body it saw (each original the page uploads to the
// shell) for as long as the page lives.
import { spawn, type ChildProcess } from "node:child_process";
import type { Readable, Writable } from "node:stream";
import { CHROMIUM_ARGS, chromiumPath } from "../../tests/e2e/support/browser";

interface Reply {
  readonly id?: number;
  readonly sessionId?: string;
  readonly method?: string;
  readonly result?: Record<string, unknown>;
  readonly error?: { readonly message: string };
}

export interface PipePage {
  readonly pid: number;
  /** The expression's value, awaited when it is a promise; a thrown error becomes this call's. */
  evaluate<R>(expression: string): Promise<R>;
  close(): Promise<void>;
}

/** Chromium with its profile in `profile`, its one page at `address` once loaded, `startScript` run before any. */
export async function openPipePage(profile: string, address: string, startScript: string): Promise<PipePage> {
  const child: ChildProcess = spawn(
    chromiumPath(),
    ["--headless", ...CHROMIUM_ARGS, "--remote-debugging-pipe", `--user-data-dir=${profile}`, "about:blank"],
    { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] },
  );
  const toBrowser = child.stdio[3] as Writable;
  const fromBrowser = child.stdio[4] as Readable;
  const waiting = new Map<number, (reply: Reply) => void>();
  const events: ((reply: Reply) => void)[] = [];
  let next = 0;
  let pending = "";
  fromBrowser.on("data", (chunk: Buffer) => {
    pending += chunk.toString();
    for (let end = pending.indexOf("\0"); end >= 0; end = pending.indexOf("\0")) {
      const reply = JSON.parse(pending.slice(0, end)) as Reply;
      pending = pending.slice(end + 1);
      if (reply.id !== undefined) waiting.get(reply.id)?.(reply);
      else for (const listener of events) listener(reply);
    }
  });
  const send = (method: string, params: object = {}, sessionId?: string) =>
    new Promise<Record<string, unknown>>((resolve, reject) => {
      const id = ++next;
      waiting.set(id, (reply) => {
        waiting.delete(id);
        if (reply.error) reject(new Error(`${method}: ${reply.error.message}`));
        else resolve(reply.result ?? {});
      });
      toBrowser.write(`${JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) })}\0`);
    });

  try {
    return await attach(child, send, events, address, startScript);
  } catch (error) {
    child.kill();
    throw error;
  }
}

async function attach(
  child: ChildProcess,
  send: (method: string, params?: object, sessionId?: string) => Promise<Record<string, unknown>>,
  events: ((reply: Reply) => void)[],
  address: string,
  startScript: string,
): Promise<PipePage> {
  let targetId: string | undefined;
  for (let tries = 0; tries < 100 && !targetId; tries++) {
    const { targetInfos } = (await send("Target.getTargets")) as { targetInfos: { type: string; targetId: string }[] };
    targetId = targetInfos.find((target) => target.type === "page")?.targetId;
    if (!targetId) await new Promise((settled) => setTimeout(settled, 100));
  }
  if (!targetId) throw new Error("Chromium opened no page");
  const { sessionId } = (await send("Target.attachToTarget", { targetId, flatten: true })) as { sessionId: string };
  await send("Page.enable", {}, sessionId);
  await send("Page.addScriptToEvaluateOnNewDocument", { source: startScript }, sessionId);
  const loaded = new Promise<void>((resolve) =>
    events.push((event) => {
      if (event.sessionId === sessionId && event.method === "Page.loadEventFired") resolve();
    }),
  );
  await send("Page.navigate", { url: address }, sessionId);
  await loaded;

  return {
    pid: child.pid ?? 0,
    async evaluate<R>(expression: string) {
      const reply = (await send(
        "Runtime.evaluate",
        { expression, awaitPromise: true, returnByValue: true },
        sessionId,
      )) as { result: { value?: unknown }; exceptionDetails?: { exception?: { description?: string }; text: string } };
      if (reply.exceptionDetails)
        throw new Error(reply.exceptionDetails.exception?.description ?? reply.exceptionDetails.text);
      return reply.result.value as R;
    },
    async close() {
      const exited = new Promise((settled) => child.once("exit", settled));
      await send("Browser.close").catch(() => undefined);
      await exited;
    },
  };
}
