import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

/** How long a sign-in mail may take to arrive on a loaded machine. */
const MAIL_WAIT_MS = 30_000;

const REPO = fileURLToPath(new URL("../../../", import.meta.url));

export interface RunningService {
  readonly pid: number;
  /** "http://127.0.0.1:PORT" */
  readonly base: string;
  /** The print files' object store, on a loopback port of its own. */
  readonly store: string;
  /** The data folder the service runs on, for the service's own command-line tools. */
  readonly data: string;
  /** Signs `email` in through the development route, without a mailed code; gives the session cookie. */
  devLogin(email: string): Promise<string>;
  /** The newest sign-in code mailed to the address, from the development mailbox. */
  latestCode(email: string): Promise<string>;
  /** Moves the service's clock on, e.g. past the minute before an address may be sent a second code. */
  advanceClock(ms: number): Promise<void>;
  stop(): Promise<void>;
}

/**
 * The stand-in web service in development mode on a free port, over a scratch data folder or `data` (which stop
 * keeps); `args` are added.
 */
export async function startService(options: { args?: string[]; data?: string } = {}): Promise<RunningService> {
  const data = options.data ?? (await mkdtemp(path.join(tmpdir(), "qmr-e2e-service-")));
  const child: ChildProcess = spawn(
    process.execPath,
    ["--import", "tsx", "apps/service/src/main.ts", "--dev", "--data", data, "--port", "0", ...(options.args ?? [])],
    { cwd: REPO, stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, NODE_ENV: "test" } },
  );
  let stderr = "";
  child.stderr?.on("data", (chunk: Buffer) => (stderr += chunk.toString()));

  let store = "";
  const base = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the service printed no address; stderr:\n${stderr}`)), 30_000);
    createInterface({ input: child.stdout! }).on("line", (line) => {
      // The object store's line comes before the "listening" one.
      store = /^quilmora-service object store on (http:\S+)$/.exec(line)?.[1] ?? store;
      const match = /^quilmora-service listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(line);
      if (match?.[1]) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`the service exited with ${code}; stderr:\n${stderr}`));
    });
  });

  return {
    pid: child.pid ?? 0,
    base,
    store,
    data,
    async devLogin(email) {
      const reply = await fetch(`${base}/api/dev/login`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ email }),
      });
      const cookie = reply.headers.getSetCookie()[0]?.split(";")[0];
      if (!reply.ok || !cookie) throw new Error(`no development sign-in for ${email}: ${reply.status}`);
      return cookie;
    },
    async latestCode(email) {
      // The page's request for a code may still be on its way when the test asks: wait for the mail.
      const deadline = Date.now() + MAIL_WAIT_MS;
      for (;;) {
        const reply = (await (await fetch(`${base}/api/dev/mails`)).json()) as {
          mails: { to: string; subject: string; body: string }[];
        };
        const mail = reply.mails.find((entry) => entry.to === email);
        const code = /\b(\d{6})\b/.exec(`${mail?.subject ?? ""} ${mail?.body ?? ""}`)?.[1];
        if (code) return code;
        if (Date.now() > deadline) throw new Error(`no sign-in code was mailed to ${email}`);
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
    },
    async advanceClock(ms) {
      const reply = await fetch(`${base}/api/dev/clock`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ advanceMs: ms }),
      });
      if (!reply.ok) throw new Error(`the service's clock did not move: ${reply.status}`);
    },
    async stop() {
      const exited = new Promise<void>((resolve) => {
        if (child.exitCode !== null) resolve();
        else child.once("exit", () => resolve());
      });
      child.kill("SIGTERM");
      await exited;
      if (!options.data) await rm(data, { recursive: true, force: true });
    },
  };
}

/** Screenshots kept as test artefacts (the folder is not committed). */
export const ARTEFACTS = path.join(REPO, "test-artifacts", "e2e");
