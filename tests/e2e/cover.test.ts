// Making an album's cover as a new user would: the stand-in service, the shell, Debian's Chromium on the shell's
// session address, signed in, with a 30 × 30 cm lay-flat album of ten spreads and generated photos.
import { execFile } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { applyCoverTemplate, setCoverKind, updateCoverSettings, type Album, type PhotoRef } from "@quilmora/domain";
import { defaultCoverTemplate } from "@quilmora/library";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { fakeFolderDialog } from "./support/folder-dialog";
import { startService, type RunningService } from "./support/service";
import { builtWorker } from "./support/built-workers";
import { serveTestRoute } from "./support/test-route";
import { startWindowShell, type WindowShell } from "./support/window-shell";
import { writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum } from "./support/new-album";
import { pageScript } from "./support/page-script";
import { signIn } from "./support/sign-in";
import { storedAlbum } from "./support/stored-album";

const run = promisify(execFile);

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
    await expect.poll(() => page.locator(".stage-legend .legend-fold").textContent()).toContain("(15 mm)");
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

const COVER_TEST_ROUTE = "/__cover-test/";
const COVER_WORKER_ROUTE = `${COVER_TEST_ROUTE}worker/`;
const COVER_PHOTO_ROUTE = `${COVER_TEST_ROUTE}photos/`;
const BASE = "Cuoi-An-Minh";

/** A photo with gradients and seeded noise, and its 1600 preview as import makes it. */
async function makePhoto(folder: string, id: string, width: number, height: number, seed: number): Promise<void> {
  const pixels = Buffer.alloc(width * height * 3);
  let state = seed;
  for (let at = 0; at < pixels.length; at += 3) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    const x = (at / 3) % width;
    const y = Math.floor(at / 3 / width);
    pixels[at] = (x * 255) / width + (state >>> 28);
    pixels[at + 1] = (y * 255) / height;
    pixels[at + 2] = ((x + y) * 31 * seed) % 256;
  }
  const ppm = path.join(folder, `${id}.ppm`);
  await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  await run("cjpeg", ["-quality", "90", "-outfile", path.join(folder, `${id}-orig.jpg`), ppm]);
  await rm(ppm);
  await run("vips", ["thumbnail", path.join(folder, `${id}-orig.jpg`), path.join(folder, `${id}-1600.jpg`), "1600"]);
}

/** "Cưới An & Minh": ten empty spreads of 30 × 30 cm, lay-flat, 3 mm bleed, and the default cover, wrap 15. */
function coverAlbum(photos: readonly PhotoRef[]): Album {
  const spreads = Array.from({ length: 10 }, (_, i) => ({
    id: `s${i}`,
    panes: [{ id: `s${i}f`, side: "full" as const, layoutId: null, background: WHITE, elements: [] }],
  }));
  const album: Album = {
    schemaVersion: 1,
    id: "album-an-minh",
    ownerId: "user-1",
    name: "Cưới An & Minh",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 5 },
    photos,
    spreads,
    createdAt: 1_700_000_000_000,
    updatedAt: 1_700_000_000_000,
    vars: { brideName: "An", groomName: "Minh", weddingDate: "20/10/2026" },
  };
  let next = 0;
  const withCover = applyCoverTemplate(album, defaultCoverTemplate(), () => `c${(next += 1)}`);
  return updateCoverSettings(withCover, { wrapMm: 15 });
}

const WHITE = { type: "color", color: "#FFFFFF" } as const;

type CoverRun = {
  name?: string;
  seconds?: number;
  saved?: { name: string; type: string; base64: string };
  error?: { name: string; message?: string };
};

