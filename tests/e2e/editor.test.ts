import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum } from "./support/new-album";
import { ARTEFACTS } from "./support/service";
import type { RunningShell } from "./support/shell";
import { signIn } from "./support/sign-in";
import { stageTextBox, typeStageText } from "./support/stage-text";
import { layOutFirstSpread, storedAlbum } from "./support/stored-album";

/** A small generated JPEG, a different shade for each photo. */
const shadedJpeg = (file: string, shade: number) => writeJpeg(file, 96, 64, (i) => [shade, (i * 3) % 256, 255 - shade]);

interface StoredElement {
  id: string;
  type: string;
  x: number;
  y: number;
  w: number;
  h: number;
  photoId?: string | null;
  text?: string;
}
interface StoredAlbum {
  photos: { id: string }[];
  spreads: { id: string; panes: { id: string; side: string; elements: StoredElement[] }[] }[];
}

const elementsOf = (album: StoredAlbum) => album.spreads[0]!.panes.flatMap((pane) => pane.elements);

describe("album editor", () => {
  let session: DesktopSession | undefined;
  let shell: RunningShell;
  let page: Page;
  let fixtures = "";
  let albumId = "";

  const stored = async () => (await storedAlbum<StoredAlbum>(page, albumId))!;
  const element = async (id: string) => elementsOf(await stored()).find((candidate) => candidate.id === id);
  const centreOf = async (selector: string) => {
    const box = (await page.locator(selector).boundingBox())!;
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const trimBox = async () => (await page.locator(".stage-trim").boundingBox())!;
  /** A press, a straight move in a few steps and a release. */
  const dragBy = async (from: { x: number; y: number }, dx: number, dy: number) => {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + dx, from.y + dy, { steps: 6 });
    await page.mouse.up();
  };
  /** Past the album hook's 0.6 s save delay. */
  const saved = () => page.waitForTimeout(1200);

  beforeAll(async () => {
    fixtures = await mkdtemp(path.join(tmpdir(), "qmr-e2e-editor-"));
    const files = await Promise.all(
      Array.from({ length: 12 }, async (_, i) => {
        const file = path.join(fixtures, `IMG_${String(i + 1).padStart(4, "0")}.jpg`);
        await shadedJpeg(file, 20 + i * 19);
        return file;
      }),
    );
    session = await openDesktopSession({ viewport: { width: 1600, height: 1000 }, editorGuideSeen: true });
    ({ shell, page } = session);
    await signIn(page, session.service, `${shell.origin}/album`, "editor@studio.test");

    await page.goto(`${shell.origin}/album/moi`);
    albumId = await fillNewAlbum(page, "Sửa trang thử");
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
    ]);
    await chooser.setFiles(files);
    await page.getByRole("heading", { name: "12 ảnh trong album" }).waitFor({ timeout: 30_000 });
    await page.waitForFunction(
      (id) =>
        new Promise<boolean>((resolve) => {
          const open = indexedDB.open("quilmora");
          open.onsuccess = () => {
            const request = open.result.transaction("albums").objectStore("albums").get(id);
            request.onsuccess = () => {
              open.result.close();
              resolve(request.result?.photos.length === 12);
            };
          };
        }),
      albumId,
      { timeout: 10_000 },
    );
    await saved();
    await layOutFirstSpread(page, albumId);
    await page.goto(`${shell.origin}/album/${albumId}`);
    // A loaded machine can take longer than the locator's own 30 s to lay out a first spread of twelve elements.
    await page.locator("[data-element]").nth(11).waitFor({ timeout: 90_000 });
  }, 120_000);

  afterAll(async () => {
    await session?.close();
    if (fixtures) await rm(fixtures, { recursive: true, force: true });
  });

  it("opens the album on its first spread with its twelve photos", async () => {
    expect(await page.title()).toContain("Sửa Sửa trang thử");
    expect(await page.locator("[data-element]").count()).toBe(12);
    await page.getByRole("img", { name: "Mặt mở trang 1 và 2" }).waitFor();
    await page.screenshot({ path: path.join(ARTEFACTS, "editor-stage.png") });
  });

  it("leaves a photo in place after a 2 px drag and moves it with a 40 px drag", async () => {
    const before = (await element("p0"))!;
    await dragBy(await centreOf('[data-element="p0"]'), 2, 0);
    await saved();
    expect(await element("p0")).toEqual(before);
    await dragBy(await centreOf('[data-element="p0"]'), 0, 40);
    await expect.poll(async () => (await element("p0"))!.y).toBeGreaterThan(before.y + 3);
    expect((await element("p0"))!.x).toBeCloseTo(before.x, 6);
  });

  it("snaps the se handle dragged to 4 px short of the fold onto it, and not with Ctrl held", async () => {
    const trim = await trimBox();
    const fold = trim.x + trim.width / 2;
    // p2 and p5 end at 96 % of the left page; the fold is its right edge.
    await page.locator('[data-element="p2"]').click();
    const handle = await centreOf('[data-handle="se"]');
    await dragBy(handle, fold - 4 - handle.x, 0);
    await expect.poll(async () => ((await element("p2"))!.x + (await element("p2"))!.w).toFixed(6)).toBe("100.000000");

    await page.locator('[data-element="p5"]').click();
    const other = await centreOf('[data-handle="se"]');
    await page.keyboard.down("Control");
    await dragBy(other, fold - 4 - other.x, 0);
    await page.keyboard.up("Control");
    await saved();
    const p5 = (await element("p5"))!;
    const short = (4 / (trim.width / 2)) * 100;
    expect(p5.x + p5.w).toBeGreaterThan(96);
    expect(Math.abs(p5.x + p5.w - (100 - short))).toBeLessThan(0.3);
  });

  it("swaps two photos when one is dragged onto the other, the frames staying put", async () => {
    const [a, b] = [(await element("p3"))!, (await element("p4"))!];
    const from = await centreOf('[data-element="p3"]');
    const to = await centreOf('[data-element="p4"]');
    await dragBy(from, to.x - from.x, to.y - from.y);
    await expect.poll(async () => (await element("p3"))!.photoId).toBe(b.photoId);
    expect(await element("p4")).toMatchObject({ photoId: a.photoId, x: b.x, y: b.y });
    expect(await element("p3")).toMatchObject({ x: a.x, y: a.y });
  });

  it("types a text in place on an empty spot, and leaves nothing when left empty", async () => {
    const trim = await trimBox();
    const typeHere = async (across: number, down: number) => {
      await page.mouse.click(trim.x + trim.width * across, trim.y + trim.height * down, { button: "right" });
      await page.getByRole("menuitem", { name: /Gõ chữ tại đây/ }).click();
      await stageTextBox(page).waitFor();
    };
    const texts = async () => elementsOf(await stored()).filter((candidate) => candidate.type === "text");

    await typeHere(0.2, 0.9);
    await page.keyboard.type("Mãi bên nhau");
    await page.keyboard.press("Escape");
    await expect.poll(async () => (await texts()).map((text) => text.text)).toEqual(["Mãi bên nhau"]);
    await page.screenshot({ path: path.join(ARTEFACTS, "editor-text.png") });

    // Below the new text, which reaches across the rest of the page.
    await typeHere(0.3, 0.97);
    await page.keyboard.press("Escape");
    await stageTextBox(page).waitFor({ state: "detached" });
    await saved();
    expect(await texts()).toHaveLength(1);
  });

  it("deletes a photo frame from its menu", async () => {
    const { x, y } = await centreOf('[data-element="p7"]');
    await page.mouse.click(x, y, { button: "right" });
    await page.getByRole("menuitem", { name: /^Xoá/ }).click();
    await expect.poll(async () => (await element("p7")) === undefined).toBe(true);
    expect(await page.locator('[data-element="p7"]').count()).toBe(0);
  });
  it("takes a 40 px move back and forth with Ctrl+Z and Ctrl+Y", async () => {
    const before = (await element("p1"))!;
    await dragBy(await centreOf('[data-element="p1"]'), 0, 40);
    await expect.poll(async () => (await element("p1"))!.y).toBeGreaterThan(before.y + 3);
    const moved = (await element("p1"))!;
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await element("p1"))!.y).toBe(before.y);
    await page.keyboard.press("Control+y");
    await expect.poll(async () => (await element("p1"))!.y).toBe(moved.y);
  });

  it("types a text with T as one step, and a text tool click left empty leaves none", async () => {
    const spreadBefore = (await stored()).spreads[0];
    const trim = await trimBox();
    const textTool = page.getByRole("button", { name: "Công cụ chữ" });
    const textBox = stageTextBox(page);

    await typeStageText(page, { x: trim.x + trim.width * 0.6, y: trim.y + trim.height * 0.86 }, "Mãi bên nhau");
    await expect.poll(() => textTool.getAttribute("aria-pressed")).toBe("false");
    await expect
      .poll(async () => elementsOf(await stored()).filter((candidate) => candidate.text === "Mãi bên nhau").length)
      .toBe(1);

    await page.keyboard.press("t");
    await page.mouse.click(trim.x + trim.width * 0.6, trim.y + trim.height * 0.96);
    await textBox.waitFor();
    await page.keyboard.press("Escape");
    await textBox.waitFor({ state: "detached" });
    await page.keyboard.press("Escape");

    // One undo takes the typed text away: the empty one left no step of its own.
    await page.keyboard.press("Control+z");
    await saved();
    expect((await stored()).spreads[0]).toEqual(spreadBefore);
  });

  it("moves a framed photo's frame with Alt and an arrow, and the photo inside it with the arrow alone", async () => {
    await page.locator('[data-element="p6"]').click();
    const before = (await element("p6"))! as StoredElement & { crop: { x: number; y: number } };
    const address = page.url();
    await page.keyboard.press("Alt+ArrowRight");
    await expect.poll(async () => (await element("p6"))!.x).toBeCloseTo(before.x + 0.5, 6);
    expect(page.url()).toBe(address);

    await page.keyboard.press("ArrowRight");
    await expect.poll(async () => ((await element("p6")) as typeof before).crop.x).not.toBe(before.crop.x);
    expect((await element("p6"))!.x).toBeCloseTo(before.x + 0.5, 6);
  });

  it("removes the selected element with Delete and brings it back with Ctrl+Z", async () => {
    const before = (await element("p8"))!;
    await page.locator('[data-element="p8"]').click();
    await page.keyboard.press("Delete");
    await expect.poll(async () => (await element("p8")) === undefined).toBe(true);
    await page.keyboard.press("Control+z");
    await expect.poll(() => element("p8")).toEqual(before);
  });

  it("finds commands by unaccented words with Ctrl+K and runs the active one with Enter", async () => {
    const search = page.getByRole("combobox", { name: "Tìm lệnh" });
    await page.keyboard.press("Control+k");
    await search.fill("bo cuc");
    await expect
      .poll(() => page.getByRole("option").first().locator(".command-search-name").textContent())
      .toBe("Chuyển bố cục kế tiếp");
    await page.screenshot({ path: path.join(ARTEFACTS, "editor-command-search.png") });

    await search.fill("phong to");
    await search.press("Enter");
    await search.waitFor({ state: "detached" });
    await expect.poll(() => page.locator(".zoom-value").textContent()).toBe("150%");
    await page.locator(".zoom-value").click();
    await expect.poll(() => page.locator(".zoom-value").textContent()).toBe("100%");
  });

  it("keeps the first 80 characters of a 100-character album name", async () => {
    const name = "Đà Lạt 2026 · ".repeat(8).slice(0, 100);
    await page.locator(".album-name").click();
    const field = page.getByRole("textbox", { name: "Tên album", exact: true });
    await field.fill(name);
    await field.press("Enter");
    await expect.poll(async () => ((await stored()) as StoredAlbum & { name: string }).name).toBe(name.slice(0, 80));
    await expect.poll(() => page.locator(".album-name").textContent()).toBe(name.slice(0, 80));
  });

  it("switches the layout with L keeping a typed text, and restores the spread exactly with Ctrl+Z", async () => {
    const trim = await trimBox();
    await typeStageText(page, { x: trim.x + trim.width * 0.6, y: trim.y + trim.height * 0.86 }, "Mãi bên nhau");
    await saved();
    const textOn = (spread: StoredAlbum["spreads"][number]) =>
      spread.panes.flatMap((pane) => pane.elements).find((element) => element.text === "Mãi bên nhau");
    const before = (await stored()).spreads[0]!;
    const typed = textOn(before)!;
    expect(typed).toBeDefined();
    await page.keyboard.press("l");
    await expect.poll(async () => (await stored()).spreads[0]).not.toEqual(before);
    // Only the photos are laid out anew: the text stays where it was on the paper.
    expect(textOn((await stored()).spreads[0]!)).toMatchObject({ y: typed.y, h: typed.h });
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await stored()).spreads[0]).toEqual(before);
  });

  it('makes the starter cover from the export page\'s "Làm bìa" and finds the cover, flip and export commands', async () => {
    await page.goto(`${shell.origin}/album/${albumId}/xuat`);
    await page.locator('[data-card="cover"]').getByRole("link", { name: "Làm bìa" }).click();
    await page.getByRole("img", { name: "Bìa album: bìa sau, gáy, bìa trước" }).waitFor();
    expect(await page.locator(".page-indicator").textContent()).toBe("Bìa");
    await expect.poll(async () => ((await stored()) as StoredAlbum & { cover?: object }).cover).toBeDefined();
    await page.screenshot({ path: path.join(ARTEFACTS, "editor-cover.png") });

    const search = page.getByRole("combobox", { name: "Tìm lệnh" });
    const first = () => page.getByRole("option").first().locator(".command-search-name").textContent();
    await page.keyboard.press("Control+k");
    for (const [query, name] of [
      ["bia", "Về các trang ruột"],
      ["xuat file", "Xuất file"],
      ["nhu sach", "Xem như sách"],
    ]) {
      await search.fill(query!);
      await expect.poll(first).toBe(name);
    }
    // The book opens at the spread being edited and leaves the cover behind.
    await search.press("Enter");
    const book = page.getByRole("dialog", { name: /^Xem như sách/ });
    await book.waitFor();
    await page.keyboard.press("Escape");
    await book.waitFor({ state: "detached" });
    await page.getByRole("img", { name: "Mặt mở trang 1 và 2" }).waitFor();
  });

  it("fits the top bar with the album name readable at the window's default and smallest inner sizes", async () => {
    // The page's size in the shell's window at first and at the smallest.
    for (const viewport of [
      { width: 1440, height: 900 },
      { width: 1024, height: 680 },
    ]) {
      await page.setViewportSize(viewport);
      const fit = await page.evaluate(() => {
        const bar = document.querySelector<HTMLElement>(".editor-toolbar")!;
        const name = document.querySelector<HTMLElement>(".album-name")!;
        const out = [...bar.querySelectorAll<HTMLElement>("button, a")]
          .filter((control) => control.getBoundingClientRect().right > innerWidth)
          .map((control) => control.dataset.tip ?? control.textContent);
        return { scrolls: bar.scrollWidth > bar.clientWidth, out, name: name.clientWidth, full: name.scrollWidth };
      });
      await page.screenshot({ path: path.join(ARTEFACTS, `editor-top-bar-${viewport.width}.png`) });
      expect(fit).toMatchObject({ scrolls: false, out: [] });
      expect(fit.name).toBeGreaterThanOrEqual(Math.min(150, fit.full));
    }
    await page.setViewportSize({ width: 1600, height: 1000 });
  });

  it("shows the hint on a selected photo whole inside its frame, clear of the photo's bar", async () => {
    await page.keyboard.press("Escape");
    const photo = page.locator('[data-element="p0"]');
    await photo.click();
    const bar = page.getByRole("toolbar", { name: "Công cụ cho ảnh đang chọn" });
    await bar.waitFor();
    // Zoomed in until the frame takes the hint, which then needs two lines: the narrowest frames that show it.
    for (let presses = 0; ((await photo.boundingBox())?.width ?? 0) < 150 && presses < 4; presses++)
      await page.getByRole("button", { name: "Phóng to" }).click();
    await photo.hover();
    const hint = page.locator(".stage-photo-hint", { hasText: "Bấm đúp để dời, phóng ảnh trong ô" });
    await hint.waitFor();
    const [frame, shown, tools] = await Promise.all([photo.boundingBox(), hint.boundingBox(), bar.boundingBox()]);
    await page.screenshot({ path: path.join(ARTEFACTS, "editor-photo-hint.png") });
    await page.locator(".zoom-value").click();
    const inside =
      shown!.x >= frame!.x - 1 &&
      shown!.y >= frame!.y - 1 &&
      shown!.x + shown!.width <= frame!.x + frame!.width + 1 &&
      shown!.y + shown!.height <= frame!.y + frame!.height + 1;
    const apart =
      shown!.y + shown!.height <= tools!.y ||
      tools!.y + tools!.height <= shown!.y ||
      shown!.x + shown!.width <= tools!.x ||
      tools!.x + tools!.width <= shown!.x;
    expect({ inside, apart }).toEqual({ inside: true, apart: true });
  });

  it("draws the tooltip of the current print style's disabled button solid and over the stage", async () => {
    await page.keyboard.press("Escape");
    const current = page.getByRole("group", { name: "Kiểu in" }).locator("button[aria-pressed='true']");
    expect(await current.isDisabled()).toBe(true);
    await current.hover();
    // The tooltip's box and colour, as the button draws it below itself.
    const tip = await current.evaluate((button) => {
      const style = getComputedStyle(button, "::after");
      const box = button.getBoundingClientRect();
      const width = parseFloat(style.width);
      const left = box.left + parseFloat(style.left) - width / 2;
      return { left, top: box.bottom + 6, width, colour: style.backgroundColor };
    });
    const clip = { x: Math.round(tip.left), y: Math.round(tip.top), width: Math.floor(tip.width), height: 6 };
    const shot = await page.screenshot({ clip });
    await page.mouse.move(0, 0);
    // Within the top padding, from the left end to the right: each pixel the tooltip's own background.
    const colours = await page.evaluate(
      async ({ bytes, width }) => {
        const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: "image/png" }));
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d")!;
        context.drawImage(image, 0, 0);
        return [0.1, 0.3, 0.5, 0.7, 0.9].map((at) => {
          const [r, g, b] = context.getImageData(Math.round(at * (width - 1)), 3, 1, 1).data;
          return `rgb(${r}, ${g}, ${b})`;
        });
      },
      { bytes: [...shot], width: clip.width },
    );
    expect(colours).toEqual(Array(5).fill(tip.colour));
  });

  it("opens the last spread for a spread number past the end", async () => {
    const count = (await stored()).spreads.length;
    await page.goto(`${shell.origin}/album/${albumId}?mat=999`);
    const first = 2 * count - 1;
    await page.getByRole("img", { name: `Mặt mở trang ${first} và ${first + 1}` }).waitFor();
  });
});
