import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Locator, Page } from "playwright-core";
import {
  atWindowSizes,
  controlMisfits,
  misfitsAtWindowSizes,
  NO_MISFITS,
  type WindowFrame,
} from "./support/control-fit";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum } from "./support/new-album";
import { ARTEFACTS } from "./support/service";
import type { RunningShell } from "./support/shell";
import { closeMovedPortNote, signIn } from "./support/sign-in";
import { storedAlbum, storedPhotoAnalyses } from "./support/stored-album";

const run = promisify(execFile);

/** A small generated JPEG, a different shade for each photo. */
const shadedJpeg = (file: string, shade: number) =>
  writeJpeg(file, 120, 80, (i) => [shade, (i * 3) % 256, 255 - shade]);

interface StoredElement {
  id: string;
  type: string;
  x: number;
  y: number;
  w: number;
  h: number;
  photoId?: string | null;
  text?: string;
  font?: string;
  size?: number;
  assetId?: string;
  url?: string;
}
interface StoredPane {
  id: string;
  side: string;
  layoutId: string | null;
  background: { type: string };
  elements: StoredElement[];
}
interface StoredAlbum {
  name: string;
  spec: { pageWidthMm: number; pageHeightMm: number };
  photos: { id: string; name: string; analysis?: { faces?: unknown[] } }[];
  spreads: { id: string; panes: StoredPane[] }[];
  vars?: Record<string, string>;
}

/** The labels above the page: its widths and the names of the cover's parts. */
const TOP_LABELS = ".stage-dims.top span, .cover-labels span";

/**
 * The editor fills the window: its bars stay in view, the stage's legend keeps below the page it describes, and the
 * labels above the page show whole, apart from each other and off the selected element's handles.
 */
const EDITOR_FRAME: WindowFrame = {
  whole: [".menubar", ".editor-toolbar", ".stage-legend", TOP_LABELS],
  apart: [
    [".stage-legend", ".stage-canvas"],
    [TOP_LABELS, TOP_LABELS],
    [TOP_LABELS, ".stage-handle"],
  ],
};

/**
 * The editor's notes, besides: apart from each other and off the spread, the filmstrip and the element rail (they lie
 * over the library column), each with its title whole in their stack or counted there, and the album's save status
 * under its name whole.
 */
const NOTES_FRAME: WindowFrame = {
  whole: [...EDITOR_FRAME.whole, ".save-status"],
  stacks: [[".editor-notes", ".editor-notes-more"]],
  apart: [
    ...EDITOR_FRAME.apart,
    [".editor-errors", ".editor-errors"],
    [".editor-errors", ".editor-update"],
    ...[".editor-errors", ".editor-update"].flatMap((notes) => [
      [notes, ".stage-canvas"] as const,
      [notes, ".editor-dock"] as const,
      [notes, ".editor-rail"] as const,
    ]),
  ],
};

/** The notes opened from their count, over the rail's tabs too, as the user asked, until they fold again. */
const OPENED_NOTES_FRAME: WindowFrame = {
  ...NOTES_FRAME,
  apart: NOTES_FRAME.apart.filter(([, other]) => other !== ".editor-rail"),
};

