// The export page's own figures, in the shell of the print benchmark: the same album printed from the page's
// button to its result text (beside the export wiring's own rate: progress and preview must cost the export
// nothing), and the time from opening the page of a 60-spread album to its graded pre-print check.
import { readdirSync } from "node:fs";
import { mkdir, rm } from "node:fs/promises";
import path from "node:path";
import { chromium, type Page } from "playwright-core";
import type { Album } from "../../packages/domain/src";
import type { RunningService } from "../../tests/e2e/support/service";
import { signIn } from "../../tests/e2e/support/sign-in";
import { putStoredAlbum, storedAlbum } from "../../tests/e2e/support/stored-album";
import type { WindowShell } from "../../tests/e2e/support/window-shell";
import { openBarePage } from "./bare-page";

export interface PageBench {
  /** The shell, with no DevTools client of the benchmark's attached. */
  readonly shell: WindowShell;
  readonly origin: string;
  /** Reports the page's errors and warnings. */
  readonly watch: (page: Page) => void;
  readonly service: RunningService;
  /** The bench album with the given number of spreads. */
  readonly album: (spreads: number) => Album;
  readonly spreads: number;
  /** Where the stand-in folder dialog points. */
  readonly out: string;
  /** Sheets a minute of the export wiring driven without the page. */
  readonly wiringRate: number;
}

const CHECK_SPREADS = 60;
const GRADED = ["Sẵn sàng để in", "Có lỗi cần sửa trước khi in", "Nên xem lại"];

/** Signs in through the page and makes an album as a user would; returns the album's stored record. */
async function signedInAlbum(page: Page, service: RunningService, origin: string): Promise<Album> {
  await signIn(page, service, `${origin}/album`, "bench@studio.test");
  await page.goto(`${origin}/album/moi`);
  await page.getByLabel("Tên album").fill("Album in thử");
  await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
  await page.waitForURL(/\/album\/[0-9a-f]{16}\/anh$/, { timeout: 120_000 });
  const id = new URL(page.url()).pathname.split("/")[2]!;
  await page.goto(`${origin}/album`);
  const album = await storedAlbum<Album>(page, id);
  if (!album) throw new Error(`the album ${id} was not stored`);
  return album;
}

/** Clicks the button of `name` and waits for the export's result line; an error note fails the wait. */
const clickAndWait = (name: string, done: string) => `(async () => {
  const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === ${JSON.stringify(name)});
  if (!button) throw new Error("no button " + ${JSON.stringify(name)});
  button.click();
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    if (document.querySelector(".export-result")?.textContent.includes(${JSON.stringify(done)})) return;
    const alert = document.querySelector(".error-note[role=alert]");
    if (alert) throw new Error(alert.textContent);
  }
})()`;

export async function pageExportLines(bench: PageBench): Promise<void> {
  const { shell, origin, service, album, spreads, out, wiringRate } = bench;
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${shell.devtoolsPort}`);
  const page = browser
    .contexts()
    .flatMap((context) => context.pages())
    .find((candidate) => candidate.url().startsWith(origin));
  if (!page) throw new Error("the shell's page is gone");
  bench.watch(page);
  const made = await signedInAlbum(page, service, origin);
  const owned = (value: Album, id: string): Album => ({ ...value, id, ownerId: made.ownerId });
  const checkId = `${made.id.slice(0, 15)}${made.id.endsWith("0") ? "1" : "0"}`;
  await putStoredAlbum(page, owned(album(spreads), made.id));
  await putStoredAlbum(page, owned(album(CHECK_SPREADS), checkId));

  // A first opening loads the page's code; the figure is the second.
  let checkMs = 0;
  for (let round = 0; round < 2; round++) {
    await page.goto(`${origin}/album`);
    const start = process.hrtime.bigint();
    await page.goto(`${origin}/album/${checkId}/xuat`);
    await page.waitForFunction(
      (graded) => graded.some((text) => document.querySelector(".pcl-grade")?.textContent?.startsWith(text)),
      GRADED,
      { timeout: 60_000, polling: "raf" },
    );
    checkMs = Number(process.hrtime.bigint() - start) / 1e6;
  }

  console.log(
    `  export page, opening a ${CHECK_SPREADS}-spread album to its graded check: ${checkMs.toFixed(0)} ms (goal < 500 ms; no peer)`,
  );

  await page.goto(`${origin}/album/${made.id}/xuat`);
  await page.getByRole("radio", { name: "JPG", exact: true }).click();
  await page.getByLabel("Độ phân giải").selectOption("300");
  await rm(out, { recursive: true, force: true });
  await mkdir(out, { recursive: true });
  // Timed as the wiring was, with no Playwright attached.
  await browser.close();
  const bare = await openBarePage(shell.devtoolsPort, origin);
  const start = process.hrtime.bigint();
  await bare.evaluate(clickAndWait("Lưu file JPG để đem in", "Đã lưu bản in vào thư mục"));
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  bare.close();
  const sub = readdirSync(out).find((name) => name.endsWith("_ban-in"));
  const sheets = sub ? readdirSync(path.join(out, sub)).filter((name) => name.endsWith(".jpg")).length : 0;
  if (sheets !== spreads) throw new Error(`${sheets} sheets written from the page of ${spreads}`);

  const rate = (spreads / seconds) * 60;
  console.log(
    `  export page, button to result: ${rate.toFixed(1)} sheets/min (${seconds.toFixed(1)} s), ` +
      `ratio to the wiring alone ${(rate / wiringRate).toFixed(2)} (goal >= 0.95)`,
  );
}
