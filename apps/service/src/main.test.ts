import { type ChildProcess, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import { MAILBOX_FILE } from "./app";

const serviceDir = dirname(dirname(fileURLToPath(import.meta.url)));

let child: ChildProcess | undefined;
let dataDir: string | undefined;
let partnerBase: string | undefined;
afterEach(() => {
  if (child && child.exitCode === null) child.kill("SIGKILL");
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

/** Resolves with the addresses the service prints once it listens: its own and the partner stand-in's before it. */
function listeningAddress(service: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let out = "";
    service.stdout?.on("data", (chunk: Buffer) => {
      out += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:[0-9]+)/.exec(out);
      if (match?.[1]) {
        partnerBase = /^quilmora-service partner stand-in on (http:\/\/127\.0\.0\.1:[0-9]+)$/m.exec(out)?.[1];
        resolve(match[1]);
      }
    });
    service.once("exit", (code) => reject(new Error(`service exited with ${code}: ${out}`)));
  });
}

describe("the service process", () => {
  it("listens on loopback, mails a requested code and stops on SIGTERM", async () => {
    dataDir = mkdtempSync(join(tmpdir(), "quilmora-service-main-"));
    child = spawn(process.execPath, ["--import", "tsx", "src/main.ts", "--port", "0", "--data", dataDir], {
      cwd: serviceDir,
      stdio: ["ignore", "pipe", "inherit"],
    });
    const base = await listeningAddress(child);

    const reply = await fetch(`${base}/api/auth/request-code`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ email: "lan@example.com" }),
    });
    expect([reply.status, await reply.json()]).toEqual([200, { ok: true }]);
    expect(readFileSync(join(dataDir, MAILBOX_FILE), "utf8")).toMatch(/"to":"lan@example.com".*[0-9]{6}/);
    // Started without --dev: the development routes do not exist.
    expect((await fetch(`${base}/api/dev/mails`)).status).toBe(404);
    expect((await fetch(`${base}/api/dev/varsheen/connect`, { method: "POST" })).status).toBe(404);
    // The partner stand-in answers on its own port (a consent without its query is refused).
    expect((await fetch(`${partnerBase}/oauth/authorize`)).status).toBe(400);

    child.kill("SIGTERM");
    const [code] = await once(child, "exit");
    expect(code).toBe(0);
  }, 20_000);
});