describe.skipIf(!process.env.DISPLAY)("an album's cover, exported through the page's export wiring", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let root = "";
  let home = "";
  let service: RunningService;
  let shell: WindowShell;
  let page: Page;
  let pickFolder: (folder: string) => Promise<void>;
  let album: Album;

  const exportIt = (target: Album, options: object, parts: boolean, extra: object = {}) =>
    page.evaluate(
      (args) => (window as unknown as { qmrCover: { run(a: unknown): Promise<unknown> } }).qmrCover.run(args),
      { album: target, options, parts, ...extra },
    ) as Promise<CoverRun>;
  const exportTmp = () => path.join(home, "local", "com.quilmora.desktop", "export-tmp");
  const leftInTmp = () => (existsSync(exportTmp()) ? readdirSync(exportTmp()) : []);
  const keepFile = async (folder: string, result: CoverRun) => {
    expect(result.error).toBeUndefined();
    const file = path.join(root, folder, result.saved!.name);
    await mkdir(path.dirname(file), { recursive: true });
    await writeFile(file, Buffer.from(result.saved!.base64, "base64"));
    return file;
  };

  beforeAll(async () => {
    root = keep ?? (await mkdtemp(path.join(tmpdir(), "qmr-cover-")));
    for (const folder of ["sheet", "acrylic", "material", "cancelled"]) {
      await rm(path.join(root, folder), { recursive: true, force: true });
      await mkdir(path.join(root, folder), { recursive: true });
    }
    home = await mkdtemp(path.join(tmpdir(), "qmr-cover-home-"));
    const photos = path.join(home, "photos");
    await mkdir(photos, { recursive: true });
    const specs = [
      ["p1", 2400, 1600],
      ["p2", 1600, 2400],
      ["p3", 2400, 1600],
    ] as const;
    await Promise.all(specs.map(([id, w, h], i) => makePhoto(photos, id, w, h, i + 1)));
    album = coverAlbum(
      specs.map(([id, width, height]) => ({ id, width, height, takenAt: 1_700_000_000_000, name: `${id}.jpg` })),
    );
    pickFolder = await fakeFolderDialog(home);
    service = await startService();
    shell = await startWindowShell({ home, env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    await page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ timeout: 30_000 });
    const origin = new URL(page.url()).origin;
    await serveTestRoute(page, `${origin}${COVER_TEST_ROUTE}`, async (url) => {
      if (url.pathname.startsWith(COVER_PHOTO_ROUTE)) {
        const file = path.join(photos, path.basename(url.pathname));
        return existsSync(file) ? { body: await readFile(file), contentType: "image/jpeg" } : undefined;
      }
      return { body: await builtWorker(url.pathname), contentType: "text/javascript" };
    });
    const script = await pageScript(fileURLToPath(new URL("./support/cover-export-page.ts", import.meta.url)), {
      define: { "import.meta.url": JSON.stringify(`http://page.invalid${COVER_WORKER_ROUTE}`) },
    });
    await page.evaluate(script.replaceAll("http://page.invalid", origin));
  }, 180_000);

  afterAll(async () => {
    const code = await shell?.stop();
    await service?.stop();
    await rm(home, { recursive: true, force: true });
    if (!keep) await rm(root, { recursive: true, force: true });
    expect(code, shell?.output()).toBe(0);
  });

  it("exports the photo cover with bleed as a 650 × 336 mm PDF with its trim 3 mm inside", async () => {
    const result = await exportIt(
      album,
      { format: { kind: "pdf", images: "jpeg" }, dpi: 150, withBleed: true, colorSpace: "srgb" },
      false,
    );
    const file = await keepFile("sheet", result);
    expect(path.basename(file)).toBe(`${BASE}_bia.pdf`);
    await run("qpdf", ["--check", file]);
    const { stdout } = await run("pdfinfo", ["-box", file], { encoding: "utf8" });
    const pt = (mm: number) => ((mm / 25.4) * 72).toFixed(2);
    expect(stdout).toMatch(/Pages:\s+1\n/);
    const box = (name: string) =>
      stdout
        .match(new RegExp(`${name}:\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)`))!
        .slice(1)
        .map(Number);
    expect(box("MediaBox")).toEqual([0, 0, Number(pt(650)), Number(pt(336))]);
    expect(box("TrimBox")).toEqual([Number(pt(3)), Number(pt(3)), Number(pt(647)), Number(pt(333))]);
  }, 300_000);

  it("exports the same sheet as a 16-bit LZW TIFF", async () => {
    const options = {
      format: { kind: "tiff", bits: 16, compression: "lzw" },
      dpi: 150,
      withBleed: true,
      colorSpace: "srgb",
    };
    const file = await keepFile("sheet", await exportIt(album, options, false));
    expect(path.basename(file)).toBe(`${BASE}_bia.tif`);
    const info = await run("tiffinfo", ["-D", file], { encoding: "utf8", maxBuffer: 256 * 1024 * 1024 });
    expect(info.stderr).toBe("");
    expect(info.stdout).toMatch(/Bits\/Sample: 16/);
    expect(info.stdout).toMatch(/Compression Scheme: LZW/);
    expect(info.stdout).toMatch(/Image Width: 3839 Image Length: 1984/);
    expect(leftInTmp()).toEqual([]);
  }, 300_000);

  it("bundles an acrylic cover's print, plates and sheet as a ZIP: a 306 mm print and no front plate", async () => {
    const acrylic = setCoverKind(album, "acrylic");
    const options = {
      format: { kind: "tiff", bits: 8, compression: "lzw" },
      dpi: 150,
      withBleed: false,
      colorSpace: "srgb",
    };
    const zip = await keepFile("acrylic", await exportIt(acrylic, options, true));
    expect(path.basename(zip)).toBe(`${BASE}_bia-mica.zip`);
    await run("unzip", ["-t", zip]);
    const folder = path.join(root, "acrylic");
    await run("unzip", ["-o", "-d", folder, zip]);
    const files = (await readdir(folder)).filter((name) => !name.endsWith(".zip")).sort();
    expect(files).toContain(`${BASE}_bia_mica.tif`);
    expect(files).not.toContain(`${BASE}_bia_ep-kim-bia-truoc.tif`);
    const print = await run("tiffinfo", [path.join(folder, `${BASE}_bia_mica.tif`)], { encoding: "utf8" });
    const px = Math.round((306 / 25.4) * 150);
    expect(print.stdout).toContain(`Image Width: ${px} Image Length: ${px}`);
    await checkWorkshopFiles(folder, files);
  }, 300_000);

  it("writes a material cover's windows, plates and sheet into a folder", async () => {
    const material = setCoverKind(album, "material");
    const options = { format: { kind: "jpg" }, dpi: 150, withBleed: false, colorSpace: "srgb" };
    await pickFolder(path.join(root, "material"));
    const result = await exportIt(material, options, true, { folder: `${BASE}_bia-da` });
    expect(result.error).toBeUndefined();
    const folder = path.join(root, "material", `${BASE}_bia-da`);
    const files = (await readdir(folder)).sort();
    expect(files).toContain(`${BASE}_bia_cua-so-1.jpg`);
    expect(files).toContain(`${BASE}_bia_ep-kim-bia-truoc.tif`);
    await checkWorkshopFiles(folder, files);
    expect(leftInTmp()).toEqual([]);
  }, 300_000);

  it("saves nothing of a material ZIP cancelled in its second job", async () => {
    const material = setCoverKind(album, "material");
    const options = { format: { kind: "jpg" }, dpi: 150, withBleed: false, colorSpace: "srgb" };
    const result = await exportIt(material, options, true, { cancelInJob2: true });
    expect(result.error?.name).toBe("ExportCancelled");
    expect(result.saved).toBeUndefined();
    expect(await readdir(path.join(root, "cancelled"))).toEqual([]);
    expect(leftInTmp()).toEqual([]);
  }, 300_000);

  /** Plates are 8-bit LZW TIFF at 300 to 1200 dpi; the cover data sheet has a BOM, CR LF and names every file. */
  async function checkWorkshopFiles(folder: string, files: readonly string[]): Promise<void> {
    const plates = files.filter((name) => name.includes("_ep-kim-"));
    expect(plates.length).toBeGreaterThan(0);
    for (const plate of plates) {
      const { stdout } = await run("tiffinfo", [path.join(folder, plate)], { encoding: "utf8" });
      expect(stdout, plate).toMatch(/Bits\/Sample: 8/);
      expect(stdout, plate).toMatch(/Compression Scheme: LZW/);
      const dpi = Number(stdout.match(/Resolution: ([\d.]+)/)?.[1]);
      expect(dpi, plate).toBeGreaterThanOrEqual(300);
      expect(dpi, plate).toBeLessThanOrEqual(1200);
    }
    const sheet = files.find((name) => name.endsWith("_bia_quy-cach.txt"))!;
    const bytes = await readFile(path.join(folder, sheet));
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const text = bytes.toString("utf8").slice(1);
    expect(text.endsWith("\r\n")).toBe(true);
    expect(text.replace(/\r\n/g, "")).not.toContain("\n");
    for (const name of files.filter((each) => each !== sheet && !each.endsWith(".zip")))
      expect(text, name).toContain(name);
  }
});
