import type { FastifyInstance } from "fastify";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildApp } from "../app";
import { newestInstaller, parseRange } from "./release-routes";

const INSTALLER = Buffer.from(Array.from({ length: 1000 }, (_, i) => (i * 7) % 256));
const MANIFEST = '{"linux":{"version":"1.10.0"}}';

let root: string;
let app: FastifyInstance;
beforeAll(async () => {
  root = mkdtempSync(join(tmpdir(), "quilmora-releases-"));
  const releases = join(root, "releases");
  mkdirSync(join(releases, "sub"), { recursive: true });
  writeFileSync(join(releases, "quilmora-latest.json"), MANIFEST);
  writeFileSync(join(releases, "Quilmora-Setup-1.10.0"), INSTALLER);
  writeFileSync(join(releases, "Quilmora-Setup-1.9.9"), "older");
  writeFileSync(join(root, "secret"), "outside the folder");
  app = await buildApp({ dataDir: join(root, "data"), dev: false, releasesDir: releases });
});
afterAll(async () => {
  await app.close();
  rmSync(root, { recursive: true, force: true });
});

const request = (method: "GET" | "HEAD", url: string, headers: Record<string, string> = {}) =>
  app.inject({ method, url, headers: { host: "127.0.0.1:47870", ...headers } });

describe("the release site", () => {
  it("serves the feed and the installers whole", async () => {
    const feed = await request("GET", "/ban-cai/quilmora-latest.json");
    expect([feed.statusCode, feed.headers["content-type"], feed.body]).toEqual([200, "application/json", MANIFEST]);

    const installer = await request("GET", "/ban-cai/Quilmora-Setup-1.10.0");
    expect(installer.statusCode).toBe(200);
    expect(installer.headers["accept-ranges"]).toBe("bytes");
    expect(installer.headers["content-length"]).toBe("1000");
    expect(installer.rawPayload.equals(INSTALLER)).toBe(true);

    const head = await request("HEAD", "/ban-cai/Quilmora-Setup-1.10.0");
    expect([head.statusCode, head.headers["content-length"], head.rawPayload.length]).toEqual([200, "1000", 0]);
  });

  it.each([
    ["bytes=990-", 990, 999],
    ["bytes=0-0", 0, 0],
    ["bytes=-5", 995, 999],
    ["bytes=-5000", 0, 999],
    ["bytes=100-199", 100, 199],
    ["bytes=900-5000", 900, 999],
  ])("answers %s with 206 and its part", async (range, first, last) => {
    const reply = await request("GET", "/ban-cai/Quilmora-Setup-1.10.0", { range });
    expect(reply.statusCode).toBe(206);
    expect(reply.headers["content-range"]).toBe(`bytes ${first}-${last}/1000`);
    expect(reply.rawPayload.equals(INSTALLER.subarray(first, last + 1))).toBe(true);
  });

  it.each(["bytes=1000-", "bytes=5000-6000", "bytes=-0"])("answers %s with 416 and the size", async (range) => {
    const reply = await request("GET", "/ban-cai/Quilmora-Setup-1.10.0", { range });
    expect([reply.statusCode, reply.headers["content-range"]]).toEqual([416, "bytes */1000"]);
  });

  it.each(["bytes=0-1,5-6", "items=0-1", "bytes=20-10", "bytes=x-"])("serves %s as the whole file", async (range) => {
    const reply = await request("GET", "/ban-cai/Quilmora-Setup-1.10.0", { range });
    expect([reply.statusCode, reply.rawPayload.length]).toEqual([200, 1000]);
  });

  it.each(["../secret", "..%2Fsecret", "%2E%2E%2Fsecret", "sub", "missing", ".", ""])(
    "finds only files of the folder by name: %s",
    async (name) => {
      const reply = await request("GET", `/ban-cai/${name}`);
      expect(reply.statusCode).toBe(404);
      expect(reply.body).not.toContain("outside");
    },
  );

  it("links the newest installer from both download pages", async () => {
    const vi = await request("GET", "/tai-xuong/");
    expect(vi.headers["content-type"]).toBe("text/html; charset=utf-8");
    expect(vi.body).toContain('<a href="/ban-cai/Quilmora-Setup-1.10.0">');
    expect(vi.body).toContain('lang="vi"');
    const en = await request("GET", "/en/tai-xuong/");
    expect(en.body).toContain('<a href="/ban-cai/Quilmora-Setup-1.10.0">');
    expect(en.body).toContain("Download Quilmora");
  });

  it("answers loopback host names only", async () => {
    const reply = await app.inject({
      method: "GET",
      url: "/ban-cai/quilmora-latest.json",
      headers: { host: "quilmora.com" },
    });
    expect(reply.statusCode).toBe(403);
  });
});

describe("newestInstaller", () => {
  it("compares versions as numbers and ignores other names", () => {
    expect(newestInstaller(["Quilmora-Setup-1.9.9", "Quilmora-Setup-1.10.0", "Quilmora-Setup-2.0.0.part"])).toBe(
      "Quilmora-Setup-1.10.0",
    );
    expect(newestInstaller(["quilmora-latest.json", "Quilmora-Setup-1.4", "notes.txt"])).toBeNull();
  });
});

describe("parseRange", () => {
  it("refuses every range of an empty file", () => {
    expect(parseRange("bytes=0-", 0)).toBe("unsatisfiable");
    expect(parseRange("bytes=-1", 0)).toBe("unsatisfiable");
    expect(parseRange(undefined, 0)).toBe("whole");
  });
});
