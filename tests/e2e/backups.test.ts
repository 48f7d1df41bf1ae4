// Album backups tried as a new user would: the stand-in service, the shell with a stand-in for the system's folder
// dialog, Debian's Chromium as its window. A wedding album is made on one machine and backed up to a file; a second
// machine (a fresh home and browser profile) opens it, finds the moved originals again, prints, opens it a second
// time and refuses a damaged copy.
import { execFile } from "node:child_process";
import { mkdir, mkdtemp, readdir, readFile, rename, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { isDeepStrictEqual, promisify } from "node:util";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Album } from "../../packages/domain/src";
import {
  addToReport,
  albumNames,
  newAlbum,
  signInShell,
  storedDigests,
  studioLogo,
  weddingPhotos,
  type StoredDigests,
} from "./support/backup-pages";
import { fakeFolderDialog } from "./support/folder-dialog";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { storedAlbum } from "./support/stored-album";
import { startWindowShell, until, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);
const NAME = "Đám cưới Hà & Nam";
const EMAIL = "sao-luu@studio.test";
const PHOTO_COUNT = 12;

const localDate = () => {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
};

/**
 * The whole album with what a save by another account on another machine may change left out. Compared as values:
 * the restore rebuilds the album through its schema, which may write an element's keys in another order.
 */
const content = (album: Album) => ({ ...album, ownerId: "", updatedAt: 0 });

