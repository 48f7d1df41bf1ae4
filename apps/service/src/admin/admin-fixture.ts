// Shared by the administration tests: an administrator signed in through the real steps, and console requests.
import Database from "better-sqlite3";
import type { LightMyRequestResponse } from "fastify";
import { join } from "node:path";
import { Secret, TOTP } from "otpauth";
import { DATABASE_FILE } from "../app";
import { openDatabase } from "../db";
import type { TestService } from "../test-fixture";
import { ADMIN_COOKIE } from "./admin-guard";
import { bootstrapOwner } from "./bootstrap";

export interface TestAdmin {
  email: string;
  cookie: string;
  secret: string;
}

export function adminPost(
  service: TestService,
  url: string,
  body: unknown,
  cookie?: string,
  headers: Record<string, string> = { "x-quilmora-admin": "1" },
): Promise<LightMyRequestResponse> {
  return service.app.inject({
    method: "POST",
    url: `/api/admin${url}`,
    headers,
    payload: body as Record<string, unknown>,
    cookies: cookie === undefined ? {} : { [ADMIN_COOKIE]: cookie },
  });
}

export function adminGet(
  service: TestService,
  url: string,
  cookie?: string,
  headers: Record<string, string> = { "x-quilmora-admin": "1" },
): Promise<LightMyRequestResponse> {
  return service.app.inject({
    method: "GET",
    url: `/api/admin${url}`,
    headers,
    cookies: cookie === undefined ? {} : { [ADMIN_COOKIE]: cookie },
  });
}

/** The authenticator's code at the service's time, `stepOffset` half-minutes away. */
export function totpCode(service: TestService, admin: { email: string; secret: string }, stepOffset = 0): string {
  const totp = new TOTP({ label: admin.email, secret: Secret.fromBase32(admin.secret), period: 30 });
  return totp.generate({ timestamp: service.now() + stepOffset * 30_000 });
}

export function bootstrap(service: TestService, email: string): void {
  const db = openDatabase(join(service.dataDir, DATABASE_FILE));
  try {
    if (bootstrapOwner(db, email, service.now()) !== "ok") throw new Error("bootstrap refused");
  } finally {
    db.close();
  }
}

/** Signs an invited or bootstrapped administrator in for the first time: mailed code, then enrolment. */
export async function enrollAdmin(service: TestService, email: string): Promise<TestAdmin> {
  const requested = await adminPost(service, "/auth/request-code", { email });
  if (requested.statusCode !== 200) throw new Error(`request-code answered ${requested.body}`);
  const verified = await adminPost(service, "/auth/verify", { email, code: service.lastCode(email) });
  if (verified.json().next !== "enroll") throw new Error(`verify answered ${verified.body}`);
  const cookie = verified.cookies.find((c) => c.name === ADMIN_COOKIE)?.value ?? "";
  const started = await adminPost(service, "/auth/totp/enroll-start", {}, cookie);
  const secret = String(started.json().secret);
  const finished = await adminPost(
    service,
    "/auth/totp/enroll-finish",
    { code: totpCode(service, { email, secret }) },
    cookie,
  );
  if (finished.statusCode !== 200) throw new Error(`enroll-finish answered ${finished.body}`);
  return { email, cookie, secret };
}

/** Rows of the audit log, oldest first, read beside the service. */
export function auditRows(service: TestService): { actor: string; action: string; target: string; reason: string }[] {
  const db = new Database(join(service.dataDir, DATABASE_FILE), { readonly: true });
  try {
    return db.prepare("SELECT actor, action, target, reason FROM audit_log ORDER BY id").all() as never;
  } finally {
    db.close();
  }
}
