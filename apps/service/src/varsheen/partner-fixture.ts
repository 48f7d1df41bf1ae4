// Shared by the partner tests: the partner stand-in on a free loopback port, and the consent round trip a browser
// would make between it and the service.
import type { FastifyInstance } from "fastify";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Clock } from "../clock";
import { buildPartnerApp } from "../partner/partner-app";
import { type PartnerFileInput, PartnerStore } from "../partner/partner-store";
import { SESSION_COOKIE } from "../auth/session-cookie";
import type { TestService } from "../test-fixture";

export interface TestPartner {
  app: FastifyInstance;
  store: PartnerStore;
  base: string;
  close(): Promise<void>;
}

export async function startTestPartner(clock: Clock): Promise<TestPartner> {
  const dir = mkdtempSync(join(tmpdir(), "quilmora-partner-"));
  const store = new PartnerStore(join(dir, "partner.sqlite"));
  const app = await buildPartnerApp({ store, clock });
  const base = await app.listen({ host: "127.0.0.1", port: 0 });
  return {
    app,
    store,
    base,
    async close() {
      await app.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

export const JPEG = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 16, 74, 70, 73, 70]);

export function file(fileName: string, extra: Partial<PartnerFileInput> = {}): PartnerFileInput {
  return {
    fileName,
    liked: false,
    recommended: false,
    comment: null,
    takenAt: null,
    copy: "original",
    bytes: JPEG,
    ...extra,
  };
}

/**
 * Asks the service for a consent and answers the partner's consent page as `email` would; gives the address the
 * partner sends the browser back to (the service's callback).
 */
export async function answerConsent(
  service: TestService,
  partner: TestPartner,
  cookie: string,
  email: string,
  options: { decision?: "allow" | "deny"; returnTo?: string } = {},
): Promise<URL> {
  const connect = await service.post("/api/varsheen/connect", { returnTo: options.returnTo ?? "/album" }, cookie);
  if (connect.statusCode !== 200) throw new Error(`connect answered ${connect.body}`);
  const consentUrl = new URL(connect.json<{ url: string }>().url);
  const form = new URLSearchParams(consentUrl.searchParams);
  form.set("email", email);
  form.set("decision", options.decision ?? "allow");
  const answer = await partner.app.inject({
    method: "POST",
    url: "/oauth/authorize",
    headers: { host: consentUrl.host, "content-type": "application/x-www-form-urlencoded" },
    payload: form.toString(),
  });
  const location = answer.headers.location;
  if (answer.statusCode !== 303 || typeof location !== "string") throw new Error(`consent answered ${answer.body}`);
  return new URL(location);
}

/** Follows the partner's redirect into the service as a browser (with this session, or none); gives where it ends. */
export async function returnFromConsent(service: TestService, back: URL, cookie?: string): Promise<string> {
  const reply = await service.app.inject({
    method: "GET",
    url: `${back.pathname}${back.search}`,
    headers: { "sec-fetch-site": "cross-site", "sec-fetch-mode": "navigate" },
    cookies: cookie === undefined ? {} : { [SESSION_COOKIE]: cookie },
  });
  const location = reply.headers.location;
  if (reply.statusCode !== 303 || typeof location !== "string") throw new Error(`callback answered ${reply.body}`);
  return location;
}
