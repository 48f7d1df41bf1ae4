// Making an album's cover as a new user would: the stand-in service, the shell, Debian's Chromium on the shell's
// session address, signed in, with a 30 × 30 cm lay-flat album of ten spreads and generated photos.
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum } from "./support/new-album";
import { signIn } from "./support/sign-in";
import { storedAlbum } from "./support/stored-album";

interface StoredElement {
  readonly id: string;
  readonly type: string;
  readonly photoId?: string | null;
}
interface StoredCover {
  readonly kind: string;
  readonly templateId?: string;
  readonly spineMm?: number;
  readonly wrapMm: number;
  readonly material?: { type: string; color: string };
  readonly foil?: string;
  readonly spread: { panes: { elements: StoredElement[] }[] };
}
interface StoredAlbum {
  readonly spec: { pageWidthMm: number; pageHeightMm: number; binding: string; bleedMm: number };
  readonly photos: { id: string; name: string }[];
  readonly spreads: unknown[];
  readonly cover?: StoredCover;
}

/** Polls until the condition holds; expect.poll is kept for the tests themselves. */
async function until(condition: () => Promise<boolean>, timeoutMs = 30_000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error("the page did not get there in time");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const coverPhotos = (cover: StoredCover | undefined) =>
  (cover?.spread.panes ?? [])
    .flatMap((pane) => pane.elements)
    .filter((element) => element.type === "photo")
    .map((element) => element.photoId ?? null);

describe.skipIf(!process.env.DISPLAY)("an album's cover, as a new user makes it", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let session: DesktopSession | undefined;
  let page: Page;
  let fixtures = "";
  let shots = "";
  let albumId = "";

  const stored = async () => (await storedAlbum<StoredAlbum>(page, albumId))!;
  const cover = async () => (await stored()).cover;
  const toast = () => page.locator(".toast");
  const coverButton = () =>
    page.locator(".editor-toolbar").getByRole("button", { name: /^(Sửa bìa album|Đang sửa bìa)/ });
  const leaveField = () => page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  const shot = (name: string) => page.screenshot({ path: path.join(shots, `${name}.png`) });

  beforeAll(async () => {
    fixtures = await mkdtemp(path.join(tmpdir(), "qmr-e2e-cover-"));
    shots = keep ? path.join(keep, "screens") : path.join(fixtures, "screens");
    await mkdir(shots, { recursive: true });
    const files = await Promise.all(
      Array.from({ length: 12 }, async (_, i) => {
        const file = path.join(fixtures, `IMG_${String(i + 1).padStart(4, "0")}.jpg`);
        const [w, h] = i % 3 === 2 ? [80, 120] : [120, 80];
        await writeJpeg(file, w, h, (p) => [(40 + i * 17) % 256, (p * 5) % 256, 200 - i * 9]);
        return file;
      }),
    );
    session = await openDesktopSession({ viewport: { width: 1700, height: 1000 }, editorGuideSeen: true });
    page = session.page;
    const origin = session.shell.origin;
    await signIn(page, session.service, `${origin}/album`, "cover@studio.test");
    await page.goto(`${origin}/album/moi`);
    await page.getByLabel("Ngang (cm)").fill("30");
    await page.getByLabel("Cao (cm)").fill("30");
    albumId = await fillNewAlbum(page, "Cưới An & Minh");
    await page.getByRole("navigation", { name: "Các bước làm album" }).getByRole("link", { name: "Sửa trang" }).click();
    await page.waitForURL(`${origin}/album/${albumId}`);
    await page.locator(".stage-trim").waitFor();
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Thêm ảnh từ máy" }).click(),
    ]);
    await chooser.setFiles(files);
    await until(async () => (await stored()).photos.length === 12);
    const addSpread = page.getByRole("button", { name: "Thêm mặt trống phía sau mặt này" });
    for (let count = (await stored()).spreads.length; count < 10; count++) {
      await addSpread.click();
      await until(async () => (await stored()).spreads.length > count);
    }
  }, 180_000);

  afterAll(async () => {
    await session?.close();
    if (fixtures) await rm(fixtures, { recursive: true, force: true });
  });

  it("starts from a 30 × 30 cm lay-flat album with 3 mm bleed", async () => {
    expect((await stored()).spec).toMatchObject({ pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3 });
  });

  it('makes the default cover in one step with "Bìa", and Ctrl + Z leaves cover mode', async () => {
    await coverButton().click();
    await expect.poll(async () => (await cover())?.templateId).toBe("d20-vom-1");
    await expect.poll(() => toast().textContent()).toContain("Đã tạo bìa mẫu.");
    await expect.poll(() => coverButton().getAttribute("aria-pressed")).toBe("true");
    await expect.poll(() => page.locator(".page-indicator").textContent()).toBe("Bìa");
    await shot("cover-default");

    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await stored()).cover).toBeUndefined();
    await expect.poll(() => coverButton().getAttribute("aria-pressed")).toBe("false");
    await expect.poll(() => page.locator(".page-indicator").textContent()).toMatch(/^Trang 19–20/);
  });

  it("opens the cover again from the filmstrip, with a 1,4 cm spine for twenty pages", async () => {
    await page.locator(".film-cover .film-open").click();
    await expect.poll(async () => (await cover())?.templateId).toBe("d20-vom-1");
    await expect.poll(() => page.locator(".cover-labels").textContent()).toContain("Gáy 1,4");
    await expect
      .poll(() => page.locator(".insp-page.cover-settings").textContent())
      .toContain("Tự tính theo số trang (20 trang)");
  });

  it("stores a typed spine of 200 mm as 150, and the automatic spine gives 14 mm again", async () => {
    await page.getByLabel(/^Tự tính theo số trang/).uncheck();
    await expect.poll(async () => (await cover())?.spineMm).toBe(14);
    const spine = page.getByLabel("Bề dày gáy");
    await spine.fill("");
    await spine.pressSequentially("200");
    await expect.poll(async () => (await cover())?.spineMm).toBe(150);
    await leaveField();
    await expect.poll(() => page.locator(".cover-labels").textContent()).toContain("Gáy 15");
    await page.getByLabel(/^Tự tính theo số trang/).check();
    await expect.poll(async () => (await cover())?.spineMm).toBeUndefined();
    await expect.poll(() => page.locator(".cover-labels").textContent()).toContain("Gáy 1,4");
  });

  it("takes a wrap of 15 mm typed in its field as one undo step", async () => {
    const wrap = page.getByLabel("Gấp mép mỗi cạnh");
    await wrap.fill("");
    await wrap.pressSequentially("15");
    await expect.poll(async () => (await cover())?.wrapMm).toBe(15);
    await leaveField();
    await expect.poll(() => page.locator(".cover-fold-note").textContent()).toContain("(15 mm)");
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await cover())?.wrapMm).toBe(0);
    await page.keyboard.press("Control+y");
    await expect.poll(async () => (await cover())?.wrapMm).toBe(15);
    await shot("cover-wrap-15");
  });

  it('changes to a film strip through "Đổi mẫu bìa" and "4+", keeping the photos on the cover', async () => {
    const before = coverPhotos(await cover()).filter((id) => id !== null);
    expect(before.length).toBeGreaterThan(0);
    await page.getByRole("button", { name: "Đổi mẫu bìa" }).click();
    const dialog = page.getByRole("dialog", { name: "Đổi mẫu bìa" });
    await dialog.getByRole("button", { name: "Từ 4 ảnh" }).click();
    await expect.poll(() => dialog.locator(".cover-card").count()).toBeGreaterThan(0);
    await shot("cover-templates-4plus");
    await dialog.getByRole("button", { name: "Áp mẫu bìa Cuộn phim · Lanh, 5 ảnh" }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(async () => (await cover())?.templateId).toBe("a7-cuon-phim-2");
    await expect.poll(() => toast().textContent()).toContain('Đã đổi sang mẫu bìa "Cuộn phim · Lanh"');
    const after = coverPhotos(await cover());
    expect(after).toEqual(expect.arrayContaining(before));
    expect(after.filter((id) => id !== null)).toHaveLength(5);
  });

  it('makes a leather cover in tan with gold foil through "Bìa da, vải", and a window takes one of three photos', async () => {
    await page.getByRole("radio", { name: /^Bìa da, vải/ }).check();
    await expect.poll(async () => (await cover())?.kind).toBe("material");
    expect(await cover()).toMatchObject({ material: { type: "leather", color: "#6B4630" } });
    expect((await cover())?.foil ?? "gold").toBe("gold");
    await page.getByRole("button", { name: "Thêm cửa sổ ảnh" }).click();
    await expect.poll(async () => coverPhotos(await cover()).filter((id) => id === null)).toHaveLength(1);

    const tray = page.getByRole("list", { name: "Ảnh của album" });
    for (const name of ["IMG_0010", "IMG_0011", "IMG_0012"])
      await tray.getByRole("button", { name: new RegExp(`^${name}`) }).click({ modifiers: ["Control"] });
    await page.getByRole("button", { name: "Dàn 3 ảnh đã chọn vào mặt này" }).click();
    await expect.poll(() => toast().textContent()).toContain("Đã đặt 1 ảnh vào ô trống trên bìa.");
    await expect.poll(async () => coverPhotos(await cover()).filter((id) => id === null)).toHaveLength(0);
    await shot("cover-leather-window");
  });

  it('deletes the cover with "Xoá bìa", and Ctrl + Z brings it back', async () => {
    const before = await cover();
    await page.getByRole("button", { name: "Xoá bìa" }).click();
    await expect.poll(async () => (await stored()).cover).toBeUndefined();
    await expect.poll(() => toast().textContent()).toContain("Đã xoá bìa. Bấm Ctrl + Z nếu lỡ tay.");
    await expect.poll(() => coverButton().getAttribute("aria-pressed")).toBe("false");
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await stored()).cover).toEqual(before);
  });
});
