// A school yearbook tried as a new user would: the stand-in service, the shell and Debian's Chromium on the shell's
// session address. Nine portraits named after their pupils are imported, plus a second photo of one pupil that an
// earlier spread already shows; a class of twelve is pasted into the photos page's yearbook section, portrait pages
// are added, and the check names the pupils seen fewer than twice.
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Album } from "@quilmora/domain";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { pane, photoEl, spread } from "../../packages/domain/src/testing/album-fixture";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum, importIntoNewAlbum } from "./support/new-album";
import { signIn } from "./support/sign-in";
import { putStoredAlbum, storedAlbum } from "./support/stored-album";

const WAIT = { timeout: 60_000 };
const PUPILS = [
  ["Nguyễn Văn An", "Lớp trưởng"],
  ["Trần Thị Bình", "Lớp phó"],
  ["Lê Minh Châu", ""],
  ["Phạm Quốc Dũng", ""],
  ["Hoàng Thu Hà", "Bí thư"],
  ["Võ Gia Huy", ""],
  ["Đặng Ngọc Khánh", ""],
  ["Bùi Thanh Long", ""],
  ["Đỗ Mai Linh", "Thủ quỹ"],
  ["Phan Tuấn Minh", ""],
  ["Ngô Bảo Ngọc", ""],
  ["Dương Văn Phúc", ""],
] as const;
/** The last three have no portrait. */
const WITH_PORTRAIT = 9;
/** File names as a camera card or a school office would write them: no accents, any case. */
const fileNameOf = (name: string) =>
  `${name
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/đ/g, "d")
    .replace(/Đ/g, "D")}.JPG`;
const SECOND_OF_AN = "Nguyen Van An 2.jpg";

describe.skipIf(!process.env.DISPLAY)("the yearbook section of the photos page", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let scratch = "";
  let session: DesktopSession | undefined;
  let page: Page;
  let albumId = "";
  const report: Record<string, unknown> = {};
  const section = () => page.locator(".yearbook-panel");

  beforeAll(async () => {
    scratch = await mkdtemp(path.join(tmpdir(), "qmr-yearbook-"));
    const names = [...PUPILS.slice(0, WITH_PORTRAIT).map(([name]) => fileNameOf(name)), SECOND_OF_AN];
    const files = await Promise.all(
      names.map(async (name, k) => {
        const file = path.join(scratch, name);
        await writeJpeg(file, 60, 80, () => [30 + k * 20, 90, 140]);
        return file;
      }),
    );
    session = await openDesktopSession({ viewport: { width: 1400, height: 1000 } });
    page = session.page;
    const origin = session.shell.origin;
    await signIn(page, session.service, `${origin}/album`, "ky-yeu@studio.test");
    await page.goto(`${origin}/album/moi`);
    albumId = await fillNewAlbum(page, "Kỷ yếu 12A1");
    const stored = await importIntoNewAlbum<Album>(page, albumId, files);
    const second = stored.photos.find((photo) => photo.name === SECOND_OF_AN)!;
    await putStoredAlbum(page, {
      ...stored,
      spreads: [spread("class-day", pane("class-day-f", "full", [photoEl("an-2", second.id)]))],
      updatedAt: Date.now(),
    });
    await page.goto(`${origin}/album/${albumId}/anh`);
    await section().waitFor(WAIT);
  });

  afterAll(async () => {
    if (keep) {
      // The print-lab file writes its own keys into the same report.
      const file = path.join(keep, "report.json");
      const earlier = await readFile(file, "utf8").then(JSON.parse, () => ({}));
      await writeFile(file, JSON.stringify({ ...earlier, yearbook: report }, null, 2));
    }
    await session?.close();
    if (scratch) await rm(scratch, { recursive: true, force: true });
  });

  it("names the pupils of a pasted class who have no portrait", async () => {
    await section().locator("summary").click();
    const pasted = ["Họ và tên\tChức vụ", ...PUPILS.map(([name, role]) => `${name}\t${role}`)].join("\n");
    const area = section().getByLabel("Danh sách lớp");
    await area.fill(pasted);
    // Leaving the text area reads the list.
    await area.blur();
    const summary = section().locator(".yearbook-summary");
    await expect
      .poll(() => summary.textContent(), WAIT)
      .toBe("12 bạn, 9 bạn đã có ảnh thẻ. Chưa có ảnh thẻ: Phan Tuấn Minh, Ngô Bảo Ngọc, Dương Văn Phúc.");
    report.summary = await summary.textContent();
  });

  it("adds one portrait spread of nine pupils a page and stores the class", async () => {
    await section().getByRole("button", { name: "Thêm các trang chân dung" }).click();
    const status = section().getByRole("status");
    await expect
      .poll(() => status.textContent(), WAIT)
      .toBe("Đã thêm 1 mặt chân dung vào cuối album. Hoàn tác được trong trình sửa.");
    await expect.poll(async () => (await storedAlbum<Album>(page, albumId))?.spreads.length, WAIT).toBe(2);
    const stored = (await storedAlbum<Album>(page, albumId))!;
    const portraits = stored.spreads[1]!.panes.map(
      (side) => side.elements.filter((element) => element.type === "photo" && element.photoId !== null).length,
    );
    expect(portraits).toEqual([WITH_PORTRAIT, 0]);
    expect(stored.spreads[1]!.panes.map((side) => side.elements.filter((e) => e.type === "photo").length)).toEqual([
      9, 3,
    ]);
    expect(stored.yearbook?.min).toBe(2);
    expect(stored.yearbook?.members.map((member) => member.name)).toEqual(PUPILS.map(([name]) => name));
    report.added = await status.textContent();
    report.portraitsPerPage = portraits;
  });

  it("lists the pupils seen fewer than twice, the first ten of them", async () => {
    const check = section().getByTestId("yearbook-check");
    const shown = PUPILS.slice(1, 11).map(([name], k) => `${name} (${k + 1 < WITH_PORTRAIT ? 1 : 0} lần)`);
    await expect
      .poll(() => check.textContent(), WAIT)
      .toBe(
        `11 bạn xuất hiện chưa đủ 2 lần: ${shown.join(", ")}…. Thêm ảnh có tên file bắt đầu bằng họ tên của bạn đó ` +
          `(ví dụ "Nguyen Thu Lan 2.jpg") rồi đưa vào trang.`,
      );
    report.check = await check.textContent();
  });
});
