import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { PAINT_WAIT_LIMIT_MS } from "../../apps/web/src/ui/kit/after-paint";
import { launchChromium } from "./support/browser";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { startHoldingServer, type HoldingServer } from "./support/forwarding-server";
import { fillNewAlbum } from "./support/new-album";
import { pageScript } from "./support/page-script";
import { ARTEFACTS } from "./support/service";
import type { RunningShell } from "./support/shell";
import { closeMovedPortNote, signIn } from "./support/sign-in";

const REPO = fileURLToPath(new URL("../../", import.meta.url));

interface DevBugReport {
  id: number;
  message: string;
  log: string;
  email?: string;
  hasShot: boolean;
  context: Record<string, unknown>;
}

const SECRETS = [
  "lan.nguyen@gmail.com",
  "/home/lanphoto/Anh cuoi/IMG_0042.jpg",
  "Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJsYW4ifQ.c2lnbmF0dXJlLXNlY3JldA",
  "password: hoa-mai-2024",
  "0912 345 678",
];

/** Pure colours: the dialog's marker must not appear in the picture, the one under the backdrop must, undimmed. */
const HIDDEN = [255, 0, 255];
const SHOWN = [0, 200, 0];

/** Pixels of the stored JPEG, counted by the page itself: near the hidden colour, and near the shown one. */
function countMarkers(page: Page, jpegBase64: string) {
  return page.evaluate(
    async ({ base64, hidden, shown }) => {
      const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/jpeg" }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d")!;
      context.drawImage(bitmap, 0, 0);
      const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
      const near = (at: number, rgb: number[]) => rgb.every((value, i) => Math.abs(data[at + i]! - value) < 40);
      let hiddenCount = 0;
      let shownCount = 0;
      for (let at = 0; at < data.length; at += 4) {
        if (near(at, hidden)) hiddenCount++;
        if (near(at, shown)) shownCount++;
      }
      return { hiddenCount, shownCount, width: bitmap.width, height: bitmap.height };
    },
    { base64: jpegBase64, hidden: HIDDEN, shown: SHOWN },
  );
}

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

type Seen = Record<string, { box: Box; png: Buffer }>;

/** The page's sending as the test's own scripts in it saw it, in the page's clock. */
interface Sending {
  askedAt: number;
  shownAt: number;
  frames: { at: number; sending: boolean }[];
}

/** What the elements of `selectors` show on screen now, in whole pixels as the picture has them, and where. */
async function onScreen(page: Page, selectors: readonly string[]): Promise<Seen> {
  const seen: Seen = {};
  for (const selector of selectors) {
    const shown = (await page.locator(selector).boundingBox())!;
    const box = {
      x: Math.ceil(shown.x),
      y: Math.ceil(shown.y),
      width: Math.floor(shown.width) - 1,
      height: Math.floor(shown.height) - 1,
    };
    seen[selector] = { box, png: await page.screenshot({ clip: box }) };
  }
  return seen;
}

/**
 * The share of pixels in `box` of the stored JPEG that differ clearly from the same place on screen (`screen`, a PNG
 * of just that box): JPEG noise stays far below it, text drawn in another font does not.
 */
function differenceFromScreen(page: Page, jpegBase64: string, screen: Buffer, box: Box) {
  return page.evaluate(
    async ({ jpeg, png, box }) => {
      const pixels = async (base64: string, type: string, from: { x: number; y: number }) => {
        const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type }));
        const canvas = new OffscreenCanvas(box.width, box.height);
        const context = canvas.getContext("2d")!;
        context.drawImage(bitmap, -from.x, -from.y);
        return context.getImageData(0, 0, box.width, box.height).data;
      };
      const shot = await pixels(jpeg, "image/jpeg", box);
      const seen = await pixels(png, "image/png", { x: 0, y: 0 });
      let differing = 0;
      for (let at = 0; at < shot.length; at += 4) {
        const most = Math.max(...[0, 1, 2].map((i) => Math.abs(shot[at + i]! - seen[at + i]!)));
        if (most > 64) differing++;
      }
      return differing / (box.width * box.height);
    },
    { jpeg: jpegBase64, png: screen.toString("base64"), box },
  );
}

/** The elements of `seen` that the stored JPEG does not show as the screen did, with the share of pixels that differ. */
async function unlikeScreen(page: Page, jpegBase64: string, seen: Seen): Promise<string[]> {
  const unlike: string[] = [];
  for (const [selector, { box, png }] of Object.entries(seen)) {
    const share = await differenceFromScreen(page, jpegBase64, png, box);
    if (share >= 0.01) unlike.push(`${selector}: ${(share * 100).toFixed(1)} %`);
  }
  return unlike;
}

