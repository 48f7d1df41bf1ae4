// Layered design files become My layouts, tried as a new user would: files made here, read by the page's worker.
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum } from "./support/new-album";
import { albumPsd, cmykPsd, truncated } from "./support/psd-files";
import { signIn } from "./support/sign-in";
import { storedAlbum } from "./support/stored-album";

interface StoredElement {
  readonly type: string;
  readonly assetId?: string;
  readonly font?: string;
}
interface StoredLayout {
  readonly id: string;
  readonly name: string;
  readonly elements: readonly StoredElement[];
}
interface StoredPane {
  readonly layoutId: string | null;
}
interface StoredAlbum {
  readonly spreads: readonly { readonly panes: readonly StoredPane[] }[];
}

/** The selection, in the order the chooser hands it over: five PSD-named files and one JPEG. */
const FILES = ["1-trang-cuoi.psd", "2-le-cuoi.psd", "anh-bia.jpg", "3-vu-quy.psb", "4-hong.psd", "5-cmyk.psd"];
const READABLE = ["1-trang-cuoi", "2-le-cuoi", "3-vu-quy"];
const DONE = "Xong: 2 ô ảnh, 1 dòng chữ";

describe("PSD files as My layouts", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let session: DesktopSession | undefined;
  let page: Page;
  let fixtures = "";
  let albumId = "";
  let paths: string[] = [];
  const report: { rows?: { file: string; status: string }[]; assets?: number; decorations?: number; layouts?: number } =
    {};

  const dialog = () => page.getByRole("dialog");
  const rows = () => dialog().getByRole("list", { name: "Danh sách file PSD" }).getByRole("listitem");
  const statusOf = (row: Locator) => row.locator(".psd-row-status");
  const statuses = () => rows().locator(".psd-row-status").allTextContents();
  const checkbox = (row: Locator) => row.getByRole("checkbox");

  /** My layouts and my images of the signed-in account, as the page stored them. */
  const savedLayouts = () =>
    page.evaluate(() => {
      const key = Object.keys(localStorage).find((name) => /^quilmora\.layouts\.(?!.*\.bad$)/.test(name));
      return key ? (JSON.parse(localStorage.getItem(key)!) as { custom: StoredLayout[] }).custom : [];
    });
  const storedAssetIds = () =>
    page.evaluate(
      () =>
        new Promise<string[]>((resolve, reject) => {
          const open = indexedDB.open("quilmora-anh-cua-toi");
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const db = open.result;
            if (!db.objectStoreNames.contains("assets")) return resolve([]);
            const request = db.transaction("assets").objectStore("assets").getAll();
            request.onsuccess = () => resolve((request.result as { id: string }[]).map((row) => row.id));
            request.onerror = () => reject(request.error);
          };
        }),
    );

  const chooseFiles = async () => {
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Thêm mẫu từ file PSD" }).click(),
    ]);
    await chooser.setFiles(paths);
    await dialog().waitFor();
  };

  beforeAll(async () => {
    fixtures = keep ? path.join(keep, "files") : await mkdtemp(path.join(tmpdir(), "qmr-e2e-psd-"));
    await mkdir(fixtures, { recursive: true });
    const first = albumPsd({ width: 1500, height: 1000, font: "HelveticaNeue-Bold", title: "Thu An", seed: 1 });
    const second = albumPsd({ width: 6000, height: 4000, font: "HelveticaNeue-Bold", title: "Minh Khoa", seed: 2 });
    const third = albumPsd({
      width: 1200,
      height: 1600,
      font: "Didot-Regular",
      title: "Lễ vu quy",
      seed: 3,
      psb: true,
    });
    const bytes: Record<string, Buffer> = {
      "1-trang-cuoi.psd": first,
      "2-le-cuoi.psd": second,
      "3-vu-quy.psb": third,
      "4-hong.psd": truncated(first),
      "5-cmyk.psd": cmykPsd(),
    };
    paths = FILES.map((name) => path.join(fixtures, name));
    for (const [name, data] of Object.entries(bytes)) await writeFile(path.join(fixtures, name), data);
    await writeJpeg(path.join(fixtures, "anh-bia.jpg"), 64, 48, (i) => [i % 256, 90, 160]);

    session = await openDesktopSession({ viewport: { width: 1600, height: 1000 }, editorGuideSeen: true });
    page = session.page;
    const { origin } = session.shell;
    await signIn(page, session.service, `${origin}/album`, "psd@studio.test");
    await page.goto(`${origin}/album/moi`);
    albumId = await fillNewAlbum(page, "Mẫu từ PSD");
    await page.getByRole("navigation", { name: "Các bước làm album" }).getByRole("link", { name: "Sửa trang" }).click();
    await page.waitForURL(`${origin}/album/${albumId}`);
    await page.locator(".stage-trim").waitFor();
    await page.getByRole("tab", { name: "Mẫu", exact: true }).click();
    await page.getByLabel("Bộ mẫu").selectOption({ label: "Mẫu của tôi (0)" });
  }, 180_000);

  afterAll(async () => {
    await session?.close();
    if (keep) await writeFile(path.join(keep, "report.json"), `${JSON.stringify(report, null, 2)}\n`);
    else if (fixtures) await rm(fixtures, { recursive: true, force: true });
  });

  it("reviews the five PSD-named files, skipping the JPEG, and stops after the first", async () => {
    // The second file's read is held back, so "Dừng" always finds it under way however fast the machine is.
    await page.evaluate((held) => {
      const post = Worker.prototype.postMessage;
      Object.assign(window, { restoreWorkerPost: () => (Worker.prototype.postMessage = post) });
      Worker.prototype.postMessage = function (this: Worker, message: unknown, options?: StructuredSerializeOptions) {
        const request = message as { op?: string; name?: string } | null;
        if (request?.op === "open" && request.name === held) return;
        post.call(this, message, options);
      } as typeof post;
    }, "2-le-cuoi.psd");
    await chooseFiles();
    await expect.poll(() => dialog().getByRole("heading").textContent()).toBe("Thêm 5 mẫu từ file PSD");
    await dialog().getByText("Bỏ qua 1 file không phải PSD").waitFor();
    await statusOf(rows().first()).getByText(DONE).waitFor({ timeout: 60_000 });
    await dialog().getByRole("button", { name: "Dừng" }).click();

    await dialog()
      .getByText(/^Đã dừng\./)
      .waitFor();
    expect(await statuses()).toEqual([DONE, "Chờ tới lượt", "Chờ tới lượt", "Chờ tới lượt", "Chờ tới lượt"]);
    expect(await checkbox(rows().first()).isChecked()).toBe(true);
    for (let i = 1; i < 5; i++) expect(await checkbox(rows().nth(i)).isDisabled()).toBe(true);
    await dialog().getByRole("button", { name: "Đóng" }).click();
    await dialog().waitFor({ state: "detached" });
    expect(await savedLayouts()).toEqual([]);
    await page.evaluate(() => (window as unknown as { restoreWorkerPost: () => void }).restoreWorkerPost());
  });

  it("reads them all a second time: three layouts, two files refused with their reasons", async () => {
    await chooseFiles();
    await dialog().getByText("3 file đọc được, 2 file lỗi.").waitFor({ timeout: 120_000 });
    const shown = await statuses();
    report.rows = FILES.filter((name) => !name.endsWith(".jpg")).map((file, i) => ({ file, status: shown[i]! }));
    expect(shown.slice(0, 3)).toEqual([DONE, DONE, DONE]);
    expect(shown[3]).toMatch(/^Lỗi QMR-215: 4-hong\.psd: /);
    expect(shown[4]).toMatch(/^Lỗi QMR-215: 5-cmyk\.psd: .*RGB/);
    for (const i of [3, 4]) expect(await checkbox(rows().nth(i)).isDisabled()).toBe(true);
    await dialog()
      .getByText(/^Font thương mại không đi kèm file PSD\./)
      .waitFor();
  });

  it("offers one font for every file only where two files replaced it", async () => {
    const applyAll = (i: number) => rows().nth(i).getByRole("button", { name: "Áp dụng cho mọi file" });
    expect(await Promise.all([0, 1, 2].map((i) => applyAll(i).count()))).toEqual([1, 1, 0]);
    const choice = (i: number) => rows().nth(i).getByLabel('Font thay cho "HelveticaNeue-Bold"');
    await choice(0).selectOption("Montserrat");
    expect(await choice(1).inputValue()).not.toBe("Montserrat");
    await applyAll(0).click();
    expect(await choice(1).inputValue()).toBe("Montserrat");
  });

  it("saves the three readable files, each decoration once among my images", async () => {
    await dialog().getByRole("button", { name: "Lưu vào Mẫu của tôi (3)" }).click();
    await page.getByText("Đã thêm 3 mẫu vào Mẫu của tôi").waitFor({ timeout: 120_000 });
    await expect.poll(() => dialog().count()).toBe(0);

    const layouts = await savedLayouts();
    expect(layouts.map((layout) => layout.name).sort()).toEqual(READABLE);
    const titleFont = (name: string) =>
      layouts.find((layout) => layout.name === name)!.elements.find((element) => element.type === "text")!.font;
    expect([titleFont("1-trang-cuoi"), titleFont("2-le-cuoi")]).toEqual(["Montserrat", "Montserrat"]);

    const decorations = layouts.flatMap((layout) =>
      layout.elements.filter((element) => element.type === "asset").map((element) => element.assetId!),
    );
    const assets = await storedAssetIds();
    expect(decorations).toHaveLength(3);
    expect([...assets].sort()).toEqual([...new Set(decorations)].sort());
    Object.assign(report, { assets: assets.length, decorations: decorations.length, layouts: layouts.length });

    await page.getByRole("option", { name: "Mẫu của tôi (3)" }).waitFor({ state: "attached" });
    for (const name of READABLE) await page.getByRole("button", { name: new RegExp(`^Áp mẫu ${name},`) }).waitFor();
  });

  it("applies a saved layout in one step", async () => {
    const before = (await storedAlbum<StoredAlbum>(page, albumId))!.spreads[0];
    const layout = (await savedLayouts()).find((candidate) => candidate.name === "3-vu-quy")!;
    await page.getByRole("button", { name: /^Áp mẫu 3-vu-quy,/ }).click();
    await expect
      .poll(async () => (await storedAlbum<StoredAlbum>(page, albumId))!.spreads[0]!.panes.map((p) => p.layoutId))
      .toContain(layout.id);
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await storedAlbum<StoredAlbum>(page, albumId))!.spreads[0]).toEqual(before);
  });
});
