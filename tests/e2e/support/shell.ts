import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { usualPortFor } from "./ports";

export interface RunningShell {
  readonly pid: number;
  readonly address: string; // the session address printed by the shell
  readonly origin: string;
  readonly home: string; // scratch folder holding the shell's data, config and temporary folders
  readonly output: () => string;
  /** A request through the gate with the session cookie, as the page would send it. */
  fetch(pathAndQuery: string, init?: RequestInit): Promise<Response>;
  stop(): Promise<number | null>;
}

function shellBinary(): string {
  const binary = process.env.QUILMORA_BINARY;
  if (!binary) throw new Error("QUILMORA_BINARY must name the built shell (make test-e2e sets it)");
  return binary;
}

/**
 * An API base nothing answers on (the discard port), for a shell started without the service: the page's service
 * calls fail at once and reach no other run's service.
 */
export const NO_SERVICE = "http://127.0.0.1:9";

/**
 * Starts the shell headless (the test build, or `program`, a benchmark's optimised one); a given `home` is reused
 * (and kept on stop), so a restart finds its data. Unless the test names a usual port, the shell is given its home's
 * own: a program holding 47861 costs no wait for it and moves no run.
 */
export async function startShell(
  options: { env?: Record<string, string>; args?: string[]; home?: string; program?: string } = {},
): Promise<RunningShell> {
  const home = options.home ?? (await mkdtemp(path.join(tmpdir(), "qmr-e2e-")));
  const usualPort = options.env?.QUILMORA_USUAL_PORT ?? String(await usualPortFor(home));
  const child: ChildProcess = spawn(options.program ?? shellBinary(), ["--portable", ...(options.args ?? [])], {
    env: {
      PATH: process.env.PATH ?? "/usr/bin:/bin",
      HOME: home,
      LOCALAPPDATA: path.join(home, "local"),
      APPDATA: path.join(home, "roaming"),
      TMPDIR: home,
      QUILMORA_USUAL_PORT: usualPort,
      ...options.env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr?.on("data", (chunk: Buffer) => (stderr += chunk.toString()));

  const address = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the shell printed no address; stderr:\n${stderr}`)), 20_000);
    const lines = createInterface({ input: child.stdout! });
    lines.on("line", (line) => {
      if (/^http:\/\/127\.0\.0\.1:\d+\/__k\/[0-9a-f]{48}$/.test(line)) {
        clearTimeout(timer);
        resolve(line);
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`the shell exited with ${code}; stderr:\n${stderr}`));
    });
  });

  return {
    pid: child.pid ?? 0,
    address,
    origin: new URL(address).origin,
    home,
    output: () => stderr,
    fetch(pathAndQuery, init = {}) {
      const url = new URL(address);
      const headers = new Headers(init.headers);
      headers.set("Cookie", `qlx_${url.port}=${address.slice(address.lastIndexOf("/") + 1)}`);
      return fetch(`${url.origin}${pathAndQuery}`, { ...init, headers, redirect: "manual" });
    },
    async stop() {
      const exited = new Promise<number | null>((resolve) => {
        if (child.exitCode !== null) resolve(child.exitCode);
        else child.once("exit", (code) => resolve(code));
      });
      child.kill("SIGTERM");
      const code = await exited;
      if (!options.home) await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      return code;
    },
  };
}
