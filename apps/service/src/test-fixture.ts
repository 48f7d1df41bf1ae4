// Shared by the test files: a service over a fresh data folder with a clock the test moves.
import type { FastifyInstance, InjectOptions, LightMyRequestResponse } from "fastify";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { type AppConfig, buildApp, MAILBOX_FILE } from "./app";
import { SESSION_COOKIE } from "./auth/session-cookie";
import { Mailbox } from "./mailbox";
import type { VarsheenConfig } from "./varsheen/register";

export const START_TIME = Date.UTC(2026, 0, 5, 9, 0, 0);

export interface TestService {
  app: FastifyInstance;
  dataDir: string;
  now(): number;
  advance(ms: number): void;
  post(url: string, body: unknown, cookie?: string): Promise<LightMyRequestResponse>;
  get(url: string, cookie?: string): Promise<LightMyRequestResponse>;
  /** The code of the newest mail to the address. */
  lastCode(email: string): string;
  /** Requests a code and signs in with it; returns the session cookie's value. */
  signIn(email: string): Promise<string>;
  /** Builds the app again over the same data folder, as a restart would. */
  restart(): Promise<void>;
  close(): Promise<void>;
}

export function sessionCookieOf(response: LightMyRequestResponse): { value: string; [attribute: string]: unknown } {
  const cookie = response.cookies.find((c) => c.name === SESSION_COOKIE);
  if (cookie === undefined) throw new Error("the reply sets no session cookie");
  return cookie;
}

export async function startTestService(
  options: {
    dev?: boolean;
    bugReportDailyCap?: number;
    varsheen?: VarsheenConfig;
    logger?: AppConfig["logger"];
    printFileStore?: AppConfig["printFileStore"];
  } = {},
): Promise<TestService> {
  const dataDir = mkdtempSync(join(tmpdir(), "quilmora-service-"));
  let now = START_TIME;
  const clock = () => now;
  const build = () =>
    buildApp({
      dataDir,
      dev: options.dev ?? false,
      clock,
      ...(options.bugReportDailyCap === undefined ? {} : { bugReportDailyCap: options.bugReportDailyCap }),
      ...(options.varsheen === undefined ? {} : { varsheen: options.varsheen }),
      ...(options.logger === undefined ? {} : { logger: options.logger }),
      ...(options.printFileStore === undefined ? {} : { printFileStore: options.printFileStore }),
    });
  let app = await build();

  const send = (request: InjectOptions, cookie?: string) =>
    app.inject({ ...request, cookies: cookie === undefined ? {} : { [SESSION_COOKIE]: cookie } });

  const service: TestService = {
    get app() {
      return app;
    },
    dataDir,
    now: clock,
    advance(ms) {
      now += ms;
    },
    post: (url, body, cookie) => send({ method: "POST", url, payload: body as InjectOptions["payload"] }, cookie),
    get: (url, cookie) => send({ method: "GET", url }, cookie),
    lastCode(email) {
      const mail = new Mailbox(join(dataDir, MAILBOX_FILE), clock).list().find((m) => m.to === email);
      const code = mail?.subject.match(/[0-9]{6}/)?.[0];
      if (code === undefined) throw new Error(`no code was mailed to ${email}`);
      return code;
    },
    async signIn(email) {
      const requested = await service.post("/api/auth/request-code", { email });
      if (requested.statusCode !== 200) throw new Error(`request-code answered ${requested.body}`);
      const verified = await service.post("/api/auth/verify", { email, code: service.lastCode(email) });
      if (verified.statusCode !== 200) throw new Error(`verify answered ${verified.body}`);
      return sessionCookieOf(verified).value;
    },
    async restart() {
      await app.close();
      app = await build();
    },
    async close() {
      await app.close();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
  return service;
}
