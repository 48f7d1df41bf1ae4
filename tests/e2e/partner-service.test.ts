// The partner photo service tried as a new user would: the stand-in service with its partner stand-in, the web
// site it serves, and the shell in a window (folder dialogs answered by a fake zenity). On the web site the user
// links a partner account, first with the wrong e-mail; in the shell a print album is made from the client's
// picks, kept in step when the client un-picks a photo, and sent back to the client as spread images whose hearts
// and comments return as the album's review.
import { mkdir, mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Album } from "@quilmora/domain";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { pane, photoEl, spread } from "../../packages/domain/src/testing/album-fixture";
import { launchChromium } from "./support/browser";
import { fakeFolderDialog } from "./support/folder-dialog";
import { jpegSize, writeJpeg } from "./support/generated-jpeg";
import { startService, type RunningService } from "./support/service";
import { signIn } from "./support/sign-in";
import { storedAlbum, putStoredAlbum } from "./support/stored-album";
import { startWindowShell, type WindowShell } from "./support/window-shell";

const EMAIL = "tuan-hang@studio.test";
const PHOTOS = 14;
/** The liked photos are the first 12; the 5th has only a preview, the 12th has no address at all. */
const LIKED = 12;
const PREVIEW_ONLY = 5;
const NO_ADDRESS = 12;
const UNPICKED = "IMG_0003.jpg";
const WAIT = { timeout: 60_000 };

const fileName = (n: number) => `IMG_${String(n).padStart(4, "0")}.jpg`;

