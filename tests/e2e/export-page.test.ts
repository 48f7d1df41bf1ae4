// The export page tried as a new user would: the stand-in service, the shell with a stand-in for the system's
// folder dialog, Debian's Chromium as its window. The wedding album is added through the photos page and stored,
// then checked, printed, stopped and refused from the page's own controls.
import { execFile } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { mkdir, mkdtemp, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Album } from "../../packages/domain/src";
import { misfitsAtWindowSizes, NO_MISFITS } from "./support/control-fit";
import { fakeFolderDialog } from "./support/folder-dialog";
import { fillNewAlbum } from "./support/new-album";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { smallDisk } from "./support/small-disk";
import { weddingAlbum } from "./support/wedding-album";
import { startWindowShell, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);
const BASE = "Dam-cuoi-Ha-Nam";
const SUB = `${BASE}_ban-in`;
const MM_PER_PT = 25.4 / 72;

/** The photos of the wedding album, named after the ids its frames use. */
const PHOTOS = [
  { id: "p_a", width: 2400, height: 1600 },
  { id: "p_b", width: 1800, height: 1200 },
  { id: "p_c", width: 1600, height: 2400 },
  { id: "p_small", width: 800, height: 600 },
];

/** A gradient photo with some grain, so sheets are not trivially small. */
async function makePhoto(file: string, width: number, height: number, seed: number): Promise<void> {
  const pixels = Buffer.alloc(width * height * 3);
  let state = seed;
  for (let at = 0; at < pixels.length; at += 3) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    const x = (at / 3) % width;
    const y = Math.floor(at / 3 / width);
    pixels[at] = (x * 255) / width + (state >>> 29);
    pixels[at + 1] = (y * 255) / height + (state >>> 29);
    pixels[at + 2] = (seed * 60) & 255;
  }
  const ppm = `${file}.ppm`;
  await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  await run("cjpeg", ["-quality", "90", "-outfile", file, ppm]);
  await rm(ppm);
}

const albumsStore = (page: Page, albumId: string, next?: Album) =>
  page.evaluate(
    ({ id, value }) =>
      new Promise<Album>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const store = open.result.transaction("albums", "readwrite").objectStore("albums");
          const request = value ? store.put(value) : store.get(id);
          request.onsuccess = () => {
            open.result.close();
            resolve((value ?? request.result) as Album);
          };
          request.onerror = () => reject(request.error);
        };
      }),
    { id: albumId, value: next },
  );

/** A PDF box of `pdfinfo -box` in millimetres: [x0, y0, x1, y1]. */
function box(info: string, name: string): number[] {
  const match = new RegExp(`${name}:\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)`).exec(info);
  if (!match) throw new Error(`no ${name} in ${info}`);
  return match.slice(1).map((value) => Math.round(Number(value) * MM_PER_PT * 10) / 10);
}

async function decodes(file: string): Promise<void> {
  const { stderr } = await run("djpeg", ["-outfile", "/dev/null", file], { encoding: "utf8" });
  expect(stderr, file).toBe("");
}

