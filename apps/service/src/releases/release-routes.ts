import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import { createReadStream, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { fail } from "../http/replies";

const INSTALLER = /^Quilmora-Setup-([0-9]{1,9})\.([0-9]{1,9})\.([0-9]{1,9})$/;

/** A regular file of the releases folder with exactly this name; no part of a request ever becomes a path. */
function releaseFile(dir: string, name: string): { path: string; size: number } | null {
  let names: string[];
  try {
    names = readdirSync(dir);
  } catch {
    return null;
  }
  if (!names.includes(name)) return null;
  const path = join(dir, name);
  try {
    const info = statSync(path);
    return info.isFile() ? { path, size: info.size } : null;
  } catch {
    return null;
  }
}

function compareVersions(a: readonly number[], b: readonly number[]): number {
  for (let i = 0; i < 3; i += 1) {
    if (a[i] !== b[i]) return (a[i] ?? 0) - (b[i] ?? 0);
  }
  return 0;
}

/** The newest installer's name by version, or null. */
export function newestInstaller(names: readonly string[]): string | null {
  let best: { name: string; version: number[] } | null = null;
  for (const name of names) {
    const match = INSTALLER.exec(name);
    if (!match) continue;
    const version = match.slice(1, 4).map(Number);
    if (best === null || compareVersions(version, best.version) > 0) best = { name, version };
  }
  return best?.name ?? null;
}

export type ByteRange = { start: number; end: number } | "whole" | "unsatisfiable";

/**
 * One "bytes=" range of a file of `size` bytes (inclusive end). Anything this server does not serve as a part
 * (several ranges, another unit, a malformed value) gets the whole file, as HTTP allows.
 */
export function parseRange(header: string | undefined, size: number): ByteRange {
  if (header === undefined) return "whole";
  const match = /^bytes=([0-9]*)-([0-9]*)$/.exec(header.trim());
  if (!match || (match[1] === "" && match[2] === "")) return "whole";
  const [first, last] = [match[1]!, match[2]!];
  if (first === "") {
    const suffix = Number(last);
    if (suffix === 0 || size === 0) return "unsatisfiable";
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(first);
  const end = last === "" ? size - 1 : Math.min(Number(last), size - 1);
  if (last !== "" && Number(last) < start) return "whole";
  if (start >= size) return "unsatisfiable";
  return { start, end };
}

function downloadPage(dir: string, english: boolean): string {
  let names: string[] = [];
  try {
    names = readdirSync(dir);
  } catch {
    // An unreadable folder offers nothing.
  }
  const newest = newestInstaller(names);
  const title = english ? "Download Quilmora" : "Tải Quilmora";
  const body =
    newest === null
      ? `<p>${english ? "No installer is published yet." : "Chưa có bản cài nào."}</p>`
      : `<p><a href="/ban-cai/${newest}">${newest}</a></p>`;
  return `<!doctype html>\n<html lang="${english ? "en" : "vi"}"><meta charset="utf-8"><title>${title}</title>\n<h1>${title}</h1>\n${body}\n</html>\n`;
}

function sendFile(reply: FastifyReply, file: { path: string; size: number }, range: ByteRange, head: boolean) {
  const type = file.path.endsWith(".json") ? "application/json" : "application/octet-stream";
  reply.header("accept-ranges", "bytes").header("content-type", type);
  if (range === "unsatisfiable") {
    return reply.code(416).header("content-range", `bytes */${file.size}`).send();
  }
  const { start, end } = range === "whole" ? { start: 0, end: file.size - 1 } : range;
  if (range !== "whole") reply.code(206).header("content-range", `bytes ${start}-${end}/${file.size}`);
  reply.header("content-length", String(Math.max(0, end - start + 1)));
  if (head || file.size === 0) return reply.send();
  return reply.send(createReadStream(file.path, { start, end }));
}

/**
 * The maker's release site for a local shell: the update feed and the installers of `dir` under "/ban-cai/", and the
 * download pages linking the newest installer.
 */
export function registerReleaseRoutes(app: FastifyInstance, dir: string): void {
  const serve = (head: boolean) => async (request: FastifyRequest, reply: FastifyReply) => {
    const { name } = request.params as { name: string };
    const file = releaseFile(dir, name);
    if (file === null) return fail(reply, 404, "not_found");
    return sendFile(reply, file, parseRange(request.headers.range, file.size), head);
  };
  // Before the GET route, which would otherwise bring a HEAD route of its own that opens the file for nothing.
  app.head("/ban-cai/:name", serve(true));
  app.get("/ban-cai/:name", serve(false));
  for (const [path, english] of [
    ["/tai-xuong/", false],
    ["/en/tai-xuong/", true],
  ] as const) {
    app.get(path, async (_request, reply) =>
      reply.header("content-type", "text/html; charset=utf-8").send(downloadPage(dir, english)),
    );
  }
}
