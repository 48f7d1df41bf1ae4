import type { FastifyInstance } from "fastify";
import { fail } from "./replies";

const LOOPBACK_HOSTS = new Set(["127.0.0.1", "localhost", "[::1]"]);
const SAME_SITE_FETCHES = new Set(["same-origin", "none"]);

/** The host name of a Host header value ("127.0.0.1:47870", "[::1]:47870"), lower-cased. */
function hostName(host: string): string {
  const lower = host.toLowerCase();
  if (lower.startsWith("[")) {
    const end = lower.indexOf("]");
    return end < 0 ? lower : lower.slice(0, end + 1);
  }
  const colon = lower.indexOf(":");
  return colon < 0 ? lower : lower.slice(0, colon);
}

export type GuardVerdict = "pass" | "bad_host" | "cross_origin";

/**
 * The service listens on loopback only, yet a web page elsewhere can still reach it: through a host name
 * that resolves to 127.0.0.1 (DNS rebinding) or with a cross-site request. Only loopback host names pass,
 * and a request that says where it comes from must come from this service's own origin or from the site
 * origin the service stands for (which is what the desktop shell's forwarding proxy sends). A page load from
 * another site (a link, the partner's consent page sending the user back) is a navigation: it reads nothing
 * back and passes on its host alone.
 */
export function judgeRequest(
  headers: {
    host?: string | undefined;
    origin?: string | undefined;
    "sec-fetch-site"?: string | string[] | undefined;
    "sec-fetch-mode"?: string | string[] | undefined;
  },
  siteOrigin: string,
  method = "GET",
): GuardVerdict {
  const host = headers.host;
  if (host === undefined || !LOOPBACK_HOSTS.has(hostName(host))) return "bad_host";
  if ((method === "GET" || method === "HEAD") && headers["sec-fetch-mode"] === "navigate") return "pass";
  const origin = headers.origin?.toLowerCase();
  if (origin !== undefined && origin !== `http://${host.toLowerCase()}` && origin !== siteOrigin.toLowerCase()) {
    return "cross_origin";
  }
  const site = headers["sec-fetch-site"];
  if (site !== undefined && (typeof site !== "string" || !SAME_SITE_FETCHES.has(site))) return "cross_origin";
  return "pass";
}

export function installRequestGuard(app: FastifyInstance, siteOrigin: string): void {
  // Callback hooks: every request passes here, and an async hook costs a promise and a turn of the queue.
  app.addHook("onRequest", (request, reply, done) => {
    if (judgeRequest(request.headers, siteOrigin, request.method) === "pass") done();
    else void fail(reply, 403, "forbidden");
  });
}