describe("editor panels, as a new user tries them in a new album", () => {
  let session: DesktopSession | undefined;
  let shell: RunningShell;
  let page: Page;
  let fixtures = "";
  let photoFiles: string[] = [];
  let albumId = "";

  const stored = async () => (await storedAlbum<StoredAlbum>(page, albumId))!;
  /** The elements of the spread on screen, both pages. */
  const shownElements = async (spreadIndex = 0) =>
    (await stored()).spreads[spreadIndex]!.panes.flatMap((pane) => pane.elements);
  const allElements = async () =>
    (await stored()).spreads.flatMap((spread) => spread.panes).flatMap((pane) => pane.elements);
  const photosOnSpread = async () =>
    (await shownElements()).filter((element) => element.type === "photo").map((element) => element.photoId);
  /** A file that starts as a JPEG and holds nothing a decoder can read. */
  const damagedJpeg = async (name: string, filler: number) => {
    const file = path.join(fixtures, name);
    await writeFile(file, Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.alloc(512, filler)]));
    return file;
  };
  /** A PNG whose header claims 20,000 × 20,000 pixels: refused as too large before any decoding. */
  const hugePng = async (name: string) => {
    const file = path.join(fixtures, name);
    const header = Buffer.alloc(33);
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(header);
    header.writeUInt32BE(13, 8);
    header.write("IHDR", 12, "ascii");
    header.writeUInt32BE(20_000, 16);
    header.writeUInt32BE(20_000, 20);
    header.set([8, 2, 0, 0, 0], 24);
    await writeFile(file, header);
    return file;
  };
  const addPhotos = async (files: string[]) => {
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Thêm ảnh từ máy" }).click(),
    ]);
    await chooser.setFiles(files);
  };
  /** Opens the album at the first spread with a framed photo, and gives that photo. */
  const openFramedSpread = async () => {
    // The album keeps the notes of its imports until they are closed: each case starts with none of an earlier one's.
    await page.evaluate(() => {
      for (const key of Object.keys(localStorage))
        if (key.startsWith("quilmora.importLeftovers.")) localStorage.removeItem(key);
    });
    await page.goto(`${shell.origin}/album/${albumId}?mat=${(await framedSpread()) + 1}`);
    await page.locator(".stage-trim").waitFor();
    return framedPhoto();
  };
  /** The index of the first spread with a framed photo. */
  const framedSpread = async () =>
    (await stored()).spreads.findIndex((spread) =>
      spread.panes.some((pane) => pane.elements.some((element) => element.type === "photo" && element.photoId)),
    );
  /** The framed photo of that spread. */
  const framedPhoto = async () =>
    (await shownElements(await framedSpread())).find((element) => element.type === "photo" && element.photoId)!;
  /**
   * Waits for the face review to be over: every photo of the album (with the one named `name`, once stored) has had its
   * faces looked for and those found saved with the album, and its progress note ("Đang xem kỹ ảnh…"), shown while a
   * review lasts, has gone. The import's own analysis has no faces: each photo's face search is answered in the photo
   * store.
   */
  const facesLookedFor = (name?: string) =>
    expect
      .poll(
        async () => {
          const album = await stored();
          if (name && !album.photos.some((photo) => photo.name === name)) return false;
          const answers = await storedPhotoAnalyses<{ faces?: unknown[] }>(
            page,
            album.photos.map((photo) => photo.id),
          );
          const looked = album.photos.every((photo, at) => {
            const faces = answers[at]?.faces;
            return faces !== undefined && (faces.length === 0 || photo.analysis?.faces !== undefined);
          });
          return looked && (await page.locator(".editor-face-status").count()) === 0;
        },
        { timeout: 90_000, message: "every photo's faces looked for, those found framed, and the review's note gone" },
      )
      .toBe(true);
  /** Takes the focus out of the panel field last typed in, as a click on a blank part of the window would. */
  const leaveField = () => page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  const tray = () => page.getByRole("list", { name: "Ảnh của album" });
  const trayPhoto = (name: string) => tray().getByRole("button", { name: new RegExp(`^${name}`) });

  beforeAll(async () => {
    fixtures = await mkdtemp(path.join(tmpdir(), "qmr-e2e-panels-"));
    photoFiles = await Promise.all(
      Array.from({ length: 6 }, async (_, i) => {
        const file = path.join(fixtures, `IMG_${String(i + 1).padStart(4, "0")}.jpg`);
        await shadedJpeg(file, 30 + i * 37);
        return file;
      }),
    );
    await run("convert", ["-size", "120x60", "xc:#C8302F", path.join(fixtures, "logo-studio.png")]);
    await writeFile(
      path.join(fixtures, "chu-ky.svg"),
      '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 80"><path d="M10 60 C60 0 120 100 190 20" ' +
        'stroke="#1D1D1F" stroke-width="6" fill="none"/></svg>',
    );
    session = await openDesktopSession({
      viewport: { width: 1600, height: 1000 },
      editorGuideSeen: true,
      scrollbars: true,
    });
    ({ shell, page } = session);
    await signIn(page, session.service, `${shell.origin}/album`, "panels@studio.test");

    await page.goto(`${shell.origin}/album/moi`);
    albumId = await fillNewAlbum(page, "Thử các bảng");
    await page.getByRole("navigation", { name: "Các bước làm album" }).getByRole("link", { name: "Sửa trang" }).click();
    await page.waitForURL(`${shell.origin}/album/${albumId}`);
    await page.locator(".stage-trim").waitFor();
  }, 120_000);

  afterAll(async () => {
    await session?.close();
    if (fixtures) await rm(fixtures, { recursive: true, force: true });
  });

  it("draws the interface in its own typeface from the start, before any album font is asked for", async () => {
    const shown = await page.evaluate(async () => {
      await document.fonts.ready;
      const own = [...document.fonts].filter(
        (face) => face.family.replace(/["']/g, "") === "Be Vietnam Pro" && face.status === "loaded",
      );
      return { own: own.length, albumSheets: document.querySelectorAll("link[data-qmr-font]").length };
    });
    expect(shown.albumSheets).toBe(0);
    expect(shown.own).toBeGreaterThan(0);
  });

  it('adds six photos through "Thêm ảnh từ máy" in the tray', async () => {
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Thêm ảnh từ máy" }).click(),
    ]);
    await chooser.setFiles(photoFiles);
    await expect.poll(async () => (await stored()).photos.length, { timeout: 30_000 }).toBe(6);
    await expect.poll(() => tray().getByRole("button").count()).toBe(6);
  });

  it("places a landscape photo 60 % of the page wide with a click", async () => {
    await trayPhoto("IMG_0001").click();
    await expect.poll(async () => (await shownElements()).length).toBe(1);
    const [placed] = await shownElements();
    const first = (await stored()).photos.find((photo) => photo.name === "IMG_0001.jpg")!;
    expect(placed).toMatchObject({ type: "photo", photoId: first.id, w: 60, x: 20 });
  });

  it("lays out exactly the three photos picked with Ctrl + click", async () => {
    const names = ["IMG_0002", "IMG_0004", "IMG_0006"];
    for (const name of names) await trayPhoto(name).click({ modifiers: ["Control"] });
    await page.getByRole("button", { name: "Dàn 3 ảnh đã chọn vào mặt này" }).click();
    const ids = (await stored()).photos.filter((photo) => names.some((n) => photo.name.startsWith(n))).map((p) => p.id);
    await expect.poll(async () => (await photosOnSpread()).sort()).toEqual([...ids].sort());
  });

  it("replaces the photo of a frame with one dragged onto it from the tray, as one step", async () => {
    // Faces are looked for in the background and framed without an undo step (one of these shaded images passes
    // for a face), so framing that lands after the spread is read would come back with the undo. The read waits for
    // them, and is then the one that stays the same over two reads.
    await facesLookedFor();
    let before = await shownElements();
    await expect
      .poll(
        async () => {
          const now = await shownElements();
          const settled = JSON.stringify(now) === JSON.stringify(before);
          before = now;
          return settled;
        },
        { interval: 500, timeout: 30_000 },
      )
      .toBe(true);
    const target = before.find((element) => element.type === "photo")!;
    const incoming = (await stored()).photos.find((photo) => photo.name === "IMG_0003.jpg")!;
    await trayPhoto("IMG_0003").dragTo(page.locator(`[data-element="${target.id}"]`));
    await expect
      .poll(async () => (await shownElements()).find((element) => element.id === target.id)?.photoId, {
        timeout: 30_000,
      })
      .toBe(incoming.id);
    await page.keyboard.press("Control+z");
    await expect.poll(() => shownElements()).toEqual(before);
    await page.keyboard.press("Control+y");
    await expect
      .poll(async () => (await shownElements()).find((element) => element.id === target.id)?.photoId)
      .toBe(incoming.id);
  });

  it('makes the selected photo 5 cm wide through "Rộng (cm)"', async () => {
    const frame = (await shownElements()).find((element) => element.type === "photo")!;
    const album = await stored();
    const pane = album.spreads[0]!.panes.find((candidate) => candidate.elements.some((e) => e.id === frame.id))!;
    const paneWidthMm = pane.side === "full" ? 2 * album.spec.pageWidthMm : album.spec.pageWidthMm;
    await page.locator(`[data-element="${frame.id}"]`).click();
    const width = page.getByLabel("Rộng (cm)");
    // Typed only once the field shows this frame, as a user would see it before typing on a slow machine.
    const frameCm = (frame.w / 100) * (paneWidthMm / 10);
    await expect
      .poll(async () => Math.abs(Number((await width.inputValue()).replace(",", ".")) - frameCm) < 0.1, {
        timeout: 30_000,
      })
      .toBe(true);
    await width.fill("5");
    await width.press("Enter");
    await expect
      .poll(async () => {
        const now = (await shownElements()).find((element) => element.id === frame.id)!;
        return Math.round((now.w / 100) * paneWidthMm * 1000) / 1000;
      })
      .toBe(50);
  });

  it("fills the bride's name into the album's variables through \"Tên cô dâu\" as one step", async () => {
    await leaveField();
    await page.keyboard.press("Escape");
    await page.locator(".insp-fold summary", { hasText: "Thông tin album" }).click();
    const field = page.getByLabel(/^Tên cô dâu/);
    await field.fill("Thu An");
    await field.press("Tab");
    await expect.poll(async () => (await stored()).vars?.brideName).toBe("Thu An");
    await leaveField();
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await stored()).vars?.brideName ?? "").toBe("");
    await page.keyboard.press("Control+y");
    await expect.poll(async () => (await stored()).vars?.brideName).toBe("Thu An");
  });

  it("applies a layout from the layouts tab as one step", async () => {
    await page.getByRole("tab", { name: "Mẫu", exact: true }).click();
    const before = (await stored()).spreads[0];
    await page
      .getByRole("button", { name: /^Áp mẫu / })
      .first()
      .click();
    await expect.poll(async () => (await stored()).spreads[0]!.panes.some((pane) => pane.layoutId !== null)).toBe(true);
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await stored()).spreads[0]).toEqual(before);
    await page.keyboard.press("Control+y");
    await expect.poll(async () => (await stored()).spreads[0]!.panes.some((pane) => pane.layoutId !== null)).toBe(true);
  });

  it('puts a gradient on both pages with "Áp cho cả hai trang"', async () => {
    await page.getByRole("tab", { name: "Nền" }).click();
    await page.getByLabel("Áp cho cả hai trang").check();
    await page
      .getByRole("button", { name: /^Nền chuyển màu / })
      .first()
      .click();
    await expect
      .poll(async () => (await stored()).spreads[0]!.panes.map((pane) => pane.background.type))
      .toEqual(["gradient", "gradient"]);
  });

  it('moves a spread added in the filmstrip with Alt + ← in "Cả cuốn", staying in the editor', async () => {
    const address = page.url();
    const before = (await stored()).spreads.map((spread) => spread.id);
    await page.getByRole("button", { name: "Thêm mặt mở sau mặt này" }).click();
    await expect.poll(async () => (await stored()).spreads.length).toBe(before.length + 1);
    const added = (await stored()).spreads.map((spread) => spread.id).find((id) => !before.includes(id))!;
    await page.getByRole("button", { name: "Xem cả cuốn, đổi thứ tự mặt" }).first().click();
    const overview = page.getByRole("dialog", { name: "Cả cuốn" });
    await overview.waitFor();
    // The current spread's card, the new one, has the focus.
    await page.keyboard.press("Alt+ArrowLeft");
    await expect.poll(async () => (await stored()).spreads.map((spread) => spread.id)).toEqual([added, ...before]);
    expect(page.url()).toBe(address);
    await page.keyboard.press("Escape");
    await overview.waitFor({ state: "detached" });
  });

  it('adds a font pair from "Chữ" on the blank spread and stores 27 pt as the size of the page\'s width', async () => {
    await page.keyboard.press("Escape");
    await page.getByRole("tab", { name: "Chữ" }).click();
    const before = (await shownElements()).length;
    await page
      .getByRole("button", { name: /^Thêm cặp chữ / })
      .first()
      .click();
    await expect.poll(async () => (await shownElements()).length).toBeGreaterThan(before + 1);
    const album = await stored();
    const text = album.spreads[0]!.panes.flatMap((pane) => pane.elements).find((e) => e.type === "text")!;
    const pane = album.spreads[0]!.panes.find((candidate) => candidate.elements.some((e) => e.id === text.id))!;
    const paneWidthMm = pane.side === "full" ? 2 * album.spec.pageWidthMm : album.spec.pageWidthMm;
    await page.locator(`[data-element="${text.id}"]`).click();
    const points = page.getByLabel("Cỡ chữ", { exact: true });
    await points.fill("27");
    await points.press("Enter");
    const expected = Math.round((27 / (72 / 25.4) / paneWidthMm) * 100 * 1000) / 1000;
    await expect.poll(async () => (await shownElements()).find((e) => e.id === text.id)?.size).toBe(expected);
  });

  it("copies a font from one text to another with Ctrl + Alt + C then V", async () => {
    const texts = async () => (await shownElements()).filter((element) => element.type === "text");
    const [from] = await texts();
    const other = (await texts()).find((text) => text.font !== from!.font)!;
    expect(other).toBeDefined();
    await leaveField();
    // A press on the text still selected would start typing in it instead.
    await page.keyboard.press("Escape");
    await page.locator(`[data-element="${from!.id}"]`).click();
    await page.keyboard.press("Control+Alt+c");
    await page.locator(`[data-element="${other.id}"]`).click();
    await page.keyboard.press("Control+Alt+v");
    await expect.poll(async () => (await texts()).find((text) => text.id === other.id)?.font).toBe(from!.font);
  });

  it('adds a PNG and an SVG under "Của tôi", places the SVG, and brings it back with "Hoàn tác" after removal', async () => {
    await page.getByRole("tab", { name: "Trang trí" }).click();
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Thêm ảnh của tôi" }).first().click(),
    ]);
    await chooser.setFiles([path.join(fixtures, "logo-studio.png"), path.join(fixtures, "chu-ky.svg")]);
    const mine = page.getByRole("button", { name: /chu-ky/ }).first();
    await mine.waitFor();
    const assetsBefore = (await shownElements()).filter((element) => element.type === "asset").length;
    await mine.click();
    await expect
      .poll(async () => (await shownElements()).filter((element) => element.type === "asset").length)
      .toBe(assetsBefore + 1);

    await page.getByRole("button", { name: /^Tuỳ chọn cho chu-ky/ }).click();
    await page.getByRole("menuitem", { name: "Xoá khỏi kho" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "Xoá khỏi kho" }).click();
    await expect.poll(() => page.getByRole("button", { name: /^Tuỳ chọn cho chu-ky/ }).count()).toBe(0);
    await page.getByRole("button", { name: "Hoàn tác", exact: true }).click();
    await expect.poll(() => page.getByRole("button", { name: /^Tuỳ chọn cho chu-ky/ }).count()).toBe(1);
  });

  it("draws a placed image of my own on the stage in its own colours", async () => {
    const before = new Set((await shownElements()).map((element) => element.id));
    await page
      .getByRole("button", { name: /logo-studio/ })
      .first()
      .click();
    let placed = "";
    await expect
      .poll(async () => {
        placed =
          (await shownElements()).find((element) => element.type === "asset" && !before.has(element.id))?.id ?? "";
        return placed;
      })
      .not.toBe("");
    await page.keyboard.press("Escape");
    const shot = path.join(ARTEFACTS, "editor-panels-own-image.png");
    // The red of the PNG at the element's middle, not the grey of a placeholder.
    await expect
      .poll(async () => {
        await page.locator(`[data-element="${placed}"]`).screenshot({ path: shot });
        const { stdout } = await run("convert", [
          shot,
          "-gravity",
          "center",
          "-crop",
          "1x1+0+0",
          "-format",
          "%[hex:p{0,0}]",
          "info:",
        ]);
        const [r, g, b] = [0, 2, 4].map((at) => parseInt(stdout.trim().slice(at, at + 2), 16));
        return Math.max(Math.abs(r! - 0xc8), Math.abs(g! - 0x30), Math.abs(b! - 0x2f));
      })
      .toBeLessThan(8);
  });

  it('reads a QR code of a video link back from a screenshot of the stage, placed from "Mã QR mở video"', async () => {
    const link = "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
    await page.keyboard.press("Escape");
    // On a blank spread, where nothing behind the code's transparent quiet zone gets in the reader's way.
    await page.getByRole("button", { name: "Thêm mặt trống phía sau mặt này" }).click();
    await page.getByRole("tab", { name: "Trang trí" }).click();
    await page.getByLabel("Link video").fill(`  ${link}  `);
    await page.getByLabel("Link video").press("Enter");
    await expect.poll(async () => (await allElements()).find((element) => element.type === "qr")?.url).toBe(link);
    await leaveField();
    await page.keyboard.press("Escape");
    // At 200 % a module is several screen pixels wide, as a phone held close would see it, and the code still fits
    // the stage's view under the filmstrip.
    for (let presses = 0; presses < 2; presses++) await page.getByRole("button", { name: "Phóng to" }).click();
    await expect.poll(() => page.locator(".zoom-value").textContent()).toBe("200%");
    const qr = (await allElements()).find((element) => element.type === "qr")!;
    const shot = path.join(ARTEFACTS, "editor-panels-qr.png");
    await page.locator(`[data-element="${qr.id}"]`).screenshot({ path: shot });
    const { stdout } = await run("zbarimg", ["--quiet", "--raw", shot]);
    expect(stdout.trim()).toBe(link);
  });

  it("reaches the last control of every side panel with the mouse wheel in a 1440 × 900 window", async () => {
    /** Turns the wheel over the panel, as a user would, until the control shows whole inside it. */
    const wheelTo = async (panel: Locator, control: Locator) => {
      const frame = (await panel.boundingBox())!;
      const inside = async () => {
        const at = await control.boundingBox();
        return at !== null && at.y >= frame.y - 1 && at.y + at.height <= Math.min(900, frame.y + frame.height) + 1;
      };
      await page.mouse.move(frame.x + frame.width / 2, frame.y + 8);
      for (let turn = 0; turn < 60 && !(await inside()); turn++) await page.mouse.wheel(0, 240);
      return inside();
    };
    const right = page.locator(".editor-right");
    const left = page.locator(".editor-left");
    await page.setViewportSize({ width: 1440, height: 900 });
    try {
      const framed = (await stored()).spreads.findIndex((spread) =>
        spread.panes.some((pane) => pane.elements.some((element) => element.type === "photo" && element.photoId)),
      );
      await page.goto(`${shell.origin}/album/${albumId}?mat=${framed + 1}`);
      await page.locator(".stage-trim").waitFor();

      const frame = (await shownElements(framed)).find((element) => element.type === "photo" && element.photoId)!;
      await page.locator(`[data-element="${frame.id}"]`).click();
      await right.getByRole("button", { name: "Đặt lại chỉnh ảnh" }).waitFor();
      expect(await wheelTo(right, right.getByLabel("Phóng ảnh", { exact: true }))).toBe(true);
      expect(await wheelTo(right, right.getByRole("button", { name: "Đặt lại chỉnh ảnh" }))).toBe(true);

      await page.keyboard.press("Escape");
      expect(await wheelTo(right, right.locator(".insp-fold summary", { hasText: "Phím tắt" }))).toBe(true);

      for (const tab of ["Ảnh", "Mẫu", "Chữ", "Trang trí", "Nền"]) {
        await page.getByRole("tab", { name: tab, exact: true }).click();
        expect(await wheelTo(left, left.locator("button:visible").last()), tab).toBe(true);
      }

      await page
        .locator(".editor-toolbar")
        .getByRole("button", { name: /^Sửa bìa album/ })
        .click();
      await right.getByRole("button", { name: "Xoá bìa" }).waitFor();
      expect(await wheelTo(right, right.getByRole("link", { name: "Xuất bìa" }))).toBe(true);
      expect(await wheelTo(right, right.getByRole("button", { name: "Xoá bìa" }))).toBe(true);
      await page.screenshot({ path: path.join(ARTEFACTS, "editor-panels-cover-1440.png") });
    } finally {
      await page.setViewportSize({ width: 1600, height: 1000 });
    }
  });

  it("keeps the side columns' controls whole, uncovered and on their lines in the window's sizes", async () => {
    // The note about a moved port waits in a corner until it is closed; these columns are what is measured here.
    await closeMovedPortNote(page);
    const sides = ".editor-left, .editor-right";
    // The QR code's spread has room for more: elsewhere a frame may lie over a text's middle.
    const album = await stored();
    const index = album.spreads.findIndex((spread) =>
      spread.panes.some((pane) => pane.elements.some((element) => element.type === "qr")),
    );
    const code = album.spreads[index]!.panes.flatMap((pane) => pane.elements).find((e) => e.type === "qr")!;
    await page.goto(`${shell.origin}/album/${albumId}?mat=${index + 1}`);
    await page.locator(".stage-trim").waitFor();

    // The QR code selected, beside the decor tab's link field.
    await page.locator(`[data-element="${code.id}"]`).click();
    await page.getByRole("tab", { name: "Trang trí" }).click();
    await page.locator(".editor-right").getByText("Mở link để thử").waitFor();
    const qr = await misfitsAtWindowSizes(page, sides, EDITOR_FRAME);

    // A text's font list, opened from the inspector, beside the text tab.
    await page.keyboard.press("Escape");
    await page.getByRole("tab", { name: "Chữ", exact: true }).click();
    await page
      .getByRole("button", { name: /^Thêm cặp chữ / })
      .first()
      .click();
    await page.keyboard.press("Escape");
    await page.locator(".stage-hit.is-text").last().click();
    // Opened in each size, as the list places itself when it opens.
    const fonts = await atWindowSizes(page, async () => {
      await page
        .locator(".editor-right")
        .getByRole("button", { name: /^Font chữ: / })
        .click();
      const list = page.getByRole("listbox", { name: "Font chữ" });
      await list.waitFor();
      const found = await controlMisfits(page, sides, EDITOR_FRAME);
      await page.keyboard.press("Escape");
      await list.waitFor({ state: "detached" });
      return found;
    });

    // The cover, nothing on it selected.
    await page.keyboard.press("Escape");
    await page
      .locator(".editor-toolbar")
      .getByRole("button", { name: /^Sửa bìa album/ })
      .click();
    await page.locator(".editor-right").getByRole("button", { name: "Xoá bìa" }).waitFor();
    const cover = await misfitsAtWindowSizes(page, sides, EDITOR_FRAME);

    expect({ qr, fonts, cover }).toEqual({ qr: NO_MISFITS, fonts: NO_MISFITS, cover: NO_MISFITS });
  });

  it("stays in the window with a photo selected, its legend off the page and the import's notes opaque", async () => {
    const good = path.join(fixtures, "IMG_0007.jpg");
    await shadedJpeg(good, 200);
    // A damaged JPEG among good ones is a warning; one alone, an error. Either note floats over the tray.
    const imports = [
      { tone: "warn", files: [good, await damagedJpeg("IMG_0008.jpg", 7)] },
      { tone: "err", files: [await damagedJpeg("IMG_0009.jpg", 9)] },
    ];
    const frame = await openFramedSpread();
    await page.getByRole("tab", { name: "Ảnh", exact: true }).click();

    const found: Record<string, Record<string, string[]>> = {};
    for (const { tone, files } of imports) {
      await addPhotos(files);
      const note = page.locator(`.editor-errors .error-note.tone-${tone}`, { hasText: "QMR-202" });
      await note.waitFor();
      // The import's note is the one meant: the face review of the photo it took shows a passing note of its own
      // beside it while the review lasts, which on a loaded machine outlasts the note's first frames.
      await facesLookedFor(path.basename(good));
      await page.locator(`[data-element="${frame.id}"]`).click();
      await page.locator(".editor-right").getByLabel("Dời ngang").waitFor();
      found[tone] = await atWindowSizes(page, async () => {
        const misfits = await controlMisfits(page, ".editor-left, .editor-right", EDITOR_FRAME);
        const { width, height } = page.viewportSize()!;
        await page.screenshot({ path: path.join(ARTEFACTS, `editor-panels-selected-${tone}-${width}x${height}.png`) });
        return misfits;
      });
      await note.getByRole("button", { name: "Đóng" }).click();
    }
    expect(found).toEqual({ warn: NO_MISFITS, err: NO_MISFITS });
  }, 120_000);

  /**
   * Makes the browser refuse to store the album, as on a full disk, until `saveAgain`, and moves the framed photo so
   * that the save fails with QMR-301; gives the failed save's note.
   */
  const failSaves = async (frameId: string) => {
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      Object.assign(window, { qmrPut: put });
      IDBObjectStore.prototype.put = function (this: IDBObjectStore, ...args: Parameters<typeof put>) {
        if (this.name === "albums") throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return put.apply(this, args);
      };
    });
    await page.locator(`[data-element="${frameId}"]`).click();
    await page.keyboard.press("Alt+ArrowRight");
    const unsaved = page.locator(".error-note", { hasText: "QMR-301" });
    await unsaved.waitFor();
    await expect.poll(() => page.locator(".save-status").textContent()).toMatch(/ · Chưa lưu được · QMR-301$/);
    await page.keyboard.press("Escape");
    return unsaved;
  };
  const saveAgain = () =>
    page.evaluate(() => {
      const put = (window as { qmrPut?: typeof IDBObjectStore.prototype.put }).qmrPut;
      if (put) IDBObjectStore.prototype.put = put;
    });

  /**
   * Opens the first framed spread with notes from three parts of the editor, in this order: a failed save (the browser
   * refuses to store the album, as on a full disk, so that each save fails with QMR-301 until `check` ends), the face
   * search's warning (its detector's files do not load) and the tray's note about a damaged photo (from the photo
   * files numbered `first` and the next). With `places`, the notes about the albums' places are opened after the
   * failed save (the shell's answer stands for a run opened on another port).
   */
  const withEditorNotes = async (
    { places, first }: { places: boolean; first: number },
    check: (notes: { unsaved: Locator; warning: Locator; damaged: Locator }) => Promise<void>,
  ) => {
    const port = Number(new URL(shell.origin).port);
    const ports = (url: URL) => url.pathname === "/__desktop/ports";
    const models = (url: URL) => url.pathname.startsWith("/models/");
    if (places)
      await page.route(ports, (route) =>
        route.fulfill({ json: { port, usualPort: port + 1, requested: true, places: [], carry: null } }),
      );
    await page.context().route(models, (route) => route.abort());
    try {
      const frame = await openFramedSpread();
      const unsaved = await failSaves(frame.id);
      if (places) await page.locator(".places-pill").click();
      const name = (n: number) => `IMG_${String(n).padStart(4, "0")}.jpg`;
      const good = path.join(fixtures, name(first));
      await shadedJpeg(good, 120);
      await addPhotos([good]);
      const warning = page.locator(".error-note", { hasText: "QMR-207" });
      await warning.waitFor({ state: "attached", timeout: 30_000 });
      await addPhotos([await damagedJpeg(name(first + 1), first + 1)]);
      const damaged = page.locator(".error-note", { hasText: "QMR-202" });
      await damaged.waitFor({ state: "attached" });
      await check({ unsaved, warning, damaged });
    } finally {
      await saveAgain();
      if (places) await page.unroute(ports);
      await page.context().unroute(models);
    }
  };

  /**
   * Whether the element shows whole in the window, its middle its own to click, and, unless it is one of the editor's
   * notes, clear of the corner that holds them.
   */
  const clear = (element: Locator) =>
    element.evaluate((shown) => {
      const box = shown.getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      const notes = document.querySelector(".editor-notes")!;
      const corner = notes.getBoundingClientRect();
      const apart =
        notes.contains(shown) ||
        box.bottom <= corner.top ||
        box.top >= corner.bottom ||
        box.right <= corner.left ||
        box.left >= corner.right;
      const inWindow = box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
      return inWindow && apart && hit !== null && shown.contains(hit);
    });

  it("folds an import's refused files note by note beside a failed save, its count true, the opened list folding on Escape or a press outside", async () => {
    const text = path.join(fixtures, "ghi-chu.txt");
    const named = path.join(fixtures, "ghi-chu.jpg");
    await writeFile(text, "Danh sách ảnh cưới\n");
    await writeFile(named, "Không phải ảnh\n");
    const notes = page.locator(".editor-notes");
    const more = page.locator(".editor-notes-more");
    const refused = (code: string) => page.locator(".editor-errors .error-note", { hasText: code });
    const [damaged, unsupported] = [refused("QMR-202"), refused("QMR-201")];
    const sizes = [
      { width: 1440, height: 900 },
      { width: 1024, height: 680 },
    ];
    const resize = async (size: { width: number; height: number }) => {
      await page.setViewportSize(size);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    };
    const opened = async () => (await more.getAttribute("aria-expanded")) === "true";
    const countFocused = () => more.evaluate((count) => document.activeElement === count);
    /** At each size: the notes' faults, and whether the newest note's title shows clear of everything. */
    const measure = async (newest: Locator, name: string) => {
      const found: Record<string, unknown> = {};
      for (const size of sizes) {
        await resize(size);
        const misfits = await controlMisfits(page, ".editor-errors", NOTES_FRAME);
        found[`${size.width} × ${size.height}`] = { misfits, newest: await clear(newest.locator(".error-note-title")) };
        await page.screenshot({ path: path.join(ARTEFACTS, `editor-panels-${name}-${size.width}x${size.height}.png`) });
      }
      return found;
    };
    try {
      // On the spread the case before opened, its photos' face review over: no photo comes in here to start another,
      // whose passing note would come after the import's.
      const frame = await framedPhoto();
      await page.getByRole("tab", { name: "Ảnh", exact: true }).click();
      await addPhotos([await damagedJpeg("IMG_0014.jpg", 14), text, named]);
      await damaged.waitFor({ state: "attached" });
      await unsupported.waitFor({ state: "attached" });
      // The import's two notes, the later nearer the corner.
      const alone = await measure(unsupported, "refused");
      const unsaved = await failSaves(frame.id);
      const beside = await measure(unsaved, "refused-unsaved");

      const folding: Record<string, unknown> = {};
      for (const size of sizes) {
        await resize(size);
        if (await opened()) await more.click();
        await more.click();
        const open = await controlMisfits(page, ".editor-errors", OPENED_NOTES_FRAME);
        await page.screenshot({
          path: path.join(ARTEFACTS, `editor-panels-refused-opened-${size.width}x${size.height}.png`),
        });
        await page.keyboard.press("Escape");
        const escape = { opened: await opened(), focused: await countFocused() };
        if (!(await opened())) await more.click();
        // A press on the stage's bare margin, off the spread, the notes and every control.
        const stage = (await page.locator(".stage").boundingBox())!;
        await page.mouse.click(stage.x + 12, stage.y + 12);
        const press = { opened: await opened(), focused: await countFocused() };
        folding[`${size.width} × ${size.height}`] = { open, escape, press };
      }

      // One note's close closes that note alone.
      await resize(sizes[0]!);
      if (!(await unsupported.isVisible())) await more.click();
      await unsupported.getByRole("button", { name: "Đóng" }).click();
      await unsupported.waitFor({ state: "detached" });
      const left = { damaged: await damaged.count(), inCorner: await notes.locator(".error-note").count() };

      const fits = { misfits: [], newest: true };
      const folds = { open: [], escape: { opened: false, focused: true }, press: { opened: false, focused: true } };
      expect({ alone, beside, folding, left }).toEqual({
        alone: { "1440 × 900": fits, "1024 × 680": fits },
        beside: { "1440 × 900": fits, "1024 × 680": fits },
        folding: { "1440 × 900": folds, "1024 × 680": folds },
        left: { damaged: 1, inCorner: 2 },
      });
    } finally {
      await saveAgain();
      await page.setViewportSize({ width: 1600, height: 1000 });
    }
  });

  it("stacks the editor's notes off the spread, each whole or counted, the newest nearest the corner, beside a failed save", async () => {
    await withEditorNotes({ places: true, first: 10 }, async ({ unsaved, warning, damaged }) => {
      const found = await atWindowSizes(page, async () => {
        const misfits = await controlMisfits(page, ".editor-errors, .editor-update", NOTES_FRAME);
        const { width, height } = page.viewportSize()!;
        await page.screenshot({ path: path.join(ARTEFACTS, `editor-panels-notes-${width}x${height}.png`) });
        return misfits;
      });
      expect(found).toEqual(NO_MISFITS);
      // At the smallest window the count opens every note over the whole side, the newest nearest the corner, and
      // folds them again.
      await page.setViewportSize({ width: 1024, height: 680 });
      try {
        const more = page.locator(".editor-notes-more");
        await more.click();
        const notes = { unsaved, warning, damaged, places: page.locator(".moved-port-note") };
        const opened = await Promise.all(Object.values(notes).map((note) => note.isVisible()));
        const tops = await Promise.all(
          Object.entries(notes).map(async ([name, note]) => [name, (await note.boundingBox())!.y] as const),
        );
        const downwards = tops.sort(([, a], [, b]) => a - b).map(([name]) => name);
        await page.screenshot({ path: path.join(ARTEFACTS, "editor-panels-notes-opened-1024x680.png") });
        await more.click();
        const folded = await Promise.all(Object.values(notes).map((note) => note.isVisible()));
        expect({ opened, downwards, folded }).toEqual({
          opened: [true, true, true, true],
          downwards: ["unsaved", "warning", "damaged", "places"],
          folded: expect.arrayContaining([false]),
        });
      } finally {
        await page.setViewportSize({ width: 1600, height: 1000 });
      }
    });
  });

  it("keeps a failed save's note in view beside two more, the tray's last row and the last layout in reach clear of them", async () => {
    /** Turns the wheel over the scroller, as a user would, until the control shows clear of the notes. */
    const wheelClear = async (scroller: Locator, control: Locator) => {
      const frame = (await scroller.boundingBox())!;
      await page.mouse.move(frame.x + frame.width / 2, frame.y + 20);
      for (let turn = 0; turn < 60 && !(await clear(control)); turn++) await page.mouse.wheel(0, 240);
      return clear(control);
    };
    try {
      await withEditorNotes({ places: false, first: 12 }, async ({ unsaved }) => {
        const found: Record<string, unknown> = {};
        for (const size of [
          { width: 1440, height: 900 },
          { width: 1024, height: 680 },
        ]) {
          await page.setViewportSize(size);
          await page.getByRole("tab", { name: "Ảnh", exact: true }).click();
          const misfits = await controlMisfits(page, ".editor-errors", NOTES_FRAME);
          await page.screenshot({
            path: path.join(ARTEFACTS, `editor-panels-three-notes-${size.width}x${size.height}.png`),
          });
          const photo = await wheelClear(page.locator(".tray-scroll"), tray().getByRole("button").last());
          await page.getByRole("tab", { name: "Mẫu", exact: true }).click();
          const layout = await wheelClear(
            page.locator(".editor-left .elements-panel"),
            page.getByRole("button", { name: /^Áp mẫu / }).last(),
          );
          found[`${size.width} × ${size.height}`] = { misfits, unsaved: await clear(unsaved), photo, layout };
        }
        const reached = { misfits: [], unsaved: true, photo: true, layout: true };
        expect(found).toEqual({ "1440 × 900": reached, "1024 × 680": reached });
      });
    } finally {
      await page.setViewportSize({ width: 1600, height: 1000 });
    }
  });

  it("opens seven notes at 1024 × 680 from the keyboard, each title whole and the failed save in view, the focus kept among them by Tab, Escape and each ✕", async () => {
    const port = Number(new URL(shell.origin).port);
    const ports = (url: URL) => url.pathname === "/__desktop/ports";
    const update = (url: URL) => url.pathname === "/__desktop/update";
    const models = (url: URL) => url.pathname.startsWith("/models/");
    const notes = page.locator(".editor-notes");
    const more = page.locator(".editor-notes-more");
    /** Where the focus is: the count, a control of a note in the corner (its name and the note's title), or else. */
    const focus = () =>
      page.evaluate(() => {
        const at = document.activeElement;
        if (!at || at === document.body) return "page body";
        if (at.matches(".editor-notes-more")) return "count";
        const note = at.closest(
          ".editor-notes .error-note, .editor-notes .moved-port-note, .editor-notes .update-card",
        );
        const name = (at.getAttribute("aria-label") ?? at.textContent ?? "").trim();
        return note ? `${name} · ${note.querySelector("strong")?.textContent}` : `outside the notes: ${name}`;
      });
    const opened = async () => (await more.getAttribute("aria-expanded")) === "true";
    /** The opened list's faults, whether it is scrolled, and whether the failed save's title shows clear of all. */
    const measure = async (unsaved: Locator, name: string) => {
      const misfits = await controlMisfits(page, ".editor-errors, .editor-update", OPENED_NOTES_FRAME);
      await page.screenshot({ path: path.join(ARTEFACTS, `editor-panels-seven-notes-${name}-1024x680.png`) });
      const scrolled = await page.locator(".editor-notes-scroll").evaluate((list) => list.scrollTop !== 0);
      return { misfits, scrolled, unsaved: await clear(unsaved.locator(".error-note-title")) };
    };
    await page.route(ports, (route) =>
      route.fulfill({ json: { port, usualPort: port + 1, requested: true, places: [], carry: null } }),
    );
    await page.route(update, (route) =>
      route.fulfill({
        json: {
          state: "available",
          current: "1.3.0",
          latest: { version: "1.3.1", notesVi: ["Xuất PDF nhanh hơn"], notesEn: [], size: 1 },
          progress: null,
        },
      }),
    );
    await page.context().route(models, (route) => route.abort());
    try {
      const frame = await openFramedSpread();
      const unsaved = await failSaves(frame.id);
      await page.getByRole("tab", { name: "Ảnh", exact: true }).click();
      // A photo the face search cannot look at, whose warning comes before the refused files' notes.
      const good = path.join(fixtures, "IMG_0015.jpg");
      await shadedJpeg(good, 150);
      await addPhotos([good]);
      await page.locator(".error-note", { hasText: "QMR-207" }).waitFor({ state: "attached", timeout: 30_000 });
      // The notes about the albums' places and the new version open from their pills, the list opened for them when
      // they are folded away.
      for (const pill of [page.locator(".places-pill"), page.getByRole("button", { name: /^Có bản Quilmora mới/ })]) {
        if (!(await pill.isVisible()) && !(await opened())) await more.click();
        await pill.click();
      }
      if (await opened()) await more.click();
      const text = path.join(fixtures, "ghi-chu-2.txt");
      await writeFile(text, "Danh sách ảnh in\n");
      await addPhotos([await damagedJpeg("IMG_0016.jpg", 16), text, await hugePng("IMG_0017.png")]);
      for (const code of ["QMR-202", "QMR-201", "QMR-203"])
        await page.locator(".editor-errors .error-note", { hasText: code }).waitFor({ state: "attached" });
      await page.setViewportSize({ width: 1024, height: 680 });
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

      await more.focus();
      const count = (await more.textContent())?.trim();
      await page.keyboard.press("Enter");
      const atTop = await measure(unsaved, "top");
      // Escape on the list's own control folds it.
      await page.keyboard.press("Escape");
      const escapeOnCount = { opened: await opened(), focus: await focus() };
      await page.keyboard.press("Enter");
      // The opened notes come after their control, and Shift + Tab goes back to it.
      await page.keyboard.press("Tab");
      const afterCount = await focus();
      await page.keyboard.press("Shift+Tab");
      const back = await focus();
      await page.keyboard.press("Tab");
      await page.keyboard.press("Escape");
      const escapeInNotes = { opened: await opened(), focus: await focus() };
      // Through every note to the control after them: the list scrolls to its end as the focus goes down it.
      await more.focus();
      await page.keyboard.press("Enter");
      let steps = 0;
      do await page.keyboard.press("Tab");
      while (++steps < 80 && (await notes.evaluate((box) => box.contains(document.activeElement))));
      const atEnd = await measure(unsaved, "end");
      await page.keyboard.press("Shift+Tab");
      await page.keyboard.press("Escape");
      const escapeAtEnd = { opened: await opened(), focus: await focus() };
      // The list scrolls under the mouse too, though the corner lets the pointer through beside its notes: pressed on
      // its scroll bar below the thumb, and with the wheel over that bar.
      await more.click();
      const list = page.locator(".editor-notes-scroll");
      const scrolls = () =>
        expect
          .poll(() => list.evaluate((scroller) => scroller.scrollTop > 0), { timeout: 10_000 })
          .toBe(true)
          .then(
            () => true,
            () => false,
          );
      const bar = await list.evaluate((scroller) => {
        const box = scroller.getBoundingClientRect();
        const width = box.width - scroller.clientWidth - 2 * scroller.clientLeft;
        return {
          x: box.left + scroller.clientLeft + scroller.clientWidth + width / 2,
          top: box.top,
          bottom: box.bottom,
        };
      });
      await page.mouse.click(bar.x, bar.bottom - 24);
      const pressed = await scrolls();
      await list.evaluate((scroller) => scroller.scrollTo({ top: 0, behavior: "instant" }));
      await page.mouse.move(bar.x, (bar.top + bar.bottom) / 2);
      await page.mouse.wheel(0, 240);
      const mouse = { pressed, wheel: await scrolls() };
      await more.click();

      // Each ✕ pressed with Enter hands the focus to the next note, after the import's last the one about the places.
      await more.focus();
      await page.keyboard.press("Enter");
      const first = "Đóng · Máy chưa xem kỹ được một số ảnh";
      for (let step = 0; step < 20 && (await focus()) !== first; step++) await page.keyboard.press("Tab");
      const closes: string[] = [];
      // Enter is pressed on nothing else than a note's ✕.
      while (closes.length < 4 && /^Đóng · /.test(closes.at(-1) ?? (await focus()))) {
        await page.keyboard.press("Enter");
        closes.push(await focus());
      }
      expect({
        count,
        atTop,
        escapeOnCount,
        afterCount,
        back,
        escapeInNotes,
        atEnd,
        escapeAtEnd,
        mouse,
        closes,
      }).toEqual({
        count: expect.stringMatching(/^\+\d+ Xem thêm$/),
        atTop: { misfits: [], scrolled: false, unsaved: true },
        escapeOnCount: { opened: false, focus: "count" },
        afterCount: "Chép mã lỗi · Chưa lưu được: trình duyệt hết chỗ lưu",
        back: "count",
        escapeInNotes: { opened: false, focus: "count" },
        atEnd: { misfits: [], scrolled: true, unsaved: true },
        escapeAtEnd: { opened: false, focus: "count" },
        mouse: { pressed: true, wheel: true },
        closes: [
          "Đóng · Ảnh bị hỏng, không giải mã được",
          "Đóng · File này không phải ảnh Quilmora đọc được",
          "Đóng · Ảnh quá lớn, máy không đủ bộ nhớ để mở",
          expect.stringMatching(/^Đóng · Đang mở album lưu ở cổng \d+$/),
        ],
      });
    } finally {
      await saveAgain();
      await page.unroute(ports);
      await page.unroute(update);
      await page.context().unroute(models);
      await page.setViewportSize({ width: 1600, height: 1000 });
    }
  }, 180_000);

  it("takes a press on each control of the side left in view beside the notes opened over a failed save at 1024 × 680, and folds them", async () => {
    const more = page.locator(".editor-notes-more");
    const opened = async () => (await more.getAttribute("aria-expanded")) === "true";
    /**
     * The controls of the element rail and the library column that show, in the window and in their columns' view,
     * where nothing of the notes is drawn (a note, the count, a list of them that scrolls, whose scroll bar runs down
     * its side), looked at in nine points across each; and the points of them that a press does not reach, with what
     * it meets there.
     */
    const reach = () =>
      page.evaluate(() => {
        const corner = document.querySelector(".editor-notes")!;
        const name = (element: Element) =>
          (element.getAttribute("aria-label") ?? element.textContent ?? "").replace(/\s+/g, " ").trim();
        const called = (element: Element) =>
          `${element.tagName.toLowerCase()}${[...element.classList].map((name) => `.${name}`).join("")}`;
        const inView = (element: Element, x: number, y: number) => {
          if (x < 0 || y < 0 || x > innerWidth || y > innerHeight) return false;
          for (let at = element.parentElement; at; at = at.parentElement) {
            const style = getComputedStyle(at);
            if (style.overflowX === "visible" && style.overflowY === "visible") continue;
            const box = at.getBoundingClientRect();
            const [left, top] = [box.left + at.clientLeft, box.top + at.clientTop];
            if (x < left || y < top || x > left + at.clientWidth || y > top + at.clientHeight) return false;
          }
          return true;
        };
        /** Whether a box of the notes is drawn at the point: a background, a drawing, its own text, or it scrolls. */
        const drawn = (element: Element, x: number, y: number) => {
          const style = getComputedStyle(element);
          const clear = style.backgroundColor === "transparent" || /,\s*0\)$/.test(style.backgroundColor);
          if (!clear || style.backgroundImage !== "none" || element instanceof SVGElement) return true;
          if (/auto|scroll/.test(style.overflowY) && element.scrollHeight > element.clientHeight + 1) return true;
          const range = document.createRange();
          return [...element.childNodes].some((node) => {
            if (node.nodeType !== Node.TEXT_NODE || !node.textContent?.trim()) return false;
            range.selectNodeContents(node);
            return [...range.getClientRects()].some(
              (line) => x >= line.left && x <= line.right && y >= line.top && y <= line.bottom,
            );
          });
        };
        // Every box of the notes is looked at here, whether it lets the pointer through or not.
        const everything = document.createElement("style");
        everything.textContent = ".editor-notes, .editor-notes * { pointer-events: auto !important; }";
        const reached: string[] = [];
        const missed: string[] = [];
        const columns = [...document.querySelectorAll(".editor-rail, .editor-left")];
        const controls = columns.flatMap((column) => [
          ...column.querySelectorAll('button, a[href], input, select, summary, [role="tab"], [role="button"]'),
        ]);
        for (const control of controls) {
          const box = control.getBoundingClientRect();
          if (box.width < 2 || box.height < 2 || !control.checkVisibility({ visibilityProperty: true })) continue;
          let shows = false;
          for (const [fx, fy] of [0.2, 0.5, 0.8].flatMap((fx) => [0.2, 0.5, 0.8].map((fy) => [fx, fy] as const))) {
            const [x, y] = [box.left + box.width * fx, box.top + box.height * fy];
            if (!inView(control, x, y)) continue;
            document.head.append(everything);
            const above = document.elementsFromPoint(x, y);
            everything.remove();
            const at = above.findIndex((element) => control.contains(element));
            if (at === -1 || above.slice(0, at).some((element) => corner.contains(element) && drawn(element, x, y)))
              continue;
            shows = true;
            const hit = document.elementFromPoint(x, y);
            if (!hit || !control.contains(hit))
              missed.push(`${name(control)}: a press at ${fx} × ${fy} of it meets ${hit ? called(hit) : "nothing"}`);
          }
          if (shows) reached.push(name(control));
        }
        return { reached, missed };
      });
    /** Opens the notes, then presses the control's middle with the mouse, as a user would. */
    const pressBeside = async (control: Locator) => {
      if (!(await opened())) await more.click();
      const box = (await control.boundingBox())!;
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    };
    try {
      const frame = await openFramedSpread();
      await failSaves(frame.id);
      await page.getByRole("tab", { name: "Ảnh", exact: true }).click();
      const text = path.join(fixtures, "ghi-chu-3.txt");
      await writeFile(text, "Danh sách ảnh in\n");
      await addPhotos([await damagedJpeg("IMG_0018.jpg", 18), text, await hugePng("IMG_0019.png")]);
      for (const code of ["QMR-202", "QMR-201", "QMR-203"])
        await page.locator(".editor-errors .error-note", { hasText: code }).waitFor({ state: "attached" });
      await page.setViewportSize({ width: 1024, height: 680 });
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      await more.click();
      const beside = await reach();
      await page.screenshot({ path: path.join(ARTEFACTS, "editor-panels-notes-opened-beside-1024x680.png") });

      // Each press takes its control's effect and folds the notes, as any press outside them does.
      const [chooser] = await Promise.all([
        page.waitForEvent("filechooser", { timeout: 15_000 }).catch(() => null),
        pressBeside(page.getByRole("button", { name: "Thêm ảnh từ máy" })),
      ]);
      const added = { chooser: chooser !== null, opened: await opened() };
      const hide = page.locator(".tray-tools button[aria-pressed]");
      await pressBeside(hide);
      const hidden = { pressed: await hide.getAttribute("aria-pressed"), opened: await opened() };
      // Folded, the corner lets the pointer through beside its count as well.
      const folded = await reach();
      await hide.click();
      expect({ beside, added, hidden, folded: folded.missed }).toEqual({
        beside: { reached: expect.arrayContaining(["Thêm ảnh từ máy", "Ẩn ảnh đã dùng"]), missed: [] },
        added: { chooser: true, opened: false },
        hidden: { pressed: "true", opened: false },
        folded: [],
      });
    } finally {
      await saveAgain();
      await page.setViewportSize({ width: 1600, height: 1000 });
    }
  }, 180_000);

  it("keeps the labels above the cover apart and off the handles of a photo at its top edge", async () => {
    await page.goto(`${shell.origin}/album/${albumId}?bia=1`);
    await page.locator(".editor-right").getByRole("button", { name: "Xoá bìa" }).waitFor();
    // Beside the photo tray, the widest of the left column's tabs, the sheet is at its narrowest.
    await page.getByRole("tab", { name: "Ảnh", exact: true }).click();
    // The cover's photo moved up to the sheet's top edge: its rotation handle stands in the labels' row.
    await page.locator(".stage-hit").first().click();
    const top = page.locator(".editor-right").getByLabel("Cách mép trên (cm)");
    await top.fill("0");
    await top.press("Enter");
    await page.locator(".stage-handle").first().waitFor();
    expect(await misfitsAtWindowSizes(page, ".editor-left, .editor-right", EDITOR_FRAME)).toEqual(NO_MISFITS);
  });
});
