import { createHash } from "node:crypto";
import { MAP_PAGE_PATH } from "./map-page";

const POLICY_HEAD = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
// The desktop shell's policy, with the loopback addresses a partner's desktop agent serves photos from (the page
// downloads and shows those as it does photos on https hosts).
const POLICY_TAIL =
  "; style-src 'self' 'unsafe-inline' https:; font-src 'self' data: https:; " +
  "img-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*; media-src 'self' data: blob:; " +
  "connect-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*; worker-src 'self' blob:; " +
  "object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors 'none'";

/** True when an opening script tag (lower-cased) loads its code from elsewhere: a "src" attribute follows. */
function isExternalScript(tag: string): boolean {
  return /\ssrc\s*=/.test(tag);
}

/** The Content-Security-Policy of an HTML page: its inline scripts are allowed by their SHA-256 alone. */
export function pageSecurityPolicy(html: string): string {
  let hashes = "";
  const scripts = /<script(?=[\t\n\f\r >])([^>]*)>([\s\S]*?)<\/script>/gi;
  for (const match of html.matchAll(scripts)) {
    if (isExternalScript(match[1]?.toLowerCase() ?? "")) continue;
    const text = (match[2] ?? "").replace(/\r\n?/g, "\n");
    hashes += ` 'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
  }
  return `${POLICY_HEAD}${hashes}${POLICY_TAIL}`;
}

const LOOPBACK_HOST = /^(?:127\.0\.0\.1|localhost|\[::1\])(?::[0-9]{1,5})?$/i;

/**
 * The frames a page of the site may hold: the site's own map page and nothing else. A source with a path names
 * that one address, so it is written with the host the page was loaded from (a loopback name, which the request
 * guard has checked); any other host frames nothing.
 */
export function frameSource(host: string): string {
  return LOOPBACK_HOST.test(host) ? `frame-src http://${host.toLowerCase()}${MAP_PAGE_PATH}` : "frame-src 'none'";
}
