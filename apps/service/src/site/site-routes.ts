import fastifyStatic from "@fastify/static";
import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import { readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { fail } from "../http/replies";
import { frameSource, pageSecurityPolicy } from "./page-policy";

const INDEX = "/index.html";

/** The shell's cache rules for its embedded files: hashed bundles for a year, the pages always checked again. */
export function siteCacheControl(path: string): string {
  if (path.startsWith("/assets/")) return "public, max-age=31536000, immutable";
  if (["/library/", "/samples/", "/brand/", "/icons/"].some((prefix) => path.startsWith(prefix)))
    return "public, max-age=2592000";
  if (path.endsWith(".html") || path.endsWith(".xml")) return "no-cache";
  return "public, max-age=86400";
}

/** The request path decoded, or undefined when it cannot be. */
function decodedPath(url: string): string | undefined {
  const path = url.split("?", 1)[0] ?? "";
  try {
    return decodeURIComponent(path);
  } catch {
    return undefined;
  }
}

/**
 * Serves the built page as the maker's web site: its files by name, and the page itself for every other path
 * outside "/api/" so that the page's router takes addresses such as "/album?noi-varsheen=da-noi". A file is found
 * among the files listed when the service starts; no part of a request is used as a path.
 */
export async function registerSiteRoutes(app: FastifyInstance, siteDir: string): Promise<void> {
  const root = resolve(siteDir);
  const files = new Set(
    readdirSync(root, { recursive: true, withFileTypes: true })
      .filter((entry) => entry.isFile())
      .map((entry) => `/${resolve(entry.parentPath, entry.name).slice(root.length + 1)}`),
  );
  if (!files.has(INDEX)) throw new Error(`${root} holds no index.html: build the page first`);
  const pages = new Map<string, { html: string; policy: string }>();
  for (const file of files) {
    if (!file.endsWith(".html")) continue;
    const html = readFileSync(root + file, "utf8");
    pages.set(file, { html, policy: pageSecurityPolicy(html) });
  }

  await app.register(fastifyStatic, { root, serve: false, cacheControl: false, etag: true, lastModified: false });

  const sendPage = (request: FastifyRequest, reply: FastifyReply, file: string) => {
    const page = pages.get(file);
    if (page === undefined) return fail(reply, 404, "not_found");
    return reply
      .header("content-type", "text/html; charset=utf-8")
      .header("cache-control", "no-cache")
      .header("content-security-policy", `${page.policy}; ${frameSource(request.host)}`)
      .header("x-content-type-options", "nosniff")
      .header("referrer-policy", "same-origin")
      .send(page.html);
  };

  app.get("/*", async (request, reply) => {
    const path = decodedPath(request.url);
    if (path === undefined) return fail(reply, 400, "bad_request");
    if (path.startsWith("/api/") || path === "/api") return fail(reply, 404, "not_found");
    if (pages.has(path)) return sendPage(request, reply, path);
    if (files.has(path)) {
      reply
        .header("cache-control", siteCacheControl(path))
        .header("x-content-type-options", "nosniff")
        .header("referrer-policy", "same-origin");
      return reply.sendFile(path.slice(1));
    }
    // A missing file (a name with an extension) is a 404; any other path is one of the page's own.
    if (/\.[A-Za-z0-9]{1,12}$/.test(path)) return fail(reply, 404, "not_found");
    return sendPage(request, reply, INDEX);
  });
}