/** A report sent from the editor's menu bar with a screenshot, signed in inside the shell's window. */
describe("bug report from the menu bar", () => {
  let session: DesktopSession | undefined;
  let shell: RunningShell;
  let page: Page;
  let gate: HoldingServer;
  const hosts = new Set<string>();

  beforeAll(async () => {
    session = await openDesktopSession({
      // The window's default page size: the editor's toolbar holds its tools on one row beside the album's name.
      viewport: { width: 1440, height: 900 },
      editorGuideSeen: true,
      beforeService: async (base) =>
        (gate = await startHoldingServer(
          base,
          (incoming) => incoming.method === "POST" && incoming.url === "/api/bug-reports",
        )),
    });
    ({ shell, page } = session);
    page.context().on("request", (request) => hosts.add(new URL(request.url()).host));
    await signIn(page, session.service, `${shell.origin}/album`, "lan@studio.test");
    await closeMovedPortNote(page);
    await page.goto(`${shell.origin}/album/moi`);
    await fillNewAlbum(page, "Cưới Lan");
    await page.getByRole("navigation", { name: "Các bước làm album" }).getByRole("link", { name: "Sửa trang" }).click();
    await page.locator(".stage-trim").waitFor();
    await mkdir(ARTEFACTS, { recursive: true });
  });

  afterAll(async () => {
    await session?.close();
  });

  it("sends the description cleaned, the log and a screenshot without the dialog, saying so while it sends", async () => {
    await page.evaluate((rgb) => {
      const marker = document.createElement("div");
      marker.id = "shown-marker";
      marker.style.cssText = `position:fixed;left:20px;top:120px;width:160px;height:120px;z-index:1;background:rgb(${rgb.join(",")})`;
      document.body.append(marker);
    }, SHOWN);
    // Nothing on the page stays hovered while it is drawn.
    await page.mouse.move(640, 850);
    // The bars and the stage with its spread as the user sees them, to hold the picture against.
    const seen = await onScreen(page, ["header.menubar", ".editor-toolbar", ".stage"]);
    await page.getByRole("button", { name: "Báo lỗi", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Báo lỗi" });
    await dialog.waitFor();
    await dialog.evaluate((element, rgb) => {
      const marker = document.createElement("div");
      marker.style.cssText = `width:120px;height:60px;background:rgb(${rgb.join(",")})`;
      element.prepend(marker);
    }, HIDDEN);

    await dialog.getByLabel("Bạn gặp chuyện gì?").fill(`Xuất file bị lỗi. ${SECRETS.join(" ; ")}`);
    await dialog.getByRole("switch", { name: /Kèm ảnh chụp màn hình/ }).check();
    await dialog.getByRole("img", { name: "Ảnh chụp màn hình sẽ gửi" }).waitFor({ timeout: 20_000 });
    await dialog.getByText("Xem thông tin sẽ gửi kèm").click();
    expect(await dialog.locator(".bug-preview").textContent()).toContain("linux (vỏ 1.3.0)");
    await page.screenshot({ path: path.join(ARTEFACTS, "bug-report-dialog.png") });
    // When the send was asked for, when the page first showed "Đang gửi…", and each frame's animation callbacks,
    // which run just before it is drawn, noting whether it shows the sending.
    await page.evaluate(() => {
      const shows = () => document.querySelector(".bug-dlg .dialog-actions [role=status]")?.textContent === "Đang gửi…";
      const sending: Sending = { askedAt: NaN, shownAt: NaN, frames: [] };
      Object.assign(window, { sending });
      // Ahead of the page's own handler, which starts the wait.
      addEventListener("submit", () => (sending.askedAt = performance.now()), { capture: true, once: true });
      new MutationObserver((_, observer) => {
        if (!shows()) return;
        sending.shownAt = performance.now();
        observer.disconnect();
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
      const note = () => {
        sending.frames.push({ at: performance.now(), sending: shows() });
        if (!document.querySelector(".bug-done")) requestAnimationFrame(note);
      };
      requestAnimationFrame(note);
    });
    const recorded = () => page.evaluate(() => (window as unknown as { sending: Sending }).sending);
    const sendButton = dialog.getByRole("button", { name: "Gửi báo lỗi" });
    await sendButton.click();
    await gate.asked;
    const sending = dialog.locator(".dialog-actions").getByRole("status");
    expect(await sending.textContent()).toBe("Đang gửi…");
    expect(await sendButton.isDisabled()).toBe(true);
    // The user sees it while the report is on its way: a frame showing it is drawn before the answer comes.
    await expect.poll(async () => (await recorded()).frames.some((frame) => frame.sending)).toBe(true);
    // The moving icon, not its still stand-in.
    await expect.poll(() => sending.locator("svg animate, svg animateTransform").count()).toBeGreaterThan(0);
    await page.screenshot({ path: path.join(ARTEFACTS, "bug-report-sending.png") });
    gate.release();
    const done = page.getByRole("heading", { name: /^Đã gửi báo lỗi #\d+\. Cảm ơn bạn!$/ });
    await done.waitFor();
    // The page's promise: the request leaves with "Đang gửi…" shown, once a frame showing it has been drawn, or,
    // on a machine too busy to draw one, once the wait's limit has passed.
    const { askedAt, shownAt, frames } = await recorded();
    const leftAt = await page.evaluate(
      () =>
        performance.getEntriesByType("resource").find((entry) => new URL(entry.name).pathname === "/api/bug-reports")
          ?.startTime ?? NaN,
    );
    const drawnAt = frames.find((frame) => frame.sending)?.at ?? NaN;
    const after = (at: number) => `${(at - askedAt).toFixed(1)} ms`;
    const when = `after the click: shown ${after(shownAt)}, drawn ${after(drawnAt)}, sent ${after(leftAt)}`;
    expect([askedAt, shownAt, drawnAt, leftAt].every(Number.isFinite), when).toBe(true);
    expect(shownAt, when).toBeLessThan(leftAt);
    // The page's clock is coarsened to a fraction of a millisecond.
    expect(drawnAt < leftAt || leftAt - askedAt >= PAINT_WAIT_LIMIT_MS - 1, when).toBe(true);
    const id = Number(/#(\d+)/.exec((await done.textContent()) ?? "")?.[1]);

    const { items } = (await (await fetch(`${session!.service.base}/api/dev/bug-reports`)).json()) as {
      items: DevBugReport[];
    };
    const report = items.find((item) => item.id === id)!;
    expect(report).toMatchObject({ hasShot: true, email: "lan@studio.test" });
    // The shell's own word for its machine, whatever the web view's user agent says.
    const arch = await page.evaluate(
      () => (window as unknown as { __QUILMORA_DESKTOP__: { arch: string } }).__QUILMORA_DESKTOP__.arch,
    );
    expect(report.context).toMatchObject({
      appVersion: "1.3.0",
      platform: "linux",
      os: `Linux (${arch})`,
      page: "/album/:id",
    });
    const stored = JSON.stringify(report);
    for (const secret of [...SECRETS, "lanphoto", "hoa-mai-2024", "IMG_0042"]) expect(stored).not.toContain(secret);

    const shot = await fetch(`${session!.service.base}/api/dev/bug-reports/${id}/screenshot`);
    expect(shot.headers.get("content-type")).toBe("image/jpeg");
    const bytes = Buffer.from(await shot.arrayBuffer());
    await writeFile(path.join(ARTEFACTS, "bug-report-screenshot.jpg"), bytes);
    const jpeg = bytes.toString("base64");
    const counted = await countMarkers(page, jpeg);
    expect(counted).toMatchObject({ hiddenCount: 0, width: 1440, height: 900 });
    // Most of the 160 × 120 block, at full strength: the backdrop's dimming is left out too.
    expect(counted.shownCount).toBeGreaterThan(160 * 120 * 0.8);
    // The labels in the page's own typeface, on the lines they take on screen, and the spread where the stage shows it.
    expect(await unlikeScreen(page, jpeg, seen)).toEqual([]);

    await page.getByRole("button", { name: "Đóng" }).click();
    expect([...hosts].every((host) => host === new URL(shell.origin).host)).toBe(true);
    // The capture and the pictures compared take their time on a loaded machine.
  }, 180_000);
});

/**
 * The capture on a page scrolled down, with a bar that sticks under the window's top, a note fixed in its corner and a
 * box scrolled in itself (without scroll bars, which the picture leaves out): stripes show any offset.
 */
const SCROLLED_PAGE = `<!doctype html>
<style>
  body { margin: 0; background: #fff; }
  header { position: sticky; top: 0; z-index: 1; height: 48px; background: #c83030; }
  main { position: relative; height: 2000px; background: repeating-linear-gradient(#fff 0 40px, #3050c8 40px 80px); }
  .scrolled { position: absolute; left: 40px; top: 400px; width: 240px; height: 160px; overflow: hidden; }
  .scrolled div { height: 800px; background: repeating-linear-gradient(#30a050 0 30px, #fff 30px 60px); }
  .note { position: fixed; right: 24px; bottom: 24px; width: 160px; height: 80px; background: #e0a020; }
</style>
<header></header><main><div class="scrolled"><div></div></div></main><div class="note"></div>`;

describe("screenshot of a scrolled page", () => {
  it("draws each box where the window shows it", async () => {
    const browser = await launchChromium();
    try {
      const page = await browser.newPage({ viewport: { width: 640, height: 480 } });
      await page.setContent(SCROLLED_PAGE);
      await page.addScriptTag({
        content: await pageScript(path.join(REPO, "apps/web/src/infrastructure/reporting/screen-capture.ts"), {
          globalName: "screenCapture",
        }),
      });
      await page.evaluate(() => {
        scrollTo(0, 300);
        document.querySelector(".scrolled")!.scrollTop = 200;
      });
      const seen = await onScreen(page, ["header", ".scrolled", ".note"]);
      const shot = await page.evaluate(() =>
        new (
          globalThis as unknown as {
            screenCapture: { DomScreenCapturer: new () => { capture(): Promise<{ base64: string }> } };
          }
        ).screenCapture.DomScreenCapturer().capture(),
      );
      expect(await unlikeScreen(page, shot.base64, seen)).toEqual([]);
    } finally {
      await browser.close();
    }
  });
});
