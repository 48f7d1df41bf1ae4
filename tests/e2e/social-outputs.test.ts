// The social-media outputs of a finished album, tried as a new user would: the stand-in service, the shell, Debian's
// Chromium on the shell's session address, a 20 × 20 cm lay-flat album of three spreads with 3 mm bleed and the
// cover that cover mode makes from its default template. The page-flip video (with a 2 s song, silent, and the
// longest one stopped while its frames are written), the promotional images, the flip-book view and the cover's PDF;
// the saved files are read back with Debian's ffprobe and pdfinfo.
import { execFile } from "node:child_process";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import type { Album, PhotoRef } from "@quilmora/domain";
import type { Download, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { pane, photoEl, spread } from "../../packages/domain/src/testing/album-fixture";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum, importIntoNewAlbum } from "./support/new-album";
import { signIn } from "./support/sign-in";
import { storedAlbum, putStoredAlbum } from "./support/stored-album";
import { until } from "./support/window-shell";

const run = promisify(execFile);
const NAME = "Đám cưới Hà & Nam";
const BASE = "Dam-cuoi-Ha-Nam";
const VERTICAL = `${BASE}_video-lat-trang-doc-9x16.mp4`;
const SQUARE = `${BASE}_video-lat-trang-vuong.mp4`;
/** A cover and three spreads: 2 + 3 × 2.2 + 2 × 0.8 s. */
const SECONDS = 10.2;
/** The most spreads a video shows: 2 + 30 × 2.2 + 29 × 0.8 = 91.2 s, 2736 frames at 30 fps. */
const LONG_SPREADS = 30;
const LONG_FRAMES = 2736;
const MM_PER_PT = 25.4 / 72;

/** A spread of one full-bleed photo for each photo. */
function laidOut(album: Album, photos: readonly PhotoRef[]): Album {
  const full = (id: string, photo: PhotoRef) =>
    photoEl(id, photo.id, 0, { x: 0, y: 0, w: 100, h: 100, crop: { x: 50, y: 50, zoom: 1 } });
  return {
    ...album,
    spec: { pageWidthMm: 200, pageHeightMm: 200, binding: "flat", bleedMm: 3, safeMm: 5 },
    spreads: photos.map((photo, k) => spread(`s${k + 1}`, pane(`s${k + 1}f`, "full", [full(`e${k}`, photo)]))),
    updatedAt: Date.now(),
  };
}

