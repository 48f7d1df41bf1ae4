// The client review file, the studio's mark and the editor's history, review and print-check dialogs, tried as a
// new user would: the stand-in service, the shell, Debian's Chromium on the shell's session address. The album's
// name is written to break HTML and scripts; its three spreads hold generated photos and, on the second, an empty
// frame. The review file is opened from disk with the network off, answered as a client would, and pasted back.
import { execFile } from "node:child_process";
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import type { Album, PhotoRef } from "@quilmora/domain";
import type { Download, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { pane, photoEl, spread } from "../../packages/domain/src/testing/album-fixture";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum, importIntoNewAlbum } from "./support/new-album";
import { signIn } from "./support/sign-in";
import { putStoredAlbum } from "./support/stored-album";

const run = promisify(execFile);
const NAME = `</script><b>"Hà" & 'Nam'`;
const NOTE = `<đổi ảnh> & 'cười'`;
const FILE = "script-b-Ha-Nam_duyet-album.html";

/** Three spreads of one full-bleed photo each; the second also holds an empty frame. */
function laidOut(album: Album, photos: readonly PhotoRef[]): Album {
  const full = (id: string, photo: PhotoRef) =>
    photoEl(id, photo.id, 0, { x: 0, y: 0, w: 100, h: 100, crop: { x: 50, y: 50, zoom: 1 } });
  return {
    ...album,
    spec: { pageWidthMm: 150, pageHeightMm: 150, binding: "flat", bleedMm: 3, safeMm: 5 },
    spreads: [
      spread("s1", pane("s1f", "full", [full("a", photos[0]!)])),
      spread(
        "s2",
        pane("s2f", "full", [full("b", photos[1]!), photoEl("hole", null, 1, { x: 60, y: 20, w: 30, h: 60 })]),
      ),
      spread("s3", pane("s3f", "full", [full("c", photos[2]!)])),
    ],
    updatedAt: Date.now(),
  };
}

/** The review file's spread images as decoded RGB rows. */
async function reviewImages(file: string, scratch: string): Promise<{ width: number; height: number; rgb: Buffer }[]> {
  const html = await readFile(file, "utf8");
  const images = [...html.matchAll(/<img src="data:image\/jpeg;base64,([^"]+)"/g)].map((match) => match[1]!);
  return Promise.all(
    images.map(async (data, index) => {
      const jpeg = path.join(scratch, `${path.basename(file)}-${index}.jpg`);
      await writeFile(jpeg, Buffer.from(data, "base64"));
      const { stdout } = await run("djpeg", ["-pnm", jpeg], { encoding: "buffer", maxBuffer: 64 << 20 });
      const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(stdout.subarray(0, 32).toString("latin1"))!;
      return { width: Number(header[1]), height: Number(header[2]), rgb: stdout.subarray(header[0].length) };
    }),
  );
}

/** The share of pixels in a corner quarter-square (a fifth of each side) that the mark changed visibly. */
function cornerChange(plain: Buffer, marked: Buffer, width: number, height: number, corner: number): number {
  const w = Math.round(width / 5);
  const h = Math.round(height / 5);
  const left = corner % 2 === 0 ? 0 : width - w;
  const top = corner < 2 ? 0 : height - h;
  let changed = 0;
  for (let y = top; y < top + h; y++) {
    for (let x = left; x < left + w; x++) {
      const at = (y * width + x) * 3;
      const diff = Math.max(...[0, 1, 2].map((c) => Math.abs(plain[at + c]! - marked[at + c]!)));
      if (diff > 8) changed++;
    }
  }
  return changed / (w * h);
}

