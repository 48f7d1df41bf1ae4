// Automatic backups into a folder tried as a new user would: the stand-in service, the shell with a stand-in for the
// system's folder dialog, Debian's Chromium as its window. Choosing the folder backs up every album at once, "Sao lưu
// ngay" rewrites the day's file of the album that changed, and a shell killed in the middle of a rewrite leaves the
// earlier file whole and no part file behind.
import { randomBytes } from "node:crypto";
import { execFile } from "node:child_process";
import { existsSync, statSync } from "node:fs";
import { cp, mkdir, mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Album } from "../../packages/domain/src";
import { addToReport, newAlbum, signInShell } from "./support/backup-pages";
import { fakeFolderDialog } from "./support/folder-dialog";
import { writeJpeg } from "./support/generated-jpeg";
import { startService, type RunningService } from "./support/service";
import { storedAlbum } from "./support/stored-album";
import { startWindowShell, until, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);
const EMAIL = "tu-sao-luu@studio.test";
const NOISE_PHOTOS = 30;
const CHUNK_BYTES = 33_554_432;

const localDate = () => {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
};

/** Every file under `folder`, relative, sorted. */
async function filesUnder(folder: string): Promise<string[]> {
  const entries = await readdir(folder, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(folder, path.join(entry.parentPath, entry.name)))
    .sort();
}