describe.skipIf(!process.env.DISPLAY)("album backups between two machines", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let root = "";
  let homeA = "";
  let homeB = "";
  let photos = "";
  let service: RunningService;
  let shell: WindowShell | undefined;
  let page: Page;
  let origin = "";
  let albumId = "";
  let backupFile = "";
  let original: Album;
  let digestsA: StoredDigests;
  let pickFolder: (folder: string) => Promise<void>;
  const report: Record<string, unknown> = {};
  const toast = () => page.locator(".toast");

  const openBackup = async (file: string) => {
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Mở file sao lưu", exact: true }).first().click(),
    ]);
    await chooser.setFiles(file);
  };

  beforeAll(async () => {
    root = keep ?? (await mkdtemp(path.join(tmpdir(), "qmr-backups-")));
    await mkdir(path.join(root, "manual"), { recursive: true });
    homeA = await mkdtemp(path.join(tmpdir(), "qmr-backups-a-"));
    homeB = await mkdtemp(path.join(tmpdir(), "qmr-backups-b-"));
    photos = path.join(homeA, "Ảnh cưới");
    await mkdir(photos, { recursive: true });
    const files = await weddingPhotos(photos, PHOTO_COUNT);
    const logo = await studioLogo(path.join(homeA, "logo-studio.png"));
    service = await startService();

    shell = await startWindowShell({ home: homeA, env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    origin = await signInShell(page, (email) => service.latestCode(email), EMAIL);
    await page.evaluate(() => localStorage.setItem("qmr.tour.editor.v1", "1"));

    albumId = await newAlbum(page, origin, NAME);
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
    ]);
    await chooser.setFiles(files);
    await page.getByRole("heading", { name: `${PHOTO_COUNT} ảnh trong album` }).waitFor({ timeout: 120_000 });
    await until(
      async () => ((await storedAlbum<Album>(page, albumId))?.photos.length === PHOTO_COUNT ? true : undefined),
      "the photos stored",
      60_000,
    );
    await page.getByRole("button", { name: "Tự dàn trang", exact: true }).click();
    await page.waitForURL(`${origin}/album/${albumId}`, { timeout: 120_000 });

    // A studio logo from My images on the first spread.
    await page.getByRole("tab", { name: "Trang trí" }).click();
    const [logoChooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Thêm ảnh của tôi" }).first().click(),
    ]);
    await logoChooser.setFiles(logo);
    await page
      .getByRole("button", { name: /^logo-studio/ })
      .first()
      .click();
    await until(
      async () =>
        JSON.stringify((await storedAlbum<Album>(page, albumId))?.spreads ?? []).includes('"type":"asset"')
          ? true
          : undefined,
      "the logo on the spread",
    );
    await page.goto(`${origin}/album`);
  }, 480_000);

  afterAll(async () => {
    if (keep) await addToReport(root, report);
    const code = await shell?.stop();
    await service?.stop();
    await rm(homeA, { recursive: true, force: true });
    await rm(homeB, { recursive: true, force: true });
    if (!keep) await rm(root, { recursive: true, force: true });
    expect(code, shell?.output()).toBe(0);
  });

  it('saves "Dam-cuoi-Ha-Nam_<date>.quilmora" with the album, its previews and the logo from "Sao lưu ra file"', async () => {
    await page
      .locator(".album-card", { hasText: NAME })
      .getByRole("button", { name: /^Thêm thao tác/ })
      .click();
    // The test's browser connection takes the download over from the window: it is saved where the test says.
    const [download] = await Promise.all([
      page.waitForEvent("download", { timeout: 120_000 }),
      page.getByRole("menuitem", { name: "Sao lưu ra file" }).click(),
    ]);
    const name = `Dam-cuoi-Ha-Nam_${localDate()}.quilmora`;
    await toast().getByText(`Đã lưu "${name}" vào thư mục Tải về.`, { exact: false }).waitFor({ timeout: 120_000 });
    report.backupNote = await toast().innerText();
    expect(download.suggestedFilename()).toBe(name);
    backupFile = path.join(root, "manual", name);
    await download.saveAs(backupFile);

    await run("unzip", ["-tq", backupFile]);
    const { stdout } = await run("unzip", ["-Z1", backupFile], { encoding: "utf8" });
    const entries = stdout.trim().split("\n");
    expect(entries.slice(0, 2)).toEqual(["mimetype", "album.json"]);
    expect(entries.filter((entry) => entry.startsWith("anh/"))).toHaveLength(2 * PHOTO_COUNT);
    expect(entries.filter((entry) => /^rieng\/[0-9a-f]{64}\.png$/.test(entry))).toHaveLength(1);
    const manifest = JSON.parse((await run("unzip", ["-p", backupFile, "album.json"], { encoding: "utf8" })).stdout);
    expect(manifest).toMatchObject({ type: "quilmora-sao-luu", version: 2 });

    original = (await storedAlbum<Album>(page, albumId))!;
    digestsA = await storedDigests(page);
    // The first machine is done: its originals move, as if the photographer tidied the disk.
    const code = await shell!.stop();
    shell = undefined;
    expect(code).toBe(0);
  }, 180_000);

  it("opens the backup on a second machine with the same album, previews and logo", async () => {
    pickFolder = await fakeFolderDialog(homeB);
    shell = await startWindowShell({ home: homeB, env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    // The studio's second computer, signed in as its assistant: the service sends one code per address at a time.
    origin = await signInShell(page, (email) => service.latestCode(email), "tro-ly@studio.test");
    await page.getByRole("heading", { name: "Làm album đầu tiên" }).waitFor();
    await openBackup(backupFile);
    await toast().getByText(`Đã mở album "${NAME}" từ file sao lưu.`).waitFor({ timeout: 120_000 });
    report.restored = await toast().innerText();

    const restored = (await storedAlbum<Album>(page, albumId))!;
    const digestsB = await storedDigests(page);
    const ids = original.photos.map((photo) => photo.id);
    const roundTrip = {
      albumEqual: isDeepStrictEqual(content(restored), content(original)),
      previewsEqual: ids.every((id) => JSON.stringify(digestsB.previews[id]) === JSON.stringify(digestsA.previews[id])),
      assetsEqual: JSON.stringify(digestsB.assets) === JSON.stringify(digestsA.assets),
      photosAdded: digestsB.photoCount,
    };
    report.roundTrip = roundTrip;
    expect(roundTrip).toEqual({ albumEqual: true, previewsEqual: true, assetsEqual: true, photosAdded: PHOTO_COUNT });
    expect(Object.keys(digestsA.assets)).toHaveLength(1);
  }, 240_000);

  it("names the 12 photos without originals, finds all 12 in the moved folder and prints a JPEG", async () => {
    await page.goto(`${origin}/album/${albumId}/xuat`);
    const notice = page.locator(".originals-notice");
    await notice.getByText("QMR-408").waitFor({ timeout: 60_000 });
    // The names sit under the note's fold, eight of them in no promised order, and "…" for the rest.
    await notice.getByText("Chi tiết", { exact: true }).click();
    const detail = await notice.locator(".error-note-detail code").innerText();
    report.notice = await notice.innerText();
    const listed = /^(\d+) ảnh: (.*)…$/.exec(detail);
    expect(listed, detail).not.toBeNull();
    const names = listed![2]!.split(", ");
    expect(Number(listed![1])).toBe(PHOTO_COUNT);
    expect(names).toHaveLength(8);
    expect(new Set(names).size).toBe(8);
    const originalNames = original.photos.map((photo) => photo.name);
    for (const name of names) expect(originalNames).toContain(name);

    const moved = path.join(root, "Ảnh đã dời");
    await rm(moved, { recursive: true, force: true });
    await rename(photos, moved);
    await pickFolder(moved);
    await page.getByRole("button", { name: "Tìm ảnh gốc trong thư mục…" }).click();
    const found = page.locator(".relink-result");
    await found.getByText(`Đã tìm lại ${PHOTO_COUNT}/${PHOTO_COUNT} ảnh gốc.`).waitFor({ timeout: 120_000 });
    report.relink = await found.innerText();
    await expect.poll(() => page.locator(".originals-notice .error-note").count(), { timeout: 30_000 }).toBe(0);

    await page.getByRole("radio", { name: "JPG", exact: true }).click();
    await page.getByLabel("Độ phân giải").selectOption("150");
    const print = path.join(root, "print");
    await rm(print, { recursive: true, force: true });
    await pickFolder(print);
    const start = page.getByRole("button", { name: "Lưu file JPG để đem in" });
    await expect.poll(() => start.isEnabled(), { timeout: 60_000 }).toBe(true);
    await start.click();
    await page.locator(".export-result").getByText("Đã lưu bản in vào thư mục").waitFor({ timeout: 300_000 });
    const [sub] = await readdir(print);
    const sheets = (await readdir(path.join(print, sub!))).filter((name) => name.endsWith(".jpg"));
    expect(sheets.length).toBeGreaterThan(0);
    for (const sheet of sheets) {
      const { stderr } = await run("djpeg", ["-outfile", "/dev/null", path.join(print, sub!, sheet)], {
        encoding: "utf8",
      });
      expect(stderr).toBe("");
    }
    await page.screenshot({ path: path.join(ARTEFACTS, "backups-export.png"), fullPage: true });
  }, 480_000);

  it('opens the same backup again as "(khôi phục)" without writing a photo twice', async () => {
    await page.goto(`${origin}/album`);
    const before = (await storedDigests(page)).photoCount;
    await openBackup(backupFile);
    await toast()
      .getByText(`Đã mở "${NAME} (khôi phục)" thành album mới (album này đã có trên máy, không bị ghi đè).`)
      .waitFor({ timeout: 120_000 });
    report.restoredAgain = await toast().innerText();
    await expect.poll(() => albumNames(page)).toEqual(expect.arrayContaining([NAME, `${NAME} (khôi phục)`]));
    report.albumNames = await albumNames(page);
    const photosAdded = (await storedDigests(page)).photoCount - before;
    report.roundTrip = { ...(report.roundTrip as object), photosAddedAgain: photosAdded };
    expect(photosAdded).toBe(0);
  }, 180_000);

  it("refuses a backup with one flipped byte as QMR-105 and keeps the list as it was", async () => {
    const bytes = await readFile(backupFile);
    const { stdout } = await run("unzip", ["-Z1", backupFile], { encoding: "utf8" });
    const fifth = stdout
      .trim()
      .split("\n")
      .filter((entry) => entry.startsWith("anh/"))[8]!;
    // The middle of the fifth photo's 512 preview: its local header names it, its data follows.
    const at = bytes.indexOf(Buffer.from(fifth)) + fifth.length + 200;
    bytes[at] = bytes[at]! ^ 0xff;
    const damaged = path.join(root, "manual", "hong.quilmora");
    await writeFile(damaged, bytes);

    const albumsBefore = (await albumNames(page)).length;
    await openBackup(damaged);
    const note = page.locator(".error-note", { hasText: "QMR-105" });
    await note.waitFor({ timeout: 60_000 });
    await page.reload();
    const albumsAfter = (await albumNames(page)).length;
    report.damaged = { code: "QMR-105", albumsBefore, albumsAfter };
    expect(albumsAfter).toBe(albumsBefore);
  }, 120_000);
});
