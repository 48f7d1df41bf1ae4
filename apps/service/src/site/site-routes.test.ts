import Fastify, { type FastifyInstance } from "fastify";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { installFailureReplies } from "../http/replies";
import { installRequestGuard } from "../http/request-guard";
import { registerMapPage } from "./map-page";
import { registerSiteRoutes } from "./site-routes";

// The inline script's text with its line end as CRLF: the hash is taken over "var a=1;\n".
const INDEX =
  '<!doctype html><html><head><script>var a=1;\r\n</script><script type="module" src="/assets/app.js"></script></head></html>';
const INLINE_HASH = "'sha256-rkKbux4fOc+HKr/YgR8J2XI/MUwq68yxtRS4wCsqaio='";

let top: string;
let app: FastifyInstance;
beforeAll(async () => {
  top = mkdtempSync(join(tmpdir(), "quilmora-site-"));
  const root = join(top, "dist");
  mkdirSync(join(root, "assets"), { recursive: true });
  writeFileSync(join(root, "index.html"), INDEX);
  writeFileSync(join(root, "assets", "app.js"), "export {};\n");
  writeFileSync(join(top, "secret.txt"), "not for the site");
  app = Fastify();
  installFailureReplies(app);
  installRequestGuard(app, "https://quilmora.com");
  await registerSiteRoutes(app, root);
  registerMapPage(app);
  app.get("/api/known", async () => ({ ok: true }));
});
afterAll(async () => {
  await app.close();
  rmSync(top, { recursive: true, force: true });
});

describe("the web site", () => {
  it("answers the page's own paths with the page and its content policy", async () => {
    for (const url of ["/", "/album/moi?varsheen=a1&noi-varsheen=da-noi", "/index.html"]) {
      const reply = await app.inject({ url });
      expect([reply.statusCode, reply.body]).toEqual([200, INDEX]);
      expect(reply.headers["cache-control"]).toBe("no-cache");
      const policy = String(reply.headers["content-security-policy"]);
      expect(policy).toContain(`script-src 'self' 'wasm-unsafe-eval' ${INLINE_HASH};`);
      expect(policy).toContain("img-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*;");
      expect(policy).toContain("frame-ancestors 'none'");
    }
  });

  it("serves its files by name and nothing outside them", async () => {
    const script = await app.inject({ url: "/assets/app.js" });
    expect([script.statusCode, script.body, script.headers["cache-control"]]).toEqual([
      200,
      "export {};\n",
      "public, max-age=31536000, immutable",
    ]);
    expect(String(script.headers["content-type"])).toMatch(/javascript/);
    for (const url of ["/assets/missing.js", "/../secret.txt", "/%2e%2e/secret.txt", "/assets/..%2f..%2fsecret.txt"]) {
      const reply = await app.inject({ url });
      expect([url, reply.body]).not.toEqual([url, "not for the site"]);
      expect(reply.statusCode).not.toBe(500);
    }
    expect((await app.inject({ url: "/assets/missing.js" })).statusCode).toBe(404);
  });

  it("leaves the API's unknown paths to the API's own refusal", async () => {
    const reply = await app.inject({ url: "/api/nothing" });
    expect([reply.statusCode, reply.json()]).toEqual([404, { ok: false, reason: "not_found" }]);
    expect((await app.inject({ url: "/api/known" })).json()).toEqual({ ok: true });
  });

  it("opens for a page load from another site, but not for another site's scripts", async () => {
    const navigation = await app.inject({
      url: "/album?noi-varsheen=sai-email",
      headers: { "sec-fetch-site": "cross-site", "sec-fetch-mode": "navigate" },
    });
    expect(navigation.statusCode).toBe(200);
    const read = await app.inject({
      url: "/album",
      headers: { "sec-fetch-site": "cross-site", "sec-fetch-mode": "cors", origin: "https://evil.example" },
    });
    expect(read.statusCode).toBe(403);
  });

  it("lets a page frame the site's own map page and nothing else", async () => {
    for (const [host, source] of [
      ["127.0.0.1:47870", "frame-src http://127.0.0.1:47870/ban-do/nhung"],
      ["LOCALHOST:5173", "frame-src http://localhost:5173/ban-do/nhung"],
      ["[::1]:47870", "frame-src http://[::1]:47870/ban-do/nhung"],
    ]) {
      const reply = await app.inject({ url: "/nha-in/dang-ky", headers: { host } });
      expect(String(reply.headers["content-security-policy"]).split("; ")).toContain(source);
    }
  });

  it("draws the map page's marker from the query's numbers alone", async () => {
    const reply = await app.inject({
      url: "/ban-do/nhung?bbox=106.6595,10.7715,106.6675,10.7775&layer=mapnik&marker=10.7745,106.6635",
      headers: { "sec-fetch-mode": "navigate", "sec-fetch-dest": "iframe" },
    });
    expect(reply.statusCode).toBe(200);
    expect(reply.headers["content-security-policy"]).toMatch(/^default-src 'none';.*frame-ancestors 'self'/);
    expect(reply.body).toContain('style="left:50.00%;top:50.00%"');
    expect(reply.body).toContain("10.77450, 106.66350");
    expect(reply.body).not.toMatch(/<script|https?:\/\//);

    for (const query of ["marker=95,106", "marker=10.7,106.6<script>", "marker=a,b", ""]) {
      const page = await app.inject({ url: `/ban-do/nhung?${query}` });
      expect([query, page.statusCode, page.body.includes('class="pin"')]).toEqual([query, 200, false]);
      expect(page.body).not.toContain("<script");
    }
  });
});