describe("partner photo service", () => {
  const keep = process.env.QMR_E2E_KEEP;
  const report: Record<string, unknown> = {};
  let scratch: string;
  let proofs: string;
  let service: RunningService;
  let shell: WindowShell;
  let page: Page;
  let origin: string;
  let pickFolder: (folder: string) => Promise<void>;
  let photoFiles: { fileName: string; dataBase64: string }[];
  let partnerAlbumId = "";
  let albumId = "";

  /** Creates or replaces a partner album of the user's through the service's development route. */
  const seed = async (album: Record<string, unknown>): Promise<string> => {
    const reply = await fetch(`${service.base}/api/dev/varsheen/albums`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ email: EMAIL, ...album }),
    });
    const body = (await reply.json()) as { ok: boolean; id: string };
    if (!body.ok) throw new Error(`seeding failed: ${reply.status}`);
    return body.id;
  };

  /** The wedding as the photographer delivered it; `unpicked` names a photo the client no longer likes. */
  const wedding = (unpicked?: string) => ({
    name: "Cưới Tuấn Hằng 12.11",
    customerName: "Tuấn & Hằng",
    source: "tunnel",
    files: photoFiles.map((file, index) => ({
      fileName: file.fileName,
      liked: index < LIKED && file.fileName !== unpicked,
      recommended: false,
      comment: null,
      takenAt: Date.UTC(2026, 10, 12, 9, index),
      ...(index + 1 === NO_ADDRESS ? {} : { dataBase64: file.dataBase64 }),
      copy: index + 1 === PREVIEW_ONLY ? "preview" : "original",
    })),
  });

  beforeAll(async () => {
    scratch = await mkdtemp(path.join(tmpdir(), "qmr-partner-"));
    proofs = keep ? path.join(keep, "proofs") : path.join(scratch, "proofs");
    photoFiles = await Promise.all(
      Array.from({ length: PHOTOS }, async (_, index) => {
        const file = path.join(scratch, fileName(index + 1));
        // A colour of its own per photo: the page knows photos by their content.
        await writeJpeg(file, 96, 64, () => [(index * 37) % 256, (index * 91) % 256, 200 - index * 9]);
        return { fileName: fileName(index + 1), dataBase64: (await readFile(file)).toString("base64") };
      }),
    );

    service = await startService();
    partnerAlbumId = await seed(wedding());

    const home = path.join(scratch, "home");
    await mkdir(home, { recursive: true });
    pickFolder = await fakeFolderDialog(home);
    shell = await startWindowShell({ home, env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    origin = new URL(page.url()).origin;
    // The page's clock is driven from here on: the sync waits 2 minutes between comparisons.
    await page.clock.install();
    await page.goto(`${origin}/album`);
  }, 180_000);

  afterAll(async () => {
    if (keep) {
      await mkdir(keep, { recursive: true });
      await writeFile(path.join(keep, "report.json"), `${JSON.stringify(report, null, 2)}\n`);
    }
    const code = await shell?.stop();
    await service?.stop();
    await rm(scratch, { recursive: true, force: true });
    expect(code, shell?.output()).toBe(0);
  });

  it(
    "on the web site, a consent with another e-mail is refused once, and the same e-mail connects",
    { timeout: 120_000 },
    async () => {
      // The shell's own browser opens nothing but the shell's page: the web site gets a browser of its own.
      const browser = await launchChromium();
      const site = await browser.newPage();
      try {
        await signIn(site, service, `${service.base}/album`, EMAIL);
        const consent = async (email: string) => {
          // A user without albums is offered the client's picks in the start panel.
          await site.getByRole("button", { name: "Lấy ảnh khách chọn từ Varsheen" }).click();
          await site.getByLabel("Email tài khoản Varsheen").fill(email);
          await site.getByRole("button", { name: "Cho phép" }).click();
          await site.waitForURL(`${service.base}/album`, WAIT);
        };
        await consent("someone-else@studio.test");
        const mismatch = site.getByRole("alert").filter({ hasText: "email khác với email đăng nhập Quilmora" });
        await mismatch.waitFor(WAIT);
        report.mismatchNote = await mismatch.innerText();
        expect(report.mismatchNote).toContain(`(${EMAIL})`);
        await site.reload();
        await site.getByRole("button", { name: "Lấy ảnh khách chọn từ Varsheen" }).waitFor(WAIT);
        expect(await mismatch.count()).toBe(0);

        await consent(EMAIL);
        await site.getByText("Đã kết nối Varsheen. Album Varsheen của bạn hiện ngay dưới đây.").waitFor(WAIT);
        await site.getByRole("heading", { name: "Tuấn & Hằng" }).waitFor(WAIT);
      } finally {
        await browser.close();
      }
    },
  );

  it(
    "makes an album from the client's picks: what has no address or only a preview is said, nothing laid out",
    { timeout: 240_000 },
    async () => {
      // A second code for the same address is refused for a minute: the service's clock moves on instead.
      await fetch(`${service.base}/api/dev/clock`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ advanceMs: 61_000 }),
      });
      await signIn(page, service, `${origin}/album`, EMAIL);
      await page.getByRole("link", { name: "Tạo album", exact: true }).click();
      await page.waitForURL(`${origin}/album/moi?varsheen=${partnerAlbumId}`);
      await page.getByRole("radio", { name: `Ảnh khách đã chọn (${LIKED} ảnh)` }).waitFor(WAIT);
      expect(await page.getByLabel("Tên album", { exact: true }).inputValue()).toBe("Tuấn & Hằng");
      expect(await page.getByLabel("Tên cô dâu", { exact: true }).inputValue()).toBe("Hằng");
      expect(await page.getByLabel("Tên chú rể", { exact: true }).inputValue()).toBe("Tuấn");
      expect(await page.getByLabel("Lấy ảnh xong thì tự dàn trang và mở trình sửa").isChecked()).toBe(true);
      await page.getByRole("radio", { name: "Vuông" }).click();
      await page.getByRole("button", { name: /^30 × 30 cm/ }).click();

      const started = Date.now();
      await page.getByRole("button", { name: "Tạo album, lấy ảnh và dàn trang" }).click();
      const done = page.getByText(`Đã lấy ${LIKED - 1} ảnh từ Varsheen.`);
      await done.waitFor({ timeout: 120_000 });
      report.importMs = Date.now() - started;
      const notes = page.locator(".varsheen-import");
      report.importNote = await notes.innerText();
      expect(report.importNote).toContain("1 ảnh chỉ lấy được bản xem trước (khoảng 1600 px)");
      expect(report.importNote).toContain("1 ảnh chưa lấy được: album lấy ảnh từ máy tính mà Varsheen Agent đang tắt.");
      // The layout asked for waits: a photo is still missing.
      await page.getByText("Chưa tự dàn trang vì còn ảnh chưa lấy được.", { exact: false }).waitFor(WAIT);
      if (keep) await page.screenshot({ path: path.join(keep, "photos-after-partner-download.png") });
      expect(page.url()).toMatch(/\/album\/[0-9a-f]{16}\/anh$/);
      albumId = new URL(page.url()).pathname.split("/")[2]!;
      await page.getByRole("heading", { name: `${LIKED - 1} ảnh trong album` }).waitFor(WAIT);

      // Saved a moment after the screen shows it.
      await expect
        .poll(
          async () => (await storedAlbum<Album>(page, albumId))?.photos.filter((photo) => photo.varsheen?.liked).length,
          WAIT,
        )
        .toBe(LIKED - 1);
      const stored = await storedAlbum<Album>(page, albumId);
      // Not laid out: the new album's one blank spread holds nothing.
      expect(stored?.spreads.flatMap((item) => item.panes.flatMap((side) => side.elements))).toEqual([]);
      expect(stored?.vars).toMatchObject({ brideName: "Hằng", groomName: "Tuấn" });
      expect(stored?.varsheen).toMatchObject({ albumId: partnerAlbumId, pick: "liked", source: "tunnel" });
    },
  );

  it(
    "marks the photo the client un-picked once 2 minutes have passed, and removes nothing",
    { timeout: 120_000 },
    async () => {
      await seed({ id: partnerAlbumId, ...wedding(UNPICKED) });
      await page.clock.fastForward(2 * 60_000 + 1_000);
      await page.goto(`${origin}/album/${albumId}/anh`);
      // The photo that never had an address is still wanted, so it counts as newly picked.
      await page.getByText("Khách vừa đổi trên Varsheen: chọn thêm 1 ảnh, bỏ chọn 1 ảnh.").waitFor(WAIT);
      await page.getByRole("heading", { name: `${LIKED - 1} ảnh trong album` }).waitFor(WAIT);
      const marked = page.getByRole("button", { name: /khách đã bỏ chọn trên Varsheen/ });
      expect(await marked.count()).toBe(1);
      expect(await marked.getAttribute("aria-label")).toContain(UNPICKED);
      expect(
        await page.locator(".photo-cell.unpicked canvas").evaluate((canvas) => getComputedStyle(canvas).opacity),
      ).toBe("0.55");

      const filter = page.getByRole("group", { name: "Lọc ảnh" });
      await filter.getByRole("button", { name: "Khách bỏ chọn (1)" }).click();
      expect(await page.locator(".photo-open").count()).toBe(1);
      if (keep) await page.screenshot({ path: path.join(keep, "photos-unpicked-filter.png") });
      await marked.click();
      const viewer = page.getByRole("dialog", { name: UNPICKED });
      await viewer.getByText("Khách đã bỏ chọn", { exact: true }).waitFor(WAIT);
      await page.keyboard.press("Escape");
      await filter.getByRole("button", { name: "Tất cả" }).click();
      expect(await page.locator(".photo-open").count()).toBe(LIKED - 1);
    },
  );

  it(
    "lays a whole download out and opens the editor when the new album asks for it",
    { timeout: 240_000 },
    async () => {
      const whole = await seed({
        name: "Kỷ yếu 12A",
        customerName: "",
        source: "tunnel",
        files: photoFiles.slice(0, 4).map((file, index) => ({
          fileName: file.fileName,
          liked: true,
          recommended: false,
          comment: null,
          takenAt: Date.UTC(2026, 4, 20, 9, index),
          dataBase64: file.dataBase64,
          copy: "original",
        })),
      });
      await page.goto(`${origin}/album/moi?varsheen=${whole}`);
      await page.getByRole("radio", { name: "Ảnh khách đã chọn (4 ảnh)" }).waitFor(WAIT);
      // The running note lasts only until the editor opens: a watcher started on this page catches it.
      await page.evaluate(() => {
        const seen = window as unknown as { qmrRunNote?: boolean };
        new MutationObserver(() => {
          if (document.body.innerText.includes("Đã lấy xong ảnh từ Varsheen. Máy đang xem kỹ ảnh và dàn trang"))
            seen.qmrRunNote = true;
        }).observe(document.body, { childList: true, subtree: true, characterData: true });
      });
      await page.getByRole("button", { name: "Tạo album, lấy ảnh và dàn trang" }).click();
      await page.waitForURL(/\/album\/[0-9a-f]{16}$/, { timeout: 180_000 });
      expect(await page.evaluate(() => (window as unknown as { qmrRunNote?: boolean }).qmrRunNote)).toBe(true);
      const made = new URL(page.url()).pathname.split("/")[2]!;
      const stored = await storedAlbum<Album>(page, made);
      expect(stored?.photos).toHaveLength(4);
      // Laid out: the new album's blank spread gave way to spreads with photos (near-identical shots may share one).
      const placed = stored?.spreads.flatMap((item) => item.panes.flatMap((side) => side.elements));
      expect(placed?.filter((element) => element.type === "photo").length).toBeGreaterThan(0);
    },
  );

  it(
    "saves a 3-spread album's proofs into the agent folder and reads the client's heart and comment back",
    { timeout: 240_000 },
    async () => {
      // Off the photos page, whose save of its own copy would come after ours.
      await page.goto(`${origin}/album`);
      const stored = (await storedAlbum<Album>(page, albumId))!;
      const [a, b, c] = stored.photos;
      const full = (id: string, photoId: string) =>
        photoEl(id, photoId, 0, { x: 0, y: 0, w: 100, h: 100, crop: { x: 50, y: 50, zoom: 1 } });
      await putStoredAlbum(page, {
        ...stored,
        spreads: [
          spread("s1", pane("s1f", "full", [full("e1", a!.id)])),
          spread("s2", pane("s2f", "full", [full("e2", b!.id)])),
          spread("s3", pane("s3f", "full", [full("e3", c!.id)])),
        ],
        updatedAt: Date.now(),
      });

      await rm(proofs, { recursive: true, force: true });
      await pickFolder(proofs);
      await page.goto(`${origin}/album/${albumId}/xuat?muc=duyet`);
      await page.getByRole("heading", { name: "Duyệt trên Varsheen" }).waitFor(WAIT);
      // A linked album proofs on the partner service first; the review file is the other way.
      expect(await page.locator(".export-right h2").allTextContents()).toEqual([
        "Duyệt trên Varsheen",
        "Hoặc gửi file duyệt",
      ]);
      await page.getByRole("button", { name: "Lưu ảnh các mặt cho khách duyệt" }).click();
      await page.getByText("3 mặt, lưu lúc").waitFor({ timeout: 120_000 });

      const [folder] = await readdir(proofs);
      expect(folder).toBe("Duyệt album – Tuấn & Hằng");
      const files = await readdir(path.join(proofs, folder!));
      expect(files.sort()).toEqual(["Trang 01-02.jpg", "Trang 03-04.jpg", "Trang 05-06.jpg"]);
      for (const file of files) {
        expect(jpegSize(await readFile(path.join(proofs, folder!, file))).width, file).toBe(1800);
      }

      await seed({
        name: folder,
        source: "tunnel",
        files: [
          { fileName: "Trang 01-02.jpg", liked: true },
          { fileName: "Trang 03-04.jpg", comment: "Đổi ảnh lớn sang ảnh cười" },
          { fileName: "Trang 05-06.jpg" },
        ],
      });
      await page.getByRole("button", { name: "Lấy góp ý về album" }).click();
      const feedback = page.getByText("Đã lấy góp ý về album: 1 mặt cần sửa.");
      await feedback.waitFor(WAIT);
      report.feedbackNote = await feedback.innerText();
      await expect
        .poll(
          async () =>
            (await storedAlbum<Album>(page, albumId))?.review?.items.map((item) => [item.spreadId, item.ok, item.note]),
          WAIT,
        )
        .toEqual([
          ["s1", true, ""],
          ["s2", false, "Đổi ảnh lớn sang ảnh cười"],
        ]);
    },
  );
});
