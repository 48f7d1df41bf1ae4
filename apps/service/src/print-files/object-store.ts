import { createHmac, hkdfSync, randomBytes, timingSafeEqual } from "node:crypto";
import { createReadStream, createWriteStream, mkdirSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { open, rename, rm } from "node:fs/promises";
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { pipeline } from "node:stream/promises";
import { z } from "zod";
import type { Clock } from "../clock";

export const UPLOAD_WINDOW_MS = 60 * 60 * 1000;
const SWEEP_EVERY_MS = 60 * 60 * 1000;
const LOOPBACK_HOSTS = new Set(["127.0.0.1", "localhost", "[::1]"]);
const OBJECT_ID = /^[A-Za-z0-9_-]{22}$/;
const DIGITS = /^[0-9]{1,16}$/;
const WRITE_CHUNK = 1024 * 1024;

/** One object's addresses, as a ticket hands them out. */
export interface SignedObject {
  uploadUrl: string;
  downloadUrl: string;
}

/** What the store knows of a claimed object: written when its one PUT starts. */
const claimSchema = z.object({ keepUntil: z.number(), uploadBy: z.number() });

/** The store's signing key, derived from the service's key so that neither can stand in for the other. */
export class StoreKey {
  private readonly key: Buffer;

  constructor(serviceKey: Buffer) {
    this.key = Buffer.from(hkdfSync("sha256", serviceKey, Buffer.alloc(0), "quilmora print-file store", 32));
  }

  mac(parts: readonly string[]): string {
    return createHmac("sha256", this.key).update(parts.join("\n")).digest("base64url");
  }

  verify(parts: readonly string[], sig: string | null): boolean {
    if (sig === null) return false;
    const expected = Buffer.from(this.mac(parts));
    const given = Buffer.from(sig);
    return given.length === expected.length && timingSafeEqual(given, expected);
  }
}

/**
 * Signs addresses for the object store. The service and the store share the service's key, as a web service and a
 * cloud store would: the store keeps no record of tickets, it trusts what the key signed (object, size, deadlines).
 */
export class ObjectSigner {
  constructor(
    private readonly key: StoreKey,
    readonly base: string,
  ) {}

  /** A fresh object of `size` bytes, to be put before `uploadBy` and kept until `keepUntil`. */
  sign(name: string, size: number, uploadBy: number, keepUntil: number): SignedObject {
    const id = randomBytes(16).toString("base64url");
    const put = new URLSearchParams({
      size: String(size),
      by: String(uploadBy),
      keep: String(keepUntil),
      sig: this.key.mac(["PUT", id, String(size), String(uploadBy), String(keepUntil)]),
    });
    const get = new URLSearchParams({
      keep: String(keepUntil),
      sig: this.key.mac(["GET", id, name, String(keepUntil)]),
    });
    return {
      uploadUrl: `${this.base}/o/${id}?${put.toString()}`,
      downloadUrl: `${this.base}/o/${id}/${encodeURIComponent(name)}?${get.toString()}`,
    };
  }
}

type Refusal = { status: number; reason: string };

interface PutRequest {
  id: string;
  size: number;
  uploadBy: number;
  keepUntil: number;
}

/**
 * The temporary store for print files: a loopback listener of its own that takes one PUT per signed object,
 * streamed to disk, and serves the file back until its keeping time has passed. Pages of any origin may put
 * (the address itself is the permission), never with credentials.
 */
export class ObjectStore {
  private server: Server | undefined;
  private sweeper: NodeJS.Timeout | undefined;
  private readonly key: StoreKey;

  constructor(
    private readonly folder: string,
    serviceKey: Buffer,
    private readonly clock: Clock,
  ) {
    mkdirSync(folder, { recursive: true, mode: 0o700 });
    this.key = new StoreKey(serviceKey);
  }

  /** Listens on loopback; resolves with the store's base address. */
  async listen(port: number): Promise<ObjectSigner> {
    const server = createServer((request, response) => this.answer(request, response, false));
    // curl and other clients ask before sending a large body: refuse before a byte of it is sent.
    server.on("checkContinue", (request, response) => this.answer(request, response, true));
    server.requestTimeout = 0;
    this.server = server;
    await new Promise<void>((resolve, reject) => {
      server.once("error", reject);
      server.listen(port, "127.0.0.1", () => resolve());
    });
    this.sweep();
    this.sweeper = setInterval(() => this.sweep(), SWEEP_EVERY_MS).unref();
    const { port: bound } = server.address() as AddressInfo;
    return new ObjectSigner(this.key, `http://127.0.0.1:${bound}`);
  }

  private answer(request: IncomingMessage, response: ServerResponse, expectsContinue: boolean): void {
    // A client gone mid-body is an ordinary end here, never a crash of the service.
    request.on("error", () => undefined);
    response.on("error", () => undefined);
    this.handle(request, response, expectsContinue).catch(() => {
      if (!response.headersSent) refuse(request, response, { status: 500, reason: "server_error" });
      else response.destroy();
    });
  }

  async close(): Promise<void> {
    clearInterval(this.sweeper);
    const server = this.server;
    if (server === undefined) return;
    server.closeAllConnections();
    await new Promise<void>((resolve) => server.close(() => resolve()));
  }

  /** Removes kept files past their time, and claims whose upload never finished in time. */
  sweep(): void {
    const now = this.clock();
    let names: string[];
    try {
      names = readdirSync(this.folder);
    } catch {
      return;
    }
    for (const name of names) {
      if (!name.endsWith(".claim")) continue;
      const id = name.slice(0, -".claim".length);
      const claim = this.readClaim(id);
      // A claim without data is a PUT that failed: it keeps refusing its address until the address expires.
      const idle = !existsFile(join(this.folder, id)) && !existsFile(join(this.folder, `${id}.part`));
      if (claim === undefined || claim.keepUntil <= now || (idle && claim.uploadBy <= now)) this.forget(id);
    }
  }

  private async handle(request: IncomingMessage, response: ServerResponse, expectsContinue: boolean): Promise<void> {
    response.setHeader("access-control-allow-origin", "*");
    response.setHeader("cache-control", "no-store");
    const host = hostName(request.headers.host ?? "");
    if (!LOOPBACK_HOSTS.has(host)) return refuse(request, response, { status: 403, reason: "forbidden" });
    const url = new URL(request.url ?? "/", "http://store");
    const path = /^\/o\/([^/]+)(?:\/([^/]*))?$/.exec(url.pathname);
    if (path === null) return refuse(request, response, { status: 404, reason: "not_found" });
    const id = path[1] ?? "";
    if (!OBJECT_ID.test(id)) return refuse(request, response, { status: 404, reason: "not_found" });

    if (request.method === "OPTIONS" && path[2] === undefined) {
      response.writeHead(204, {
        "access-control-allow-methods": "PUT",
        "access-control-allow-headers": "content-type",
        "access-control-max-age": "600",
      });
      response.end();
      return;
    }
    if (request.method === "PUT" && path[2] === undefined) {
      const checked = this.checkPut(id, url.searchParams, request);
      if ("status" in checked) return refuse(request, response, checked);
      return this.receive(checked, request, response, expectsContinue);
    }
    if ((request.method === "GET" || request.method === "HEAD") && path[2] !== undefined) {
      return this.serve(id, path[2], url.searchParams, request, response);
    }
    response.setHeader("allow", path[2] === undefined ? "PUT, OPTIONS" : "GET, HEAD");
    return refuse(request, response, { status: 405, reason: "method_not_allowed" });
  }

  private checkPut(id: string, query: URLSearchParams, request: IncomingMessage): PutRequest | Refusal {
    const [size, by, keep] = [query.get("size"), query.get("by"), query.get("keep")];
    if (size === null || by === null || keep === null || ![size, by, keep].every((v) => DIGITS.test(v)))
      return { status: 403, reason: "bad_signature" };
    if (!this.key.verify(["PUT", id, size, by, keep], query.get("sig")))
      return { status: 403, reason: "bad_signature" };
    if (Number(by) <= this.clock()) return { status: 403, reason: "expired" };
    if (request.headers["transfer-encoding"] !== undefined || request.headers["content-length"] === undefined)
      return { status: 411, reason: "length_required" };
    if (request.headers["content-length"] !== size) return { status: 400, reason: "wrong_size" };
    return { id, size: Number(size), uploadBy: Number(by), keepUntil: Number(keep) };
  }

  private async receive(
    put: PutRequest,
    request: IncomingMessage,
    response: ServerResponse,
    expectsContinue: boolean,
  ): Promise<void> {
    const target = join(this.folder, put.id);
    const part = `${target}.part`;
    // The claim is made with an exclusive create: of two PUTs to one address, only the first gets here.
    try {
      const claim = await open(`${target}.claim`, "wx", 0o600);
      await claim.writeFile(JSON.stringify({ keepUntil: put.keepUntil, uploadBy: put.uploadBy }));
      await claim.close();
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code === "EEXIST")
        return refuse(request, response, { status: 409, reason: "already_uploaded" });
      throw error;
    }
    if (expectsContinue) response.writeContinue();
    try {
      const sink = createWriteStream(part, { flags: "wx", mode: 0o600, highWaterMark: WRITE_CHUNK, flush: true });
      await pipeline(request, sink);
      if (sink.bytesWritten !== put.size) throw new Error("short body");
      await rename(part, target);
    } catch {
      // The one PUT is spent even when it failed: the page asks a fresh ticket for another try.
      await rm(part, { force: true });
      if (!response.headersSent && !response.destroyed)
        refuse(request, response, { status: 400, reason: "incomplete" });
      return;
    }
    response.writeHead(200, { "content-type": "application/json" });
    response.end(JSON.stringify({ ok: true }));
  }

  private serve(
    id: string,
    encodedName: string,
    query: URLSearchParams,
    request: IncomingMessage,
    response: ServerResponse,
  ): void {
    const keep = query.get("keep");
    let name: string;
    try {
      name = decodeURIComponent(encodedName);
    } catch {
      return refuse(request, response, { status: 404, reason: "not_found" });
    }
    if (keep === null || !DIGITS.test(keep) || !this.key.verify(["GET", id, name, keep], query.get("sig")))
      return refuse(request, response, { status: 404, reason: "not_found" });
    const target = join(this.folder, id);
    if (Number(keep) <= this.clock()) {
      this.forget(id);
      return refuse(request, response, { status: 404, reason: "expired" });
    }
    let size: number;
    try {
      size = statSync(target).size;
    } catch {
      return refuse(request, response, { status: 404, reason: "not_found" });
    }
    response.writeHead(200, {
      "content-type": "application/octet-stream",
      "content-length": String(size),
      "content-disposition": `attachment; filename*=UTF-8''${encodeURIComponent(name)}`,
      "x-content-type-options": "nosniff",
    });
    if (request.method === "HEAD") {
      response.end();
      return;
    }
    void pipeline(createReadStream(target, { highWaterMark: WRITE_CHUNK }), response).catch(() => response.destroy());
  }

  private readClaim(id: string): z.infer<typeof claimSchema> | undefined {
    try {
      const parsed = claimSchema.safeParse(JSON.parse(readFileSync(join(this.folder, `${id}.claim`), "utf8")));
      return parsed.success ? parsed.data : undefined;
    } catch {
      return undefined;
    }
  }

  private forget(id: string): void {
    // The file first: a claim left alone still refuses a second PUT to the same address.
    for (const suffix of ["", ".part", ".claim"]) rmSync(join(this.folder, id + suffix), { force: true });
  }
}

function existsFile(path: string): boolean {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

function hostName(host: string): string {
  const lower = host.toLowerCase();
  if (lower.startsWith("[")) return lower.slice(0, lower.indexOf("]") + 1);
  const colon = lower.indexOf(":");
  return colon < 0 ? lower : lower.slice(0, colon);
}

/** Answers a refusal and, when a body may still be on its way, closes the connection instead of reading it. */
function refuse(request: IncomingMessage, response: ServerResponse, refusal: Refusal): void {
  const pending = !request.complete;
  response.writeHead(refusal.status, {
    "content-type": "application/json",
    ...(pending ? { connection: "close" } : {}),
  });
  response.end(JSON.stringify({ ok: false, reason: refusal.reason }));
}
