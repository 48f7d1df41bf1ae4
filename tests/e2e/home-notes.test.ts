// The notes of the album list's corner, as the shell offers a new version and knows of albums stored under another
// port: they stand in the page's flow, over none of the start panel's or the album cards' controls, at any size of
// the program's window.
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { newAlbum } from "./support/backup-pages";
import { atWindowSizes, misfitsAtWindowSizes, NO_MISFITS } from "./support/control-fit";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { ARTEFACTS } from "./support/service";
import { signIn } from "./support/sign-in";
import { serveTestRoute } from "./support/test-route";

/** What the shell says once it has found 1.3.1 in the update feed. */
const OFFERED = {
  state: "available",
  current: "1.3.0",
  manual: false,
  latest: {
    version: "1.3.1",
    notesVi: ["Xuất PDF nhanh hơn", "Sửa lỗi in bìa"],
    notesEn: ["Faster PDF export"],
    size: 1,
  },
  progress: null,
  error: null,
};

const json = (value: unknown) => ({ body: Buffer.from(JSON.stringify(value)), contentType: "application/json" });

describe("the notes of the album list's corner", () => {
  let session: DesktopSession | undefined;

  beforeAll(async () => {
    session = await openDesktopSession();
  }, 60_000);

  afterAll(async () => {
    await session?.close();
  });

  it("cover none of the start panel's or the albums' controls", async () => {
    const { page, service, shell } = session!;
    const port = Number(new URL(shell.origin).port);
    await serveTestRoute(page, `${shell.origin}/__desktop/update`, async () => json(OFFERED));
    // On the usual port, with albums of uncounted accounts stored under a fall-back one; the page's reports of its
    // own albums go unanswered.
    await serveTestRoute(page, `${shell.origin}/__desktop/ports`, async (url) =>
      url.pathname === "/__desktop/ports"
        ? json({ port, usualPort: port, requested: false, places: [{ port: port + 1, albums: 2 }], carry: null })
        : undefined,
    );
    await signIn(page, service, `${shell.origin}/album`, "goc@studio.test");
    const notes = ".update-card, .moved-port-note";
    const shots = (stage: string) =>
      atWindowSizes(page, async () => {
        const { width, height } = page.viewportSize()!;
        await page.screenshot({ path: path.join(ARTEFACTS, `home-notes-${stage}-${width}x${height}.png`) });
      });
    await page.getByRole("region", { name: "Bản Quilmora mới" }).waitFor();
    await page.locator(".moved-port-note", { hasText: "Còn album từ một lần chạy trước" }).waitFor();
    expect(await misfitsAtWindowSizes(page, `main, ${notes}`)).toEqual(NO_MISFITS);
    await shots("start");

    // Two rows of albums at every size, the second reaching the bottom of the window.
    for (const name of ["Cưới Hà", "Cưới Lan", "Kỷ yếu 12A", "Kỷ yếu 12B"]) await newAlbum(page, shell.origin, name);
    await page.goto(`${shell.origin}/album`);
    await page.locator(".album-card").nth(3).waitFor();
    await page.locator(notes).nth(1).waitFor();
    expect(await misfitsAtWindowSizes(page, `main, ${notes}`)).toEqual(NO_MISFITS);
    await shots("list");
  }, 180_000);
});
