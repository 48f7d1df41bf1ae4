import { readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const DIST = fileURLToPath(new URL("../../apps/web/dist/", import.meta.url));

/** `make test-e2e` builds the release page first; this reads what the shell embeds. */
describe("the release bundle", () => {
  it("carries no development route and keeps the sign-in routes", async () => {
    const files = (await readdir(path.join(DIST, "assets"))).filter((name) => name.endsWith(".js"));
    const code = (await Promise.all(files.map((name) => readFile(path.join(DIST, "assets", name), "utf8")))).join("\n");
    expect(files.length).toBeGreaterThan(0);
    expect(code).not.toContain("/api/dev/");
    expect(code).not.toContain("/dev/hop-thu");
    expect(files.filter((name) => name.startsWith("dev-"))).toEqual([]);
    expect(code).toContain("/api/auth/verify");
  });

  it("draws its animated icons from its own files, never from an icon API", async () => {
    const files = await readdir(path.join(DIST, "assets"));
    const player = files.filter((name) => name.startsWith("animated-icon-player-") && name.endsWith(".js"));
    expect(player).toHaveLength(1);
    const code = await readFile(path.join(DIST, "assets", player[0]!), "utf8");
    expect(code).toContain("<animate");
    for (const name of files.filter((file) => file.endsWith(".js"))) {
      expect(await readFile(path.join(DIST, "assets", name), "utf8"), name).not.toContain("iconify.design");
    }
  });

  it("paints the theme from an inline script ahead of every other script", async () => {
    const html = await readFile(path.join(DIST, "index.html"), "utf8");
    const first = html.indexOf("<script");
    expect(html.slice(first, html.indexOf(">", first) + 1)).toBe("<script>");
    expect(html.indexOf("qmr.theme")).toBeLessThan(html.indexOf('type="module"'));
  });
});
