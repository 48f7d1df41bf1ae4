import { createServer, request as httpRequest, type Server } from "node:http";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { Readable } from "node:stream";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startService, type RunningService } from "./support/service";
import { startShell, type RunningShell } from "./support/shell";

const json = { "Content-Type": "application/json" };

async function me(shell: RunningShell): Promise<unknown> {
  const reply = await shell.fetch("/api/auth/me");
  expect(reply.status).toBe(200);
  return ((await reply.json()) as { user: unknown }).user;
}

describe("the shell holds the web service's session", () => {
  let service: RunningService;
  let home: string;

  beforeAll(async () => {
    service = await startService();
    home = await mkdtemp(path.join(tmpdir(), "qmr-e2e-session-"));
  });

  afterAll(async () => {
    await service?.stop();
    await rm(home, { recursive: true, force: true });
  });

  it("signs in through the shell, survives a restart, and a sign-out ends it for good", async () => {
    const env = { QUILMORA_API_BASE: service.base };
    let shell = await startShell({ env, home });
    const email = "minh@studio.test";
    const asked = await shell.fetch("/api/auth/request-code", {
      method: "POST",
      headers: json,
      body: JSON.stringify({ email }),
    });
    expect(asked.status).toBe(200);
    const verified = await shell.fetch("/api/auth/verify", {
      method: "POST",
      headers: json,
      body: JSON.stringify({ email, code: await service.latestCode(email) }),
    });
    expect(verified.status).toBe(200);
    // The service's cookie stays in the shell; the page never sees it.
    expect(verified.headers.get("set-cookie")).toBeNull();
    expect(await me(shell)).toMatchObject({ email });

    const sealed = await readFile(path.join(home, "local", "com.quilmora.desktop", "session.bin"));
    expect(sealed.includes(Buffer.from("qm_session"))).toBe(false);

    expect(await shell.stop(), shell.output()).toBe(0);
    shell = await startShell({ env, home });
    expect(await me(shell)).toMatchObject({ email });

    const out = await shell.fetch("/api/auth/logout", { method: "POST", headers: json, body: "{}" });
    expect(out.status).toBe(200);
    expect(await me(shell)).toBeNull();
    expect(await shell.stop(), shell.output()).toBe(0);

    shell = await startShell({ env, home });
    expect(await me(shell)).toBeNull();
    expect(await shell.stop(), shell.output()).toBe(0);
  });

  it("answers offline when the service does not answer", async () => {
    const shell = await startShell({ env: { QUILMORA_API_BASE: "http://127.0.0.1:1" } });
    const reply = await shell.fetch("/api/auth/me");
    expect(reply.status).toBe(502);
    expect(await reply.json()).toEqual({ error: "offline" });
    expect(await shell.stop(), shell.output()).toBe(0);
  });
});

describe("a large upload through the shell", () => {
  let sink: Server;
  let received = 0;

  beforeAll(async () => {
    sink = createServer((request, response) => {
      request.on("data", (chunk: Buffer) => (received += chunk.length));
      request.on("end", () => response.end(JSON.stringify({ received })));
    });
    await new Promise<void>((resolve) => sink.listen(0, "127.0.0.1", resolve));
  });

  afterAll(() => new Promise<void>((resolve) => sink.close(() => resolve())));

  it("streams 1 GiB to the service without holding it", async () => {
    const address = sink.address();
    if (address === null || typeof address === "string") throw new Error("no sink address");
    const shell = await startShell({ env: { QUILMORA_API_BASE: `http://127.0.0.1:${address.port}` } });
    // What the idle sanitizer build already holds (its static data grows with the program), so only the upload's
    // own growth is measured.
    const idle = /VmRSS:\s+(\d+) kB/.exec(await readFile(`/proc/${shell.pid}/status`, "utf8"))?.[1];
    const size = 1024 * 1024 * 1024;
    const chunk = Buffer.alloc(1024 * 1024);
    const url = new URL(shell.address);
    const status = await new Promise<number>((resolve, reject) => {
      const upload = httpRequest(
        {
          host: "127.0.0.1",
          port: Number(url.port),
          method: "PUT",
          path: "/api/print-files/upload",
          headers: {
            Cookie: `qlx_${url.port}=${shell.address.slice(shell.address.lastIndexOf("/") + 1)}`,
            "Content-Type": "application/octet-stream",
            "Content-Length": String(size),
          },
        },
        (response) => {
          response.resume();
          response.on("end", () => resolve(response.statusCode ?? 0));
        },
      );
      upload.on("error", reject);
      Readable.from(
        (function* () {
          for (let sent = 0; sent < size; sent += chunk.length) yield chunk;
        })(),
      ).pipe(upload);
    });
    expect(status).toBe(200);
    expect(received).toBe(size);
    const peak = /VmHWM:\s+(\d+) kB/.exec(await readFile(`/proc/${shell.pid}/status`, "utf8"))?.[1];
    // The shell under test is the sanitizer build, whose own bookkeeping counts here too.
    expect((Number(peak) - Number(idle)) * 1024).toBeLessThan(100 * 1024 * 1024);
    expect(await shell.stop(), shell.output()).toBe(0);
  });
});