describe.skipIf(!process.env.DISPLAY)("the client review file, the studio's mark and the editor's dialogs", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let root = "";
  let scratch = "";
  let session: DesktopSession | undefined;
  let page: Page;
  let origin = "";
  let albumId = "";
  let reply = "";
  const report: Record<string, unknown> = {};

  const toolbar = () => page.locator(".editor-toolbar");
  const badge = () => toolbar().locator(".review-badge");
  const noteBar = () => page.locator(".review-note-bar");
  const dialog = () => page.getByRole("dialog");
  const downloadOf = async (click: () => Promise<void>, timeout = 120_000): Promise<Download> => {
    const [download] = await Promise.all([page.waitForEvent("download", { timeout }), click()]);
    return download;
  };
  const openExport = async (query = "") => {
    await page.goto(`${origin}/album/${albumId}/xuat${query}`);
    await page.locator(".export-page h1").waitFor({ timeout: 30_000 });
  };
  const openEditor = async () => {
    await page.goto(`${origin}/album/${albumId}`);
    await page.locator(".stage-trim").waitFor({ timeout: 30_000 });
  };

  beforeAll(async () => {
    root = keep ?? (await mkdtemp(path.join(tmpdir(), "qmr-review-brand-")));
    scratch = await mkdtemp(path.join(tmpdir(), "qmr-review-brand-scratch-"));
    await mkdir(path.join(root, "review"), { recursive: true });
    const files = await Promise.all(
      [0, 1, 2].map(async (k) => {
        const file = path.join(scratch, `IMG_000${k + 1}.jpg`);
        await writeJpeg(file, 1500, 1000, (i) => {
          const x = i % 1500;
          const y = Math.floor(i / 1500);
          return [40 + k * 50, (30 + (x * 120) / 1500) | 0, (60 + (y * 100) / 1000) | 0];
        });
        return file;
      }),
    );
    session = await openDesktopSession({ viewport: { width: 1400, height: 900 }, editorGuideSeen: true });
    page = session.page;
    origin = session.shell.origin;
    await signIn(page, session.service, `${origin}/album`, "duyet@studio.test");
    await page.goto(`${origin}/album/moi`);
    albumId = await fillNewAlbum(page, NAME);
    const stored = await importIntoNewAlbum<Album>(page, albumId, files);
    const photos = ["IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"].map((name) =>
      stored.photos.find((photo) => photo.name === name)!,
    );
    await putStoredAlbum(page, laidOut(stored, photos));
  }, 180_000);

  afterAll(async () => {
    if (keep) await writeFile(path.join(root, "report.json"), `${JSON.stringify(report, null, 2)}\n`);
    await session?.close();
    await rm(scratch, { recursive: true, force: true });
    if (!keep) await rm(root, { recursive: true, force: true });
  });

  it('makes the review file, then with the studio\'s name as "Dấu mờ lặp" over every corner of the images', async () => {
    await openExport("?muc=duyet");
    await page.getByRole("heading", { name: "Gửi khách duyệt" }).waitFor();
    const create = page.getByRole("button", { name: "Tạo file duyệt" });
    const plain = await downloadOf(() => create.click());
    expect(plain.suggestedFilename()).toBe(FILE);
    await plain.saveAs(path.join(root, "review", "plain.html"));
    await page.getByText(`Đã lưu "${FILE}" vào thư mục Tải về.`).waitFor();

    await page.getByRole("checkbox", { name: "Gắn logo studio" }).check();
    await page.getByText("Chưa có logo hay tên studio để gắn.").waitFor();
    await page.getByPlaceholder("Ví dụ: Hoa Studio").fill("Hoa Studio");
    await page.getByRole("radio", { name: "Dấu mờ lặp" }).check();
    const marked = await downloadOf(() => create.click());
    await marked.saveAs(path.join(root, "review", "marked.html"));

    const before = await reviewImages(path.join(root, "review", "plain.html"), scratch);
    const after = await reviewImages(path.join(root, "review", "marked.html"), scratch);
    // A 30 cm spread at 150 dpi stays under the 1800 px limit.
    for (const images of [before, after]) {
      expect(images.map(({ width, height }) => `${width}×${height}`)).toEqual(["1772×886", "1772×886", "1772×886"]);
    }
    const corners = before.map(({ width, height, rgb }, i) =>
      [0, 1, 2, 3].map((corner) => cornerChange(rgb, after[i]!.rgb, width, height, corner)),
    );
    report.markedCorners = corners;
    for (const share of corners.flat()) expect(share).toBeGreaterThan(0.01);
  }, 180_000);

  it("prints byte-identical JPEG sheets with the studio's mark on and off", async () => {
    const print = async (folder: string) => {
      await page.getByRole("button", { name: "Đem đi in" }).click();
      await page.getByRole("radio", { name: "JPG", exact: true }).click();
      await page.getByLabel("Độ phân giải").selectOption("150");
      const downloads = page.getByRole("radio", { name: /^Thư mục Tải về/ });
      if (await downloads.count()) await downloads.check();
      const start = page.getByRole("button", { name: "Lưu file JPG để đem in" });
      await expect.poll(() => start.isEnabled(), { timeout: 60_000 }).toBe(true);
      const zip = await downloadOf(() => start.click(), 300_000);
      const file = path.join(scratch, `${path.basename(folder)}.zip`);
      await zip.saveAs(file);
      await rm(folder, { recursive: true, force: true });
      await mkdir(folder, { recursive: true });
      await run("unzip", ["-q", file, "-d", folder]);
      return (await readdir(folder, { recursive: true })).filter((name) => name.endsWith(".jpg")).sort();
    };
    const on = await print(path.join(root, "print", "on"));
    await page.getByRole("button", { name: "Gửi khách duyệt" }).click();
    await page.getByRole("checkbox", { name: "Gắn logo studio" }).uncheck();
    const off = await print(path.join(root, "print", "off"));
    expect(on.length).toBeGreaterThan(0);
    expect(off).toEqual(on);
    for (const name of on) {
      const a = await readFile(path.join(root, "print", "on", name));
      const b = await readFile(path.join(root, "print", "off", name));
      expect(a.equals(b), name).toBe(true);
    }
  }, 420_000);

  it("opens offline from disk, shows the name as written, and sends back what the client chose", async () => {
    const context = await session!.browser.newContext({ offline: true, viewport: { width: 1280, height: 800 } });
    const client = await context.newPage();
    const url = pathToFileURL(path.join(root, "review", "plain.html")).href;
    const requests: string[] = [];
    client.on("request", (request) => {
      if (request.url() !== url && !request.url().startsWith("data:")) requests.push(request.url());
    });
    try {
      await client.goto(url);
      expect(await client.locator("h1").textContent()).toBe(NAME);
      expect(await client.title()).toBe(`Duyệt album · ${NAME}`);
      const label = () => client.locator("#label").textContent();
      expect(await label()).toBe("Trang 1–2");
      await client.locator("#prev").click();
      expect(await label()).toBe("Trang 5–6");
      await client.locator("#next").click();
      expect(await label()).toBe("Trang 1–2");
      await client.keyboard.press("ArrowRight");
      expect(await label()).toBe("Trang 3–4");
      await client.keyboard.press("ArrowLeft");
      expect(await label()).toBe("Trang 1–2");

      await client.locator("#ok").check();
      await client.locator("#next").click();
      await client.locator("#note").fill(NOTE);
      await client.locator("#msg").fill("Album đẹp lắm, chỉ sửa một chỗ");
      await client.locator("#from").fill(`Lan & "Minh"`);
      await client.getByRole("button", { name: "Gửi góp ý" }).click();
      reply = await client.locator("#reply").inputValue();
      report.reply = reply;
      expect(reply).toContain(`Trang 3–4 — cần sửa: ${NOTE}`);
      expect(reply).toMatch(/\nQUILMORA-GOP-Y:[A-Za-z0-9+/=]+$/);

      await client.reload();
      expect(await client.locator("#from").inputValue()).toBe(`Lan & "Minh"`);
      expect(await client.locator("#ok").isChecked()).toBe(true);
      await client.locator("#next").click();
      expect(await client.locator("#note").inputValue()).toBe(NOTE);
      await client.getByRole("button", { name: "Gửi góp ý" }).click();
      const [download] = await Promise.all([
        client.waitForEvent("download"),
        client.getByRole("button", { name: "Tải file góp ý" }).click(),
      ]);
      expect(download.suggestedFilename()).toBe("gop-y-album.txt");
      const saved = path.join(scratch, "gop-y-album.txt");
      await download.saveAs(saved);
      expect(await readFile(saved, "utf8")).toBe(reply);
      report.requests = requests;
      expect(requests).toEqual([]);
    } finally {
      await context.close();
    }
  }, 120_000);

  it("reads the reply pasted inside chat text into a count, a note bar that Done hides and Ctrl + Z brings back", async () => {
    await openEditor();
    await toolbar().getByRole("button", { name: "Góp ý của khách" }).click();
    await dialog().getByLabel("Đoạn góp ý khách gửi lại").fill(`Chào anh, em gửi góp ý nhé:\n\n${reply}\ncảm ơn anh!`);
    await dialog().getByRole("button", { name: "Đọc góp ý" }).click();
    await dialog().getByText("1 mặt đồng ý, 1 mặt cần sửa, 0 mặt đã sửa").waitFor();
    report.badge = await badge().getAttribute("aria-label");
    expect(report.badge).toBe("1 mặt cần sửa");

    await dialog().getByRole("button", { name: "Mở mặt này" }).click();
    await expect.poll(() => page.locator(".page-indicator").textContent()).toMatch(/^Trang 3–4/);
    report.noteBar = await noteBar().locator("p").textContent();
    expect(report.noteBar).toBe(NOTE);

    await noteBar().getByRole("button", { name: "Đã sửa xong" }).click();
    await noteBar().waitFor({ state: "detached" });
    await badge().waitFor({ state: "detached" });
    await page.keyboard.press("Control+z");
    await noteBar().waitFor();
    expect(await badge().getAttribute("aria-label")).toBe("1 mặt cần sửa");
  }, 120_000);

  it('goes back to the version saved before printing, Ctrl + Z returns, and "Trước khi quay về bản cũ" heads the list', async () => {
    const history = toolbar().getByRole("button", { name: "Lịch sử: quay về bản đã lưu trước đó" });
    await history.click();
    const rows = dialog().locator(".history-row");
    await rows.first().waitFor({ timeout: 30_000 });
    expect(await rows.first().textContent()).toContain("Trước khi xuất bản in");
    await rows
      .first()
      .getByRole("button", { name: /^Quay về bản lúc / })
      .click();
    const toast = page.locator(".toast", { hasText: /^Đã quay về bản lúc / });
    await toast.waitFor();
    report.revertToast = await toast.textContent();
    await badge().waitFor({ state: "detached" });

    await page.keyboard.press("Control+z");
    await badge().waitFor();
    await history.click();
    await rows.first().waitFor({ timeout: 30_000 });
    report.historyTop = await rows.first().innerText();
    expect(report.historyTop).toContain("Trước khi quay về bản cũ");
    await page.keyboard.press("Escape");
  }, 120_000);

  it('goes from the print check\'s "Đi tới Trang 3–4" to spread 2', async () => {
    await expect.poll(() => page.locator(".page-indicator").textContent()).toMatch(/^Trang 1–2/);
    await page.getByRole("menuitem", { name: "Tệp" }).click();
    await page.getByRole("menuitem", { name: "Kiểm tra trước khi in…" }).click();
    const goTo = dialog().getByRole("button", { name: "Đi tới Trang 3–4" });
    await goTo.waitFor({ timeout: 30_000 });
    await goTo.click();
    await dialog().waitFor({ state: "detached" });
    report.goTo = await page.locator(".page-indicator").textContent();
    expect(report.goTo).toMatch(/^Trang 3–4/);
  }, 60_000);
});
