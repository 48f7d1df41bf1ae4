import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { createReadStream } from "node:fs";
import { chmod, copyFile, mkdir, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { chromium, type Browser, type Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { startWindowShell, until, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);
const UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quilmora";

/** The test build's neighbours: the two signed versions, the signing tool and the key pair made with them. */
function buildFile(name: string): string {
  const binary = process.env.QUILMORA_BINARY;
  if (!binary) throw new Error("QUILMORA_BINARY must name the built shell (make test-e2e sets it)");
  return path.join(path.dirname(binary), name);
}

async function sha256Of(file: string): Promise<string> {
  const hash = createHash("sha256");
  for await (const chunk of createReadStream(file)) hash.update(chunk as Buffer);
  return hash.digest("hex");
}

/** The shell's page in the browser listening on the port, once one shows the shell's origin. */
async function shellPage(port: number): Promise<{ browser: Browser; page: Page }> {
  return until(
    async () => {
      const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`, { timeout: 2_000 });
      const page = browser
        .contexts()
        .flatMap((context) => context.pages())
        .find((candidate) => /^http:\/\/127\.0\.0\.1:\d+\/(?!__k)/.test(candidate.url()));
      if (page) return { browser, page };
      await browser.close();
      return undefined;
    },
    "the updated shell's page",
    90_000,
  );
}

/**
 * A user's installed 1.3.0 learns of a signed 1.3.1 from the release site, downloads it with one click and comes
 * back as 1.3.1 on the same origin, with what the page had stored.
 */
describe.skipIf(!process.env.DISPLAY)("updating the installed program", () => {
  let service: RunningService;
  let releases: string;
  let home: string;
  let shell: WindowShell;
  let updated: { browser: Browser; page: Page } | undefined;
  const install = () => path.join(home, "local", "Programs", "Quilmora");
  const updatesFolder = () => path.join(home, "local", "com.quilmora.desktop", "updates");
  const registry = () => path.join(home, "roaming", "com.quilmora.desktop", "registry.json");

  beforeAll(async () => {
    releases = await mkdtemp(path.join(tmpdir(), "qmr-e2e-releases-"));
    await copyFile(buildFile("quilmora-update-1.3.1"), path.join(releases, "Quilmora-Setup-1.3.1"));
    service = await startService({ args: ["--releases", releases] });
    await run(buildFile("quilmora-sign-update"), [
      "sign",
      "--key",
      buildFile(path.join("update-keys", "secret.key")),
      "--version",
      "1.3.1",
      "--url",
      `${service.base}/ban-cai/Quilmora-Setup-1.3.1`,
      "--installer",
      path.join(releases, "Quilmora-Setup-1.3.1"),
      "--note-vi",
      "Xuất PDF nhanh hơn",
      "--note-en",
      "Faster PDF export",
      "--out",
      path.join(releases, "quilmora-latest.json"),
    ]);

    // As the installer leaves a user's machine: the program in its install folder and its uninstall entry.
    home = await mkdtemp(path.join(tmpdir(), "qmr-e2e-update-"));
    await mkdir(install(), { recursive: true });
    await copyFile(buildFile("quilmora-update-1.3.0"), path.join(install(), "quilmora"));
    await chmod(path.join(install(), "quilmora"), 0o755);
    await mkdir(path.dirname(registry()), { recursive: true, mode: 0o700 });
    await writeFile(
      registry(),
      JSON.stringify({
        [UNINSTALL_KEY]: {
          DisplayName: "Quilmora",
          DisplayVersion: "1.3.0",
          UninstallString: `${path.join(install(), "quilmora")} --uninstall`,
        },
      }),
      { mode: 0o600 },
    );
    shell = await startWindowShell({
      home,
      program: path.join(install(), "quilmora"),
      args: [],
      env: { QUILMORA_API_BASE: service.base, QUILMORA_UPDATE_ORIGIN: service.base },
    });
  });

  afterAll(async () => {
    if (updated) {
      // The updated copy is no child of the test's: it is asked to quit the way the page would.
      await updated.page.evaluate(() => fetch("/__desktop/quit", { method: "POST" })).catch(() => undefined);
      await updated.browser.close().catch(() => undefined);
    }
    await shell?.stop({ keepFolders: true });
    await service?.stop();
    await rm(releases, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it("offers 1.3.1 with its notes, downloads it with one click and restarts into it", async () => {
    const { page } = shell;
    const origin = new URL(page.url()).origin;
    await page.getByLabel("Email").waitFor({ timeout: 30_000 });
    const email = "lan@studio.test";
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Gửi mã đăng nhập" }).click();
    const codeField = page.getByLabel("Mã đăng nhập");
    await codeField.waitFor();
    await codeField.fill(await service.latestCode(email));
    await page.getByRole("button", { name: "Đăng nhập", exact: true }).click();
    await page.waitForURL(`${origin}/album`);
    await page.evaluate(() => localStorage.setItem("qmr.e2e.before-update", "kept"));

    // The shell checks its feed a few seconds after start; the user opens the album list afterwards.
    await expect
      .poll(
        () => page.evaluate(async () => ((await (await fetch("/__desktop/update")).json()) as { state: string }).state),
        {
          timeout: 60_000,
        },
      )
      .toBe("available");
    await page.goto(`${origin}/album`);
    const card = page.getByRole("region", { name: "Bản Quilmora mới" });
    await card.waitFor();
    expect(await card.textContent()).toContain("1.3.1");
    expect(await card.textContent()).toContain("Xuất PDF nhanh hơn");
    await mkdir(ARTEFACTS, { recursive: true });
    await page.screenshot({ path: path.join(ARTEFACTS, "update-card.png") });

    await card.getByRole("button", { name: "Cập nhật ngay" }).click();
    await card.getByRole("progressbar", { name: "Tiến độ tải" }).waitFor();
    expect(await shell.exited()).toBe(0);

    updated = await shellPage(shell.devtoolsPort);
    expect(new URL(updated.page.url()).origin).toBe(origin);
    await expect
      .poll(
        () =>
          updated!.page.evaluate(
            () => (window as unknown as { __QUILMORA_DESKTOP__?: { version: string } }).__QUILMORA_DESKTOP__?.version,
          ),
        {
          timeout: 30_000,
        },
      )
      .toBe("1.3.1");
    expect(await updated.page.evaluate(() => localStorage.getItem("qmr.e2e.before-update"))).toBe("kept");
    const status = (await updated.page.evaluate(async () => (await fetch("/__desktop/update")).json())) as {
      current: string;
      manual: boolean;
    };
    expect(status).toMatchObject({ current: "1.3.1", manual: false });

    expect(await sha256Of(path.join(install(), "quilmora"))).toBe(await sha256Of(buildFile("quilmora-update-1.3.1")));
    const records = JSON.parse(await readFile(registry(), "utf8")) as Record<string, Record<string, unknown>>;
    expect(records[UNINSTALL_KEY]).toMatchObject({ DisplayVersion: "1.3.1", UninstallString: expect.any(String) });
    // The updated program's start cleared the installer it no longer needs.
    expect(await readdir(updatesFolder())).toEqual([]);
  });
});
