// Photos from a folder with a Vietnamese name, picked in the shell's own window on a system whose locale gives the
// browser no UTF-8: the C locale of a minimal install, or a UTF-8 locale that was never generated. Chromium turns a
// picked path into a file through the C library's locale, so under ASCII it could open none of them.
import { execFile } from "node:child_process";
import { mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { newAlbum, signInShell, studioLogo, weddingPhotos } from "./support/backup-pages";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { storedAlbum } from "./support/stored-album";
import { startWindowShell, until, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);

const FOLDER = "Cưới Minh Thư & Quốc Anh";
const MISSING_LOCALE = "vi_QM.UTF-8";
const PNG = "Cô dâu chú rể.png";

describe.skipIf(!process.env.DISPLAY)("photos from a folder with a Vietnamese name, whatever the locale", () => {
  let root = "";
  let files: string[] = [];
  let service: RunningService;

  beforeAll(async () => {
    root = await mkdtemp(path.join(tmpdir(), "qmr-locale-"));
    const folder = path.join(root, FOLDER);
    await mkdir(folder, { recursive: true });
    files = [...(await weddingPhotos(folder, 2)), await studioLogo(path.join(folder, PNG))];
    service = await startService();
    await mkdir(ARTEFACTS, { recursive: true });
  }, 120_000);

  afterAll(async () => {
    await service?.stop();
    if (root) await rm(root, { recursive: true, force: true });
  });

  // The second names a UTF-8 locale no system has: Vietnamese for a territory code that ISO keeps for private use.
  // A locale that happens to be installed would pass without the shell's mend, so its absence is checked first.
  it.each([
    ["LANG=C", "C", "c"],
    ["a UTF-8 locale the system lacks", MISSING_LOCALE, "missing"],
  ])(
    "imports every photo under its own name with %s",
    async (_case, lang, tag) => {
      if (lang === MISSING_LOCALE) {
        const { stdout } = await run("locale", ["-a"]);
        const installed = stdout.split("\n").map((name) => name.toLowerCase().replace("utf-8", "utf8"));
        expect(installed, `${MISSING_LOCALE} is installed here: the case would show nothing`).not.toContain(
          MISSING_LOCALE.toLowerCase().replace("utf-8", "utf8"),
        );
      }
      let shell: WindowShell | undefined;
      try {
        shell = await startWindowShell({ env: { QUILMORA_API_BASE: service.base, LANG: lang } });
        const { page } = shell;
        const origin = await signInShell(page, (email) => service.latestCode(email), `locale-${tag}@studio.test`);
        const albumId = await newAlbum(page, origin, FOLDER);
        // The names the browser hands the page's file field, noted before the page empties it.
        await page.evaluate(() => {
          const picked: string[] = [];
          Object.assign(window, { qmrPicked: picked });
          const note = (event: Event) =>
            picked.push(...Array.from((event.target as HTMLInputElement).files ?? [], (file) => file.name));
          document.addEventListener("change", note, true);
        });
        // Playwright hands the paths to the window's file input over the debugging connection, as the file dialog
        // does: the browser opens each by its path.
        const [chooser] = await Promise.all([
          page.waitForEvent("filechooser"),
          page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
        ]);
        await chooser.setFiles(files);
        const names = files.map((file) => path.basename(file)).sort();
        await expect
          .poll(() => page.evaluate(() => (window as unknown as { qmrPicked: string[] }).qmrPicked.toSorted()), {
            timeout: 15_000,
          })
          .toEqual(names);
        const imported = page.getByRole("heading", { name: `${files.length} ảnh trong album` });
        const refused = page.locator(".error-note");
        await imported.or(refused).first().waitFor({ timeout: 60_000 });
        expect(await refused.allInnerTexts()).toEqual([]);
        await page.locator(".photos-progress").waitFor({ state: "detached", timeout: 30_000 });
        await page.screenshot({ path: path.join(ARTEFACTS, `locale-paths-${tag}.png`) });

        const stored = await until(async () => {
          const album = await storedAlbum<{ photos: { name: string }[] }>(page, albumId);
          return album?.photos.length === files.length ? album : undefined;
        }, "the photos stored");
        expect(stored.photos.map((photo) => photo.name).sort()).toEqual(names);

        // The shell keeps each original where it is, at its real path.
        const ledger = JSON.parse(
          await readFile(path.join(shell.home, "local/com.quilmora.desktop/photos.json"), "utf8"),
        ) as Record<string, { path: string; mode: string }>;
        expect(
          Object.values(ledger)
            .map((entry) => [entry.path, entry.mode])
            .sort(),
        ).toEqual(files.map((file) => [file, "link"]).sort());
      } finally {
        if (shell) expect(await shell.stop(), shell.output()).toBe(0);
      }
    },
    300_000,
  );
});