describe.skipIf(!process.env.DISPLAY)("the export page", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let root = "";
  let home = "";
  let service: RunningService;
  let shell: WindowShell;
  let page: Page;
  let origin = "";
  let albumId = "";
  let mounted = "";
  const report: Record<string, unknown> = {};

  const exportTmp = () => path.join(home, "local", "com.quilmora.desktop", "export-tmp");
  const leftInTmp = () => (existsSync(exportTmp()) ? readdirSync(exportTmp()) : []);
  let pickFolder: (folder: string) => Promise<void>;
  const openExportPage = async (query = "") => {
    await page.goto(`${origin}/album/${albumId}/xuat${query}`);
    await page.locator(".export-page h1").waitFor({ timeout: 30_000 });
  };
  const mainButton = (kind: string) => page.getByRole("button", { name: `Lưu file ${kind} để đem in` });
  const result = () => page.locator(".export-result");
  /** The folder the page names: the picked folder's name, then the export's own subfolder. */
  const shownFolder = (folder: string) => `"${path.basename(folder)}/${SUB}"`;
  const chooseKind = (kind: string) => page.getByRole("radio", { name: kind, exact: true }).click();
  const chooseDpi = (dpi: number) => page.getByLabel("Độ phân giải").selectOption(String(dpi));

  beforeAll(async () => {
    root = keep ?? (await mkdtemp(path.join(tmpdir(), "qmr-export-page-")));
    await mkdir(root, { recursive: true });
    home = await mkdtemp(path.join(tmpdir(), "qmr-export-page-home-"));
    const photos = path.join(home, "photos");
    await mkdir(photos, { recursive: true });
    const files = await Promise.all(
      PHOTOS.map(async ({ id, width, height }, k) => {
        const file = path.join(photos, `${id}.jpg`);
        await makePhoto(file, width, height, k + 1);
        return file;
      }),
    );
    pickFolder = await fakeFolderDialog(home);

    service = await startService();
    shell = await startWindowShell({ home, env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    await page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ timeout: 30_000 });
    origin = new URL(page.url()).origin;
    const email = "in-an@studio.test";
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Gửi mã đăng nhập" }).click();
    await page.getByLabel("Mã đăng nhập").fill(await service.latestCode(email));
    await page.getByRole("button", { name: "Đăng nhập", exact: true }).click();
    await page.waitForURL(`${origin}/album`);

    await page.goto(`${origin}/album/moi`);
    albumId = await fillNewAlbum(page, "Đám cưới Hà & Nam");
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
    ]);
    await chooser.setFiles(files);
    await page.getByRole("heading", { name: "4 ảnh trong album" }).waitFor({ timeout: 60_000 });
    for (let tries = 0; (await albumsStore(page, albumId)).photos.length < PHOTOS.length; tries++) {
      if (tries > 200) throw new Error("the imported photos were never stored with the album");
      await page.waitForTimeout(100);
    }
    // Off the photos page, whose save of its own copy would come after ours.
    await page.goto(`${origin}/album`);

    // The layout the editor's drops would make: the wedding album's frames over the imported photos.
    const stored = await albumsStore(page, albumId);
    const idOf = (name: string) => stored.photos.find((photo) => photo.name === name)!.id;
    const wedding = weddingAlbum(stored.photos);
    let laidOut = JSON.stringify(wedding.spreads);
    for (const { id } of PHOTOS) laidOut = laidOut.replaceAll(`"${id}"`, `"${idOf(`${id}.jpg`)}"`);
    await albumsStore(page, albumId, {
      ...stored,
      spec: wedding.spec,
      spreads: JSON.parse(laidOut) as Album["spreads"],
      updatedAt: Date.now(),
    });
  }, 240_000);

  afterAll(async () => {
    if (keep) await writeFile(path.join(root, "report.json"), `${JSON.stringify(report, null, 2)}\n`);
    const code = await shell?.stop();
    await service?.stop();
    if (mounted) await run("umount", [mounted]).catch(() => undefined);
    await rm(home, { recursive: true, force: true });
    if (!keep) await rm(root, { recursive: true, force: true });
    expect(code, shell?.output()).toBe(0);
  });

  it("grades the album before printing: one soft photo, on pages 3–4", async () => {
    await openExportPage();
    const card = page.locator(".export-check");
    await card.getByText("Độ nét khi in (1)").waitFor({ timeout: 30_000 });
    await expect.poll(() => card.locator(".pcl-place", { hasText: "Trang 3–4" }).textContent()).toContain("PF-102");
    report.checkList = await card.innerText();
    await page.screenshot({ path: path.join(ARTEFACTS, "export-page.png"), fullPage: true });
  }, 60_000);

  it("shows every control whole and uncovered in the window's sizes before an export", async () => {
    expect(await misfitsAtWindowSizes(page, ".export-page")).toEqual(NO_MISFITS);
  });

  it("takes the offset lab's 5 mm bleed into the album and prints its marked PDF", async () => {
    await page
      .getByRole("combobox", { name: "Quy cách xưởng in", exact: true })
      .selectOption({ label: "In offset, photobook: PDF có dấu cắt, dấu gấp, xén 5 mm" });
    await page.getByText("Xưởng này cần xén 5 mm mỗi cạnh, album đang để 3 mm.").waitFor();
    await page.getByRole("button", { name: "Đổi vùng xén thành 5 mm" }).click();
    await expect.poll(async () => (await albumsStore(page, albumId)).spec.bleedMm, { timeout: 10_000 }).toBe(5);

    const folder = path.join(root, "ui", "pdf");
    await pickFolder(folder);
    await mainButton("PDF").click();
    await result()
      .getByText(`Đã lưu bản in vào thư mục ${shownFolder(folder)}.`)
      .waitFor({ timeout: 180_000 });
    const file = path.join(folder, SUB, `${SUB}.pdf`);
    await run("qpdf", ["--check", file]);
    const { stdout } = await run("pdfinfo", ["-box", file], { encoding: "utf8" });
    const [media, bleed, trim] = [box(stdout, "MediaBox"), box(stdout, "BleedBox"), box(stdout, "TrimBox")];
    expect([bleed[2]! - bleed[0]!, bleed[3]! - bleed[1]!]).toEqual([410, 210]);
    expect(bleed[0]! - media[0]!).toBe(10);
    expect(trim[0]! - bleed[0]!).toBe(5);
    report.done = { pdf: await result().innerText() };
  }, 240_000);

  it("still shows every control whole and uncovered with an export's result under the main button", async () => {
    await result().waitFor();
    expect(await misfitsAtWindowSizes(page, ".export-page")).toEqual(NO_MISFITS);
  });

  it("prints two JPEG sheets at 150 DPI into the folder", async () => {
    await chooseKind("JPG");
    await chooseDpi(150);
    const folder = path.join(root, "ui", "jpg");
    await pickFolder(folder);
    const start = Date.now();
    await mainButton("JPG").click();
    await result()
      .getByText(`Đã lưu bản in vào thư mục ${shownFolder(folder)}.`)
      .waitFor({ timeout: 180_000 });
    report.jpegMs = Date.now() - start;
    const sheets = (await readdir(path.join(folder, SUB))).sort();
    expect(sheets).toHaveLength(2);
    for (const name of sheets) {
      expect(name).toMatch(/\.jpg$/);
      await decodes(path.join(folder, SUB, name));
    }
    report.done = { ...(report.done as object), jpg: await result().innerText() };
  }, 240_000);

  it("stops a 300 DPI TIFF export in sheet 2, keeping sheet 1 whole and nothing else", async () => {
    await chooseKind("TIFF");
    await chooseDpi(300);
    const folder = path.join(root, "cancelled");
    await pickFolder(folder);
    // Sheet 2's job is held at its opening until Huỷ is pressed: a sheet this small would otherwise be done first.
    const devtools = await page.context().newCDPSession(page);
    let opened = 0;
    let held = (): Promise<unknown> => Promise.resolve();
    const sheet2 = new Promise<void>((resolve) => {
      devtools.on("Fetch.requestPaused", ({ requestId }: { requestId: string }) => {
        opened += 1;
        const go = () => devtools.send("Fetch.continueRequest", { requestId });
        if (opened === 2) {
          held = go;
          resolve();
        } else void go();
      });
    });
    await devtools.send("Fetch.enable", { patterns: [{ urlPattern: "*/__desktop/export/open*" }] });
    try {
      await mainButton("TIFF").click();
      await sheet2;
      await page.getByText("Đang dựng tấm 2 trên 2").waitFor({ timeout: 60_000 });
      await page.getByRole("button", { name: "Huỷ" }).click();
      await held();
      await result()
        .getByText(`Đã dừng. Các tấm đã xong vẫn còn trong thư mục ${shownFolder(folder)}.`)
        .waitFor({ timeout: 120_000 });
    } finally {
      await devtools.send("Fetch.disable").catch(() => undefined);
      await devtools.detach().catch(() => undefined);
    }
    report.stopped = await result().innerText();
    const left = await readdir(path.join(folder, SUB));
    expect(left).toEqual([`${BASE}_trang-01-02.tif`]);
    const info = await run("tiffinfo", [path.join(folder, SUB, left[0]!)], { encoding: "utf8" });
    expect(info.stderr).toBe("");
    expect(leftInTmp()).toEqual([]);
  }, 300_000);

  it("shows a full disk as QMR-409 with a retry, leaving only whole sheets", async (context) => {
    const disk = await smallDisk(home);
    if (!disk) {
      context.skip();
      return;
    }
    if (disk.mounted) mounted = disk.folder;
    const small = disk.folder;
    await chooseKind("JPG");
    await chooseDpi(150);
    const folder = path.join(small, `export-page-${Date.now()}`);
    await pickFolder(folder);
    await mainButton("JPG").click();
    const note = page.locator(".export-actions .error-note");
    await note.waitFor({ timeout: 180_000 });
    report.fullDisk = await note.textContent();
    expect(await note.locator(".error-note-code strong").textContent()).toBe("QMR-409");
    expect(await note.textContent()).toContain("ổ đĩa đã đầy");
    await note.getByRole("button", { name: "Thử lại" }).waitFor();
    const sub = path.join(folder, SUB);
    for (const name of existsSync(sub) ? await readdir(sub) : []) await decodes(path.join(sub, name));
    expect(leftInTmp()).toEqual([]);
    await rm(folder, { recursive: true, force: true });
  }, 300_000);

  it("keeps a saved lab spec across a reload and offers it in the settings", async () => {
    await page.getByText("Tên file, lưu quy cách").click();
    await page.getByLabel("Lưu cài đặt này thành quy cách xưởng").fill("Xưởng Ánh Dương");
    await page.getByRole("button", { name: "Lưu quy cách", exact: true }).click();
    await openExportPage();
    const picker = page.getByRole("combobox", { name: "Quy cách xưởng in", exact: true });
    await expect.poll(() => picker.locator("option").allTextContents()).toContain("Xưởng Ánh Dương");

    await page.goto(`${origin}/cai-dat?nhom=mau-va-in`);
    const setting = page.getByRole("combobox", { name: "Quy cách xưởng in chọn sẵn" });
    await expect
      .poll(() => setting.locator("option").allTextContents(), { timeout: 20_000 })
      .toContain("Xưởng Ánh Dương");
  }, 120_000);

  it("blocks with QMR-401 on pages 1–2 when a frame's photo left the album", async () => {
    const stored = await albumsStore(page, albumId);
    const framed = stored.spreads[0]!.panes[0]!.elements.find((element) => element.type === "photo");
    const gone = (framed as { photoId: string }).photoId;
    await albumsStore(page, albumId, { ...stored, photos: stored.photos.filter((photo) => photo.id !== gone) });
    await openExportPage();
    const note = page.locator(".export-right-body > .error-note");
    await note.waitFor({ timeout: 30_000 });
    report.blocked = await note.textContent();
    expect(await note.locator(".error-note-code strong").textContent()).toBe("QMR-401");
    expect(await note.locator(".error-note-detail code").textContent()).toBe("trang 1–2");
    expect(await page.locator(".export-main").isDisabled()).toBe(true);
  }, 60_000);

  it("shows the page in English with ?lang=en", async () => {
    await openExportPage("?lang=en");
    await page.getByRole("heading", { name: "Export", exact: true }).waitFor();
    await page.getByRole("heading", { name: "Print settings" }).waitFor();
    await page.getByRole("button", { name: "Send to printer" }).waitFor();
    await page.getByText("Pre-print check").waitFor();
  }, 60_000);
});