describe.skipIf(!process.env.DISPLAY)("automatic backups into a folder", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let root = "";
  let home = "";
  let auto = "";
  let service: RunningService;
  let shell: WindowShell | undefined;
  let page: Page;
  let origin = "";
  let pickFolder: (folder: string) => Promise<void>;
  const albums: { id: string; name: string; files: string[] }[] = [];
  const report: Record<string, unknown> = {};

  /** The album's folder: its name without marks, "_" and the first six letters and digits of its id. */
  const dirOf = (album: { id: string }, slug: string) => `${slug}_${album.id.replace(/[^A-Za-z0-9]/g, "").slice(0, 6)}`;
  const card = () => page.locator(".auto-backup-card");
  const openCard = async () => {
    await page.goto(`${origin}/album`);
    await page.getByRole("button", { name: "Tự sao lưu: xem ở Cài đặt › Lưu trữ và sao lưu" }).click();
    await card().waitFor({ timeout: 30_000 });
  };

  const addPhotos = async (albumId: string, files: string[], total: number) => {
    await page.goto(`${origin}/album/${albumId}/anh`);
    // Picked about 16 MB at a time, each batch stored before the next is picked.
    const batches: string[][] = [];
    let bytes = Infinity;
    for (const file of files) {
      const size = statSync(file).size;
      if (bytes + size > 16_000_000) {
        batches.push([]);
        bytes = 0;
      }
      batches.at(-1)!.push(file);
      bytes += size;
    }
    let stored = total - files.length;
    for (const batch of batches) {
      const [chooser] = await Promise.all([
        page.waitForEvent("filechooser"),
        page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
      ]);
      await chooser.setFiles(batch, { timeout: 300_000 });
      stored += batch.length;
      const wanted = stored;
      await until(
        async () => ((await storedAlbum<Album>(page, albumId))?.photos.length === wanted ? true : undefined),
        `${wanted} photos stored`,
        240_000,
      );
    }
    await until(
      async () => ((await storedAlbum<Album>(page, albumId))?.photos.length === total ? true : undefined),
      `${total} photos stored`,
      240_000,
    );
  };

  beforeAll(async () => {
    root = keep ?? (await mkdtemp(path.join(tmpdir(), "qmr-auto-backups-")));
    auto = path.join(root, "auto");
    await rm(auto, { recursive: true, force: true });
    home = await mkdtemp(path.join(tmpdir(), "qmr-auto-backups-home-"));
    const photos = path.join(home, "photos");
    await mkdir(photos, { recursive: true });
    const small = async (name: string, colour: [number, number, number]) => {
      const file = path.join(photos, name);
      await writeJpeg(file, 300, 200, (i) => colour.map((c) => (c + i) & 255) as [number, number, number]);
      return file;
    };
    // Noise keeps every preview near its full size, so the album's backup takes more than two chunks.
    const noise = [];
    for (let k = 0; k < NOISE_PHOTOS; k++) {
      const file = path.join(photos, `NOISE_${String(k + 1).padStart(2, "0")}.jpg`);
      const bytes = randomBytes(1700 * 1134 * 3);
      await writeJpeg(file, 1700, 1134, (i) => [bytes[3 * i]!, bytes[3 * i + 1]!, bytes[3 * i + 2]!]);
      noise.push(file);
    }
    pickFolder = await fakeFolderDialog(home);
    service = await startService();
    shell = await startWindowShell({ home, env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    origin = await signInShell(page, (email) => service.latestCode(email), EMAIL);

    const plan = [
      {
        name: "Kỷ yếu 12A1",
        files: [await small("lop-1.jpg", [200, 40, 40]), await small("lop-2.jpg", [40, 200, 40])],
      },
      { name: "Thôi nôi bé Na", files: [await small("na-1.jpg", [40, 40, 200])] },
      { name: "Nhiễu 30 ảnh", files: noise },
    ];
    for (const { name, files } of plan) {
      const id = await newAlbum(page, origin, name);
      await addPhotos(id, files, files.length);
      albums.push({ id, name, files });
    }
    await page.goto(`${origin}/album`);
  }, 900_000);

  afterAll(async () => {
    if (keep) await addToReport(root, report);
    const code = await shell?.stop();
    await service?.stop();
    await rm(home, { recursive: true, force: true });
    if (!keep) await rm(root, { recursive: true, force: true });
    expect(code, shell?.output()).toBe(0);
  });

  it("backs up all three albums into their own folders as soon as the folder is chosen", async () => {
    await openCard();
    await pickFolder(auto);
    await card().getByRole("button", { name: "Chọn thư mục sao lưu" }).click();
    await card().getByText("đã sao lưu 3 album.").waitFor({ timeout: 300_000 });
    const date = localDate();
    expect(await filesUnder(auto)).toEqual(
      [
        `${dirOf(albums[0]!, "Ky-yeu-12A1")}/Ky-yeu-12A1_${date}.quilmora`,
        `${dirOf(albums[1]!, "Thoi-noi-be-Na")}/Thoi-noi-be-Na_${date}.quilmora`,
        `${dirOf(albums[2]!, "Nhieu-30-anh")}/Nhieu-30-anh_${date}.quilmora`,
      ].sort(),
    );
    for (const file of await filesUnder(auto)) await run("unzip", ["-tq", path.join(auto, file)]);
    expect(await card().innerText()).toContain(`Đang sao lưu vào thư mục "${path.basename(auto)}".`);
  }, 360_000);

  it('rewrites only the changed album\'s file of the day on "Sao lưu ngay"', async () => {
    const [first] = albums;
    const file = path.join(auto, dirOf(first!, "Ky-yeu-12A1"), `Ky-yeu-12A1_${localDate()}.quilmora`);
    const photosIn = async () =>
      (
        JSON.parse((await run("unzip", ["-p", file, "album.json"], { encoding: "utf8" })).stdout) as {
          photos: unknown[];
        }
      ).photos.length;
    expect(await photosIn()).toBe(2);
    const extra = path.join(home, "photos", "lop-3.jpg");
    await writeJpeg(extra, 300, 200, (i) => [i & 255, 90, 160]);
    await addPhotos(first!.id, [extra], 3);

    const before = await filesUnder(auto);
    await openCard();
    await card().getByRole("button", { name: "Sao lưu ngay" }).click();
    await card().getByText("đã sao lưu 1 album.").waitFor({ timeout: 120_000 });
    expect(await filesUnder(auto)).toEqual(before);
    expect(await photosIn()).toBe(3);
  }, 360_000);

  it("keeps the earlier file whole when the shell is killed while the rewrite's second chunk leaves", async () => {
    const noise = albums[2]!;
    const folder = path.join(auto, dirOf(noise, "Nhieu-30-anh"));
    const file = path.join(folder, `Nhieu-30-anh_${localDate()}.quilmora`);
    const earlier = await readFile(file);
    expect(earlier.length).toBeGreaterThan(CHUNK_BYTES);
    await cp(file, path.join(root, "earlier.quilmora"));
    // A change, so that the album is due again.
    const extra = path.join(home, "photos", "NOISE_31.jpg");
    await writeJpeg(extra, 600, 400, (i) => [(i * 7) & 255, (i * 13) & 255, (i * 29) & 255]);
    await addPhotos(noise.id, [extra], NOISE_PHOTOS + 1);

    await openCard();
    let killed = false;
    await page.route("**/__desktop/folders/write*", async (route) => {
      const offset = Number(new URL(route.request().url()).searchParams.get("off"));
      if (offset >= CHUNK_BYTES && !killed) {
        killed = true;
        process.kill(shell!.pid, "SIGKILL");
        return;
      }
      await route.continue();
    });
    await card().getByRole("button", { name: "Sao lưu ngay" }).click();
    await until(async () => (killed ? true : undefined), "the second chunk", 300_000);
    await shell!.exited();
    // The shell's browser ends with it when its pipe closes; one that did not would hold the profile.
    const cdp = await shell!.browser.newBrowserCDPSession().catch(() => null);
    await cdp?.send("Browser.close").catch(() => undefined);
    await shell!.browser.close().catch(() => undefined);

    const whole = (await readFile(file)).equals(earlier);
    shell = await startWindowShell({ home, env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    await page.waitForLoadState();
    const left = (await filesUnder(folder)).filter((name) => !name.endsWith(".quilmora"));
    report.crash = { earlierIntact: whole, partLeft: left.length > 0 };
    expect(whole).toBe(true);
    expect(left).toEqual([]);
    await run("unzip", ["-tq", file]);
    expect(existsSync(file)).toBe(true);
  }, 600_000);
});