/** A 2 s 440 Hz tone, 44.1 kHz stereo 16-bit: short, so the video must loop it, and at another rate than 48 kHz. */
function toneWav(): Buffer {
  const rate = 44_100;
  const frames = 2 * rate;
  const wav = Buffer.alloc(44 + frames * 4);
  wav.write("RIFF", 0);
  wav.writeUInt32LE(36 + frames * 4, 4);
  wav.write("WAVEfmt ", 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(2, 22);
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(rate * 4, 28);
  wav.writeUInt16LE(4, 32);
  wav.writeUInt16LE(16, 34);
  wav.write("data", 36);
  wav.writeUInt32LE(frames * 4, 40);
  for (let i = 0; i < frames; i++) {
    const value = Math.round(Math.sin((2 * Math.PI * 440 * i) / rate) * 12_000);
    wav.writeInt16LE(value, 44 + i * 4);
    wav.writeInt16LE(value, 46 + i * 4);
  }
  return wav;
}

interface Probe {
  readonly streams: {
    codec_type: string;
    codec_name: string;
    width?: number;
    height?: number;
    r_frame_rate: string;
    nb_frames?: string;
    sample_rate?: string;
    channels?: number;
    duration: string;
  }[];
}

async function probe(file: string): Promise<Probe> {
  const { stdout } = await run("ffprobe", ["-v", "error", "-show_streams", "-of", "json", file]);
  return JSON.parse(stdout) as Probe;
}

/** The MP4's top-level boxes in file order. */
async function boxes(file: string): Promise<string[]> {
  const data = await readFile(file);
  const names: string[] = [];
  for (let at = 0; at + 8 <= data.length;) {
    const size = data.readUInt32BE(at);
    names.push(data.toString("latin1", at + 4, at + 8));
    if (size < 8) break;
    at += size;
  }
  return names;
}

/** Loudness (RMS) of the file's sound in 50 ms windows starting at each of `times` seconds. */
async function loudness(file: string, times: readonly number[]): Promise<number[]> {
  const { stdout } = await run("ffmpeg", ["-v", "error", "-i", file, "-ac", "1", "-ar", "48000", "-f", "f32le", "-"], {
    encoding: "buffer",
    maxBuffer: 64 << 20,
  });
  const samples = new Float32Array(stdout.buffer, stdout.byteOffset, stdout.byteLength / 4);
  return times.map((t) => {
    const window = samples.subarray(Math.round(t * 48_000), Math.round((t + 0.05) * 48_000));
    return Math.sqrt(window.reduce((sum, x) => sum + x * x, 0) / Math.max(1, window.length));
  });
}

/** Width, height and the JFIF density of a JPEG. */
async function jpegFacts(file: string): Promise<{ width: number; height: number; dpi: number[] }> {
  const [video] = (await probe(file)).streams;
  const data = await readFile(file);
  // APP0 "JFIF": units at 13, densities at 14 and 16 from the marker.
  const app0 = data.indexOf(Buffer.from("JFIF\0", "latin1"));
  const units = data[app0 + 7];
  const dpi = units === 1 ? [data.readUInt16BE(app0 + 8), data.readUInt16BE(app0 + 10)] : [];
  return { width: video!.width!, height: video!.height!, dpi };
}

/** The boxes pdfinfo prints for page 1, in millimetres: [x0, y0, x1, y1]. */
async function pdfBoxes(file: string): Promise<Record<string, number[]>> {
  const { stdout } = await run("pdfinfo", ["-box", file]);
  const found: Record<string, number[]> = {};
  for (const match of stdout.matchAll(/^(\w+Box):\s+([\d.\s-]+)$/gm)) {
    found[match[1]!] = match[2]!
      .trim()
      .split(/\s+/)
      .map((pt) => Number(pt) * MM_PER_PT);
  }
  return found;
}

describe.skipIf(!process.env.DISPLAY)("an album's social outputs, as a new user makes them", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let root = "";
  let scratch = "";
  let session: DesktopSession | undefined;
  let page: Page;
  let origin = "";
  let albumId = "";
  let downloads = 0;
  const report: Record<string, unknown> = {};

  const videoPanel = () => page.locator("[data-section=flip-video]");
  const makeVideo = () => videoPanel().getByRole("button", { name: "Tạo video", exact: true });
  const videoResult = () => videoPanel().locator("[data-flip-video-result]");
  const downloadOf = async (click: () => Promise<void>, timeout = 60_000): Promise<Download> => {
    const [download] = await Promise.all([page.waitForEvent("download", { timeout }), click()]);
    return download;
  };
  const saveTo = async (download: Download, folder: string) => {
    const file = path.join(root, folder, download.suggestedFilename());
    await download.saveAs(file);
    return file;
  };
  const openSocial = async () => {
    await page.goto(`${origin}/album/${albumId}/xuat`);
    await page.getByRole("button", { name: "Đăng mạng xã hội" }).click();
    await videoPanel().waitFor({ timeout: 30_000 });
  };

  beforeAll(async () => {
    root = keep ?? (await mkdtemp(path.join(tmpdir(), "qmr-social-")));
    scratch = await mkdtemp(path.join(tmpdir(), "qmr-social-scratch-"));
    await Promise.all(["video", "promo", "cover"].map((folder) => mkdir(path.join(root, folder), { recursive: true })));
    const photos = await Promise.all(
      [0, 1, 2].map(async (k) => {
        const file = path.join(scratch, `IMG_000${k + 1}.jpg`);
        await writeJpeg(file, 600, 400, (i) => [
          60 + k * 70,
          ((i % 600) * 200) / 600,
          (Math.floor(i / 600) * 200) / 400,
        ]);
        return file;
      }),
    );
    await writeFile(path.join(scratch, "nhac-2s.wav"), toneWav());

    session = await openDesktopSession({ viewport: { width: 1600, height: 1000 }, editorGuideSeen: true });
    page = session.page;
    origin = session.shell.origin;
    page.on("download", () => downloads++);
    await signIn(page, session.service, `${origin}/album`, "video@studio.test");
    await page.goto(`${origin}/album/moi`);
    await page.getByLabel("Ngang (cm)").fill("20");
    await page.getByLabel("Cao (cm)").fill("20");
    albumId = await fillNewAlbum(page, NAME);
    const stored = await importIntoNewAlbum<Album>(page, albumId, photos);
    const byName = ["IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"].map((name) =>
      stored.photos.find((photo) => photo.name === name)!,
    );
    await putStoredAlbum(page, laidOut(stored, byName));

    // Cover mode makes the default cover in one step.
    await page.goto(`${origin}/album/${albumId}`);
    await page.locator(".stage-trim").waitFor({ timeout: 30_000 });
    await page
      .locator(".editor-toolbar")
      .getByRole("button", { name: /^Sửa bìa album/ })
      .click();
    await until(
      async () => ((await storedAlbum<Album>(page, albumId))?.cover ? true : undefined),
      "the default cover stored",
      30_000,
    );
  }, 180_000);

  afterAll(async () => {
    if (keep) await writeFile(path.join(root, "report.json"), `${JSON.stringify(report, null, 2)}\n`);
    await session?.close();
    await rm(scratch, { recursive: true, force: true });
    if (!keep) await rm(root, { recursive: true, force: true });
  });

  it("makes a vertical video to a 2 s song that loops with silent ends, saves it, and it plays to the end", async () => {
    await openSocial();
    expect(await page.getByRole("radio", { name: "Dọc 9:16 (Reels, TikTok)" }).isChecked()).toBe(true);
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      videoPanel().getByRole("button", { name: "Chọn nhạc (tuỳ chọn)" }).click(),
    ]);
    await chooser.setFiles(path.join(scratch, "nhac-2s.wav"));
    await videoPanel().getByRole("button", { name: "Đổi nhạc" }).waitFor();
    await makeVideo().click();
    await videoResult().waitFor({ timeout: 240_000 });
    report.lengthText = await videoPanel().locator("[data-flip-video-length]").textContent();
    expect(report.lengthText).toMatch(/^\s*10,2 giây$/);

    const file = await saveTo(
      await downloadOf(() => videoPanel().getByRole("button", { name: "Lưu video" }).click()),
      "video",
    );
    expect(path.basename(file)).toBe(VERTICAL);
    report.played = await videoResult()
      .locator("video")
      .evaluate(async (video: HTMLVideoElement) => {
        video.muted = true;
        video.playbackRate = 4;
        const ended = new Promise<void>((resolve) => video.addEventListener("ended", () => resolve(), { once: true }));
        await video.play();
        await ended;
        return { ended: video.ended, videoWidth: video.videoWidth };
      });
    expect(report.played).toEqual({ ended: true, videoWidth: 1080 });

    const { streams } = await probe(file);
    const video = streams.find((s) => s.codec_type === "video")!;
    const audio = streams.find((s) => s.codec_type === "audio")!;
    expect(video).toMatchObject({
      codec_name: "h264",
      width: 1080,
      height: 1920,
      r_frame_rate: "30/1",
      nb_frames: "306",
    });
    expect(Number(video.duration)).toBeCloseTo(SECONDS, 3);
    expect(audio).toMatchObject({ codec_name: "opus", sample_rate: "48000", channels: 2 });
    expect(Math.abs(Number(audio.duration) - Number(video.duration))).toBeLessThan(0.05);
    const names = await boxes(file);
    expect(names.indexOf("moov")).toBeGreaterThanOrEqual(0);
    expect(names.indexOf("moov")).toBeLessThan(names.indexOf("mdat"));
    // Faded in from silence, still sounding after the 2 s song ended (looped), faded out to silence.
    const [start, early, looped, late, end] = await loudness(file, [0, 1.5, 5, 8, SECONDS - 0.05]);
    expect(start).toBeLessThan(0.02);
    expect(early).toBeGreaterThan(0.1);
    expect(looped).toBeGreaterThan(0.1);
    expect(late).toBeGreaterThan(0.1);
    expect(end).toBeLessThan(0.02);
  }, 360_000);

  it('makes a square video without music, shown as "không có nhạc" and saved too', async () => {
    await videoPanel().getByRole("button", { name: "Bỏ nhạc" }).click();
    await page.getByRole("radio", { name: "Vuông", exact: true }).check();
    await makeVideo().click();
    await videoPanel().locator(`[data-flip-video-result="${SQUARE}"]`).waitFor({ timeout: 240_000 });
    report.silentText = await videoPanel().locator("[data-flip-video-length]").textContent();
    expect(report.silentText).toMatch(/^\s*10,2 giây · không có nhạc$/);
    const file = await saveTo(
      await downloadOf(() => videoPanel().getByRole("button", { name: "Lưu video" }).click()),
      "video",
    );
    expect(path.basename(file)).toBe(SQUARE);
    const { streams } = await probe(file);
    expect(streams.map((s) => `${s.codec_type} ${s.codec_name} ${s.width}x${s.height}`)).toEqual([
      "video h264 1080x1080",
    ]);
  }, 300_000);

  it('"Dừng" while frames are being written leaves no video and saves nothing', async () => {
    type Progress = { done: number; total: number; percent: string };
    const album = (await storedAlbum<Album>(page, albumId))!;
    // The longest video, drawn tall: a slow poll on a loaded machine still finds its frames being written.
    const photos = Array.from({ length: LONG_SPREADS }, (_, k) => album.photos[k % album.photos.length]!);
    await putStoredAlbum(page, laidOut(album, photos));
    // The cover and each spread are drawn before the first frame.
    const firstFrameAt = 1 + LONG_SPREADS;
    try {
      await openSocial();
      expect(await page.getByRole("radio", { name: "Dọc 9:16 (Reels, TikTok)" }).isChecked()).toBe(true);
      // The progress the page shows as the click reaches it, read in the same event as the handler that stops.
      await page.evaluate(() => {
        window.addEventListener(
          "click",
          (event) => {
            const status = (event.target as Element).closest("[data-section=flip-video] [role=status]");
            const progress = status?.querySelector("progress");
            if (!status || !progress) return;
            const percent = status.querySelector("[data-flip-video-percent]")?.textContent ?? "";
            Object.assign(window, { qmrStopAt: { done: progress.value, total: progress.max, percent } });
          },
          { capture: true },
        );
      });
      const before = downloads;
      await makeVideo().click();
      const done = () =>
        videoPanel()
          .locator("[role=status] progress")
          .evaluate((progress: HTMLProgressElement) => progress.value, undefined, { timeout: 1_000 });
      await until(async () => ((await done()) > firstFrameAt ? true : undefined), "the first frames written", 300_000);
      await videoPanel().getByRole("button", { name: "Dừng" }).click({ timeout: 30_000 });

      const stopAt = await page.evaluate(() => (window as { qmrStopAt?: Progress }).qmrStopAt);
      report.stoppedAt = stopAt;
      expect(stopAt?.total).toBe(firstFrameAt + LONG_FRAMES);
      expect(stopAt!.done).toBeGreaterThan(firstFrameAt);
      expect(stopAt!.done).toBeLessThan(stopAt!.total);
      expect(Number.parseInt(stopAt!.percent, 10)).toBeGreaterThan(0);

      await until(async () => ((await makeVideo().isEnabled()) ? true : undefined), '"Tạo video" again', 60_000);
      expect(await videoResult().count()).toBe(0);
      expect(await videoPanel().getByRole("status").count()).toBe(0);
      report.savedAfterStop = downloads > before;
      expect(report.savedAfterStop).toBe(false);
    } finally {
      await putStoredAlbum(page, album);
      await openSocial();
    }
  }, 480_000);

  it('saves "Bìa Facebook" and "Dựng mockup trang 1–2" with "Lưu ảnh"', async () => {
    const promo = page.locator("[data-section=promo]");
    const saveImage = async (make: () => Promise<void>, name: string) => {
      await make();
      await promo.locator(`[data-promo-result="${name}"]`).waitFor({ timeout: 120_000 });
      return saveTo(await downloadOf(() => promo.getByRole("button", { name: "Lưu ảnh" }).click()), "promo");
    };
    const cover = await saveImage(
      () => promo.getByRole("button", { name: "Bìa Facebook" }).click(),
      `${BASE}_bia-facebook.jpg`,
    );
    const mockup = await saveImage(
      () => promo.getByRole("button", { name: "Dựng mockup trang 1–2" }).click(),
      `${BASE}_mockup-tren-ban-trang-1-2.jpg`,
    );
    expect(await jpegFacts(cover)).toEqual({ width: 1640, height: 624, dpi: [72, 72] });
    expect(await jpegFacts(mockup)).toEqual({ width: 2400, height: 1600, dpi: [72, 72] });
  }, 240_000);

  it('"Xem như sách": End, the last spread stays on a left swipe, Escape closes; reduced motion turns at once', async () => {
    const book = page.locator("[data-flipbook]");
    const counter = book.locator("[data-flip-counter]");
    await openSocial();
    await page.getByRole("button", { name: "Xem như sách" }).click();
    await book.waitFor({ timeout: 30_000 });
    await page.keyboard.press("End");
    await expect.poll(() => counter.textContent(), { timeout: 10_000 }).toBe("Trang 5–6 / 6");
    const next = book.locator('[data-flip="next"]');
    await expect.poll(() => next.isDisabled(), { timeout: 10_000 }).toBe(true);
    const box = (await book.locator(".flip-book-body").boundingBox())!;
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width * 0.8, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.3, y, { steps: 5 });
    await page.mouse.up();
    const flipbook: Record<string, unknown> = {
      lastLabel: await counter.textContent(),
      nextDisabled: await next.isDisabled(),
    };
    flipbook.afterSwipe = await book.getAttribute("data-spread");
    expect(flipbook).toEqual({ lastLabel: "Trang 5–6 / 6", nextDisabled: true, afterSwipe: "2" });
    await page.keyboard.press("Escape");
    await book.waitFor({ state: "detached", timeout: 10_000 });
    flipbook.closedAt = await page.locator(".export-counter").textContent();
    expect(flipbook.closedAt).toBe("Trang 5–6 / 6");

    // With reduced motion the page changes within two frames of the key, and no leaf turns.
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.getByRole("button", { name: "Xem như sách" }).click();
    await book.waitFor({ timeout: 30_000 });
    // The book's effect switch shows the system's choice once the page has taken it in.
    await expect.poll(() => page.locator(".flip-effect input").isChecked(), { timeout: 30_000 }).toBe(false);
    await page.keyboard.press("Home");
    await expect.poll(() => counter.textContent(), { timeout: 10_000 }).toBe("Trang 1–2 / 6");
    const reduced = await page.evaluate(async () => {
      const label = () => document.querySelector("[data-flip-counter]")?.textContent;
      const start = performance.now();
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      // Only the book's scripted turn counts: not finished animations held at their end, nor CSS transitions of a
      // leaf settling at its new angle, cut to 0.01 ms by reduced motion yet still read as running on a busy machine.
      const turning = document.getAnimations().filter((a) => {
        const target = (a.effect as KeyframeEffect | null)?.target;
        if (a instanceof CSSAnimation || a instanceof CSSTransition) return false;
        return a.playState === "running" && target instanceof Element && target.closest(".flip-leaf") !== null;
      });
      return {
        label: label(),
        ms: performance.now() - start,
        running: turning.length,
        query: matchMedia("(prefers-reduced-motion: reduce)").matches,
        effect: (document.querySelector(".flip-effect input") as HTMLInputElement | null)?.checked,
      };
    });
    flipbook.reducedMs = Math.round(reduced.ms);
    report.flipbook = flipbook;
    expect(reduced).toMatchObject({ label: "Trang 3–4 / 6", running: 0 });
    await page.keyboard.press("Escape");
    await page.emulateMedia({ reducedMotion: null });
  }, 120_000);

  it('saves the cover card\'s "Lưu file bìa PDF" at 150 dpi with bleed: two 200 mm faces and a 7 mm spine', async () => {
    await page.getByRole("button", { name: "Đem đi in" }).click();
    await page.getByRole("radio", { name: "PDF", exact: true }).click();
    await page.getByLabel("Độ phân giải").selectOption("150");
    const card = page.locator("[data-card=cover]");
    const file = await saveTo(
      await downloadOf(() => card.getByRole("button", { name: "Lưu file bìa PDF" }).click(), 120_000),
      "cover",
    );
    expect(path.basename(file)).toBe(`${BASE}_bia.pdf`);
    const { MediaBox, TrimBox } = await pdfBoxes(file);
    expect(MediaBox!.map((mm) => Math.round(mm))).toEqual([0, 0, 413, 206]);
    TrimBox!.forEach((mm, i) => expect(mm).toBeCloseTo([3, 3, 410, 203][i]!, 0));
  }, 180_000);
});
