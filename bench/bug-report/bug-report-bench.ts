// Our page screenshot against Chromium's own, over the same view, as described in `run`.
import path from "node:path";
import { openDesktopSession } from "../../tests/e2e/support/desktop-session";
import { closeMovedPortNote, signIn } from "../../tests/e2e/support/sign-in";

const RUNS = Math.max(1, Number(process.env.BENCH_SHOT_RUNS ?? 7));
const ALBUMS = 24;
const VIEWPORT = { width: 1920, height: 1080 };
const GOAL_MS = 2000;
const GOAL_RATIO = 10;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

async function main(): Promise<void> {
  const buildDir = process.argv[2] ?? "build/bench";
  const session = await openDesktopSession({
    viewport: VIEWPORT,
    program: process.env.QUILMORA_BINARY ?? path.resolve(buildDir, "quilmora"),
    tsxNames: true,
  });
  const { shell, page } = session;
  try {
    const context = page.context();
    await signIn(page, session.service, `${shell.origin}/album/moi`, "bench@studio.test");
    for (let n = 1; n <= ALBUMS; n++) {
      if (n > 1) await page.goto(`${shell.origin}/album/moi`);
      await page.getByLabel("Tên album").fill(`Album ${n}`);
      await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
      await page.waitForURL(/\/anh$/);
    }
    await page.goto(`${shell.origin}/album`);
    await page.getByText(`Album ${ALBUMS}`, { exact: true }).first().waitFor();
    await closeMovedPortNote(page);

    const devtools = await context.newCDPSession(page);
    await page.getByRole("button", { name: "Báo lỗi", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Báo lỗi" });
    const toggle = dialog.getByRole("switch", { name: /Kèm ảnh chụp màn hình/ });
    const picture = dialog.getByRole("img", { name: "Ảnh chụp màn hình sẽ gửi" });

    const ours: number[] = [];
    const peer: number[] = [];
    let bytes = 0;
    // One round before measuring loads the screenshot tool, as the first use in a session does.
    for (let round = -1; round < RUNS; round++) {
      const started = performance.now();
      await toggle.check();
      const failed = dialog.locator(".bug-shot .error-note");
      await picture.or(failed).waitFor({ timeout: 30_000 });
      if ((await failed.count()) > 0) throw new Error(`the screenshot failed: ${await failed.textContent()}`);
      const took = performance.now() - started;
      const src = (await picture.getAttribute("src")) ?? "";
      await toggle.uncheck();
      await picture.waitFor({ state: "detached" });

      const peerStarted = performance.now();
      const shot = (await devtools.send("Page.captureScreenshot", { format: "jpeg", quality: 82 })) as { data: string };
      const peerTook = performance.now() - peerStarted;
      if (round < 0) continue;
      ours.push(took);
      peer.push(peerTook);
      bytes = Math.round((src.length - "data:image/jpeg;base64,".length) * 0.75);
      if (round === 0)
        console.log(`  JPEG sizes: ours ${bytes} bytes, Chromium's ${Buffer.from(shot.data, "base64").length} bytes`);
    }
    const ourMedian = median(ours);
    const peerMedian = median(peer);
    const ratio = ourMedian / peerMedian;
    console.log(
      `bug-report screenshot, home page with ${ALBUMS} albums at ${VIEWPORT.width}x${VIEWPORT.height}: ` +
        `ours ${ourMedian.toFixed(0)} ms, Chromium's captureScreenshot ${peerMedian.toFixed(0)} ms, ` +
        `ratio ${ratio.toFixed(2)} (goal under ${GOAL_MS} ms and at most ${GOAL_RATIO}x)`,
    );
    if (ourMedian >= GOAL_MS || ratio > GOAL_RATIO) process.exitCode = 1;
  } finally {
    await session.close();
  }
}

void main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
