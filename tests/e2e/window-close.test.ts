import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Album } from "../../packages/domain/src";
import { albumNames, newAlbum, signInShell, weddingPhotos } from "./support/backup-pages";
import { addPhotosOnPhotosStep } from "./support/new-album";
import { startService, type RunningService } from "./support/service";
import { storedAlbum } from "./support/stored-album";
import { startWindowShell, windowClass, x11, type WindowShell } from "./support/window-shell";

/** The page's busy report, and whether the page holds a close as soon as the shell has answered it. */
async function reportBusy(page: WindowShell["page"], exporting: boolean): Promise<{ status: number; held?: boolean }> {
  return page.evaluate(async (flag) => {
    const response = await fetch("/__desktop/busy", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ exporting: flag }),
    });
    return { status: response.status, held: (window as unknown as Probe).__quilmoraHoldClose };
  }, exporting);
}

type Probe = {
  closeRequests?: number;
  oldDocument?: boolean;
  __quilmoraHoldClose?: boolean;
  __quilmoraUnsavedWork?: () => boolean;
};
const probe = (page: WindowShell["page"]) =>
  page.evaluate((): Probe => {
    const { closeRequests, oldDocument, __quilmoraHoldClose } = window as unknown as Probe;
    return { closeRequests, oldDocument, __quilmoraHoldClose };
  });

/** Starts an export as the page would: after a click, with the busy report, which the page holds by at once. */
async function startExport(page: WindowShell["page"]): Promise<void> {
  await page.mouse.click(20, 20);
  expect(await reportBusy(page, true)).toEqual({ status: 200, held: true });
}

/**
 * A transaction of the test's own on the page's albums store, kept busy until the returned function lets go: the
 * page's next save of an album waits behind it, as it would behind an autosave still running. Letting go of a page
 * that was replaced meanwhile does nothing: the transaction went with its document.
 */
async function holdAlbumsStore(page: WindowShell["page"]): Promise<() => Promise<void>> {
  await page.evaluate(
    () =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const store = open.result.transaction("albums", "readwrite").objectStore("albums");
          const scope = window as unknown as { albumsHeld?: boolean };
          scope.albumsHeld = true;
          const spin = () => {
            if (!scope.albumsHeld) return;
            store.get("-").onsuccess = () => {
              resolve();
              spin();
            };
          };
          spin();
        };
      }),
  );
  return () => page.evaluate(() => void ((window as unknown as { albumsHeld?: boolean }).albumsHeld = false));
}

describe.skipIf(!process.env.DISPLAY)("closing the window during an export", () => {
  let shell: WindowShell;

  beforeEach(async () => {
    shell = await startWindowShell();
  });

  afterEach(async () => {
    await shell?.stop();
  });

  it("refuses a close right after the export started and tells the page, and lets one 10 s later through", async () => {
    const { page } = shell;
    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    // The shell answers the page's leave question; the test's own connection must not.
    page.on("dialog", () => undefined);
    await page.evaluate(() => {
      const scope = window as unknown as { closeRequests: number };
      scope.closeRequests = 0;
      addEventListener("quilmora:close-requested", () => (scope.closeRequests += 1));
    });
    // Chromium asks before-unload questions only of pages the user has touched; an export starts with a click.
    await startExport(page);
    expect(await x11("close", windowClass)).toBe("1");
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { closeRequests: number }).closeRequests))
      .toBe(1);
    expect(page.isClosed()).toBe(false);

    // The grace period, by design: a page that never answers cannot keep the window open.
    await new Promise((resolve) => setTimeout(resolve, 10_500));
    expect(await x11("close", windowClass)).toBe("1");
    await expect(Promise.race([shell.exited(), new Promise((resolve) => setTimeout(resolve, 15_000))])).resolves.toBe(
      0,
    );
  }, 60_000);

  it("holds only a close of the window, never a reload or a link", async () => {
    const { page } = shell;
    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    page.on("dialog", () => undefined);
    const reloads: Array<[string, () => Promise<unknown>]> = [
      ["the browser's reload (a key, a button)", () => page.reload()],
      ["the page's own reload", () => page.evaluate(() => void setTimeout(() => location.reload(), 0))],
    ];
    for (const [how, reload] of reloads) {
      await startExport(page);
      await page.evaluate(() => ((window as unknown as Probe).oldDocument = true));
      await reload();
      await expect.poll(async () => (await probe(page)).oldDocument, { timeout: 15_000, message: how }).toBeUndefined();
      // The export went with the old document: the new one is not held.
      expect((await probe(page)).__quilmoraHoldClose, how).not.toBe(true);
    }

    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    await startExport(page);
    await page.evaluate(() => {
      const scope = window as unknown as Probe;
      scope.closeRequests = 0;
      addEventListener("quilmora:close-requested", () => (scope.closeRequests = (scope.closeRequests ?? 0) + 1));
      location.href = "https://example.com/while-exporting";
    });
    await expect.poll(() => shell.opened(), { timeout: 10_000 }).toEqual([["https://example.com/while-exporting"]]);
    expect(await probe(page)).toMatchObject({ closeRequests: 0, __quilmoraHoldClose: true });

    // The window manager's close is still held.
    expect(await x11("close", windowClass)).toBe("1");
    await expect.poll(async () => (await probe(page)).closeRequests).toBe(1);
    expect(page.isClosed()).toBe(false);
  }, 90_000);

  it("ends at once when the page confirms through the quit route, export or not", async () => {
    const { page } = shell;
    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    page.on("dialog", () => undefined);
    await startExport(page);
    await page.evaluate(() => fetch("/__desktop/quit", { method: "POST" }).catch(() => undefined));
    await expect(Promise.race([shell.exited(), new Promise((resolve) => setTimeout(resolve, 15_000))])).resolves.toBe(
      0,
    );
  });
});

describe.skipIf(!process.env.DISPLAY)("closing the window while the album is being saved", () => {
  let service: RunningService;
  let shell: WindowShell | undefined;
  let again: WindowShell | undefined;

  beforeAll(async () => {
    service = await startService();
  });

  afterAll(async () => {
    await again?.stop();
    await shell?.stop();
    await service?.stop();
  });

  it("keeps the window until the name being typed is stored, then ends, and the name is there on the next start", async () => {
    const env = { QUILMORA_API_BASE: service.base };
    shell = await startWindowShell({ env });
    const { page } = shell;
    page.on("dialog", () => undefined);
    const origin = await signInShell(page, (email) => service.latestCode(email), "dong-cua-so@studio.test");
    await page.evaluate(() => localStorage.setItem("qmr.tour.editor.v1", "1"));
    const albumId = await newAlbum(page, origin, "Tên cũ");
    await page.goto(`${origin}/album/${albumId}`);
    await page.locator("button.album-name").click();
    await page.locator("input.album-name-input").fill("Tên mới");
    await page.evaluate(() => {
      const scope = window as unknown as Probe;
      scope.closeRequests = 0;
      addEventListener("quilmora:close-requested", () => (scope.closeRequests = (scope.closeRequests ?? 0) + 1));
    });
    const letGo = await holdAlbumsStore(page);

    expect(await x11("close", windowClass)).toBe("1");
    await expect.poll(async () => (await probe(page)).closeRequests, { timeout: 30_000 }).toBe(1);
    // The page is still there and its save still waits.
    expect(await page.evaluate(() => (window as unknown as Probe).__quilmoraUnsavedWork?.())).toBe(true);
    expect(await Promise.race([shell.exited(), Promise.resolve("running")])).toBe("running");

    await letGo();
    await expect(
      Promise.race([shell.exited(), new Promise((resolve) => setTimeout(() => resolve("still running"), 30_000))]),
    ).resolves.toBe(0);

    again = await startWindowShell({ home: shell.home, env });
    await again.page.goto(`${new URL(again.page.url()).origin}/album`);
    expect(await albumNames(again.page)).toEqual(["Tên mới"]);
  }, 240_000);
});

/** Whether a small write of the test's own to the page's storage goes through; its database is its own. */
function probeWrite(page: WindowShell["page"]): Promise<boolean> {
  return page.evaluate(
    () =>
      new Promise<boolean>((resolve) => {
        const open = indexedDB.open("quota-probe", 1);
        open.onupgradeneeded = () => open.result.createObjectStore("probe");
        open.onerror = () => resolve(false);
        open.onsuccess = () => {
          const transaction = open.result.transaction("probe", "readwrite");
          transaction.objectStore("probe").put(Date.now(), "written");
          const done = (written: boolean) => {
            open.result.close();
            resolve(written);
          };
          transaction.oncomplete = () => done(true);
          transaction.onabort = () => done(false);
        };
      }),
  );
}

/**
 * Makes the page's storage refuse every write, as a full disk would, over the test's own DevTools connection; the
 * returned function lifts the limit again. Chromium's IndexedDB keeps a figure of the free space for up to 30 s,
 * so each change is waited for until a write of the test's own shows it.
 */
async function refuseWrites(page: WindowShell["page"]): Promise<() => Promise<void>> {
  const origin = new URL(page.url()).origin;
  const devtools = await page.context().newCDPSession(page);
  await devtools.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
  await expect.poll(() => probeWrite(page), { timeout: 90_000, interval: 1_000 }).toBe(false);
  return async () => {
    await devtools.send("Storage.overrideQuotaForOrigin", { origin });
    await expect.poll(() => probeWrite(page), { timeout: 90_000, interval: 1_000 }).toBe(true);
    await page.evaluate(() => void indexedDB.deleteDatabase("quota-probe"));
    await devtools.detach();
  };
}

describe.skipIf(!process.env.DISPLAY)("closing the window when the album cannot be saved", () => {
  let service: RunningService;
  const shells: WindowShell[] = [];
  const env = () => ({ QUILMORA_API_BASE: service.base });

  beforeAll(async () => {
    service = await startService();
  });

  afterAll(async () => {
    // The first shell's stop removes the home the later ones share.
    for (const shell of shells.reverse()) await shell.stop();
    await service?.stop();
  });

  /** Opens the album, makes its storage refuse writes and renames it; the rename's save fails. */
  async function renameUnsaved(shell: WindowShell, origin: string, albumId: string, name: string) {
    const { page } = shell;
    await page.goto(`${origin}/album/${albumId}`);
    const lift = await refuseWrites(page);
    await page.locator("button.album-name").click();
    await page.locator("input.album-name-input").fill(name);
    await page.keyboard.press("Enter");
    await expect
      .poll(() => page.locator(".error-note-code").allInnerTexts(), { timeout: 30_000 })
      .toContain("Mã lỗi QMR-301");
    return lift;
  }

  /** The window manager's close; resolves with the choice's text once the page shows it. */
  async function closeAndSeeChoice(page: WindowShell["page"]): Promise<string> {
    expect(await x11("close", windowClass)).toBe("1");
    const choice = page.locator(".dialog-confirm");
    await expect
      .poll(() => choice.locator(".dialog-title").allTextContents(), { timeout: 30_000 })
      .toEqual(["Đóng app mà không lưu?"]);
    return (await choice.textContent()) ?? "";
  }

  const running = (shell: WindowShell) => Promise.race([shell.exited(), Promise.resolve("running")]);
  const ended = (shell: WindowShell, limitMs: number) =>
    Promise.race([shell.exited(), new Promise((resolve) => setTimeout(() => resolve("still running"), limitMs))]);

  it("asks on each close; staying keeps the window, closing without saving ends the program, a working save is kept", async () => {
    const first = await startWindowShell({ env: env() });
    shells.push(first);
    first.page.on("dialog", () => undefined);
    const origin = await signInShell(first.page, (email) => service.latestCode(email), "luu-that-bai@studio.test");
    await first.page.evaluate(() => localStorage.setItem("qmr.tour.editor.v1", "1"));
    const albumId = await newAlbum(first.page, origin, "Tên cũ");
    const lift = await renameUnsaved(first, origin, albumId, "Tên mới");

    // Each close asks, with the failure; staying keeps the window, and the next close asks again.
    for (const close of ["first", "later"]) {
      expect(await closeAndSeeChoice(first.page), close).toContain("QMR-302");
      await first.page.getByRole("button", { name: "Ở lại", exact: true }).click();
      await expect.poll(() => first.page.locator(".dialog-confirm").count(), { message: close }).toBe(0);
      expect(await running(first), close).toBe("running");
    }

    // With storage working again, a close saves and ends the program.
    await lift();
    expect(await x11("close", windowClass)).toBe("1");
    await expect(ended(first, 30_000)).resolves.toBe(0);

    const second = await startWindowShell({ home: first.home, env: env() });
    shells.push(second);
    second.page.on("dialog", () => undefined);
    const secondOrigin = new URL(second.page.url()).origin;
    await second.page.goto(`${secondOrigin}/album`);
    await expect.poll(() => albumNames(second.page), { timeout: 30_000 }).toEqual(["Tên mới"]);

    // Closing without saving ends the program at once.
    await renameUnsaved(second, secondOrigin, albumId, "Tên bỏ đi");
    await closeAndSeeChoice(second.page);
    await second.page.getByRole("button", { name: "Đóng, bỏ thay đổi", exact: true }).click();
    await expect(ended(second, 5_000)).resolves.toBe(0);
  }, 400_000);
});

describe.skipIf(!process.env.DISPLAY)("reloading the editor by key right after an edit", () => {
  const PHOTO_COUNT = 30;
  let service: RunningService;
  let shell: WindowShell;
  let photos: string;
  let origin: string;
  let albumId: string;

  beforeAll(async () => {
    photos = await mkdtemp(path.join(tmpdir(), "qmr-reload-photos-"));
    const files = await weddingPhotos(photos, PHOTO_COUNT);
    service = await startService();
    shell = await startWindowShell({ env: { QUILMORA_API_BASE: service.base } });
    const { page } = shell;
    page.on("dialog", () => undefined);
    origin = await signInShell(page, (email) => service.latestCode(email), "tai-lai@studio.test");
    await page.evaluate(() => localStorage.setItem("qmr.tour.editor.v1", "1"));
    albumId = await newAlbum(page, origin, "Tên cũ");
    await addPhotosOnPhotosStep(page, albumId, files, 120_000);
    await page.getByRole("button", { name: "Tự dàn trang", exact: true }).click();
    await page.waitForURL(`${origin}/album/${albumId}`, { timeout: 120_000 });
  }, 480_000);

  afterAll(async () => {
    await shell?.stop();
    await service?.stop();
    await rm(photos, { recursive: true, force: true });
  });

  const marked = (page: WindowShell["page"]) => page.evaluate(() => (window as unknown as Probe).oldDocument === true);
  const shownName = (page: WindowShell["page"]) => page.locator("button.album-name").textContent({ timeout: 60_000 });

  /**
   * Renames the album in the editor's header and, as a user's keyboard does in the window, presses Enter and the
   * reload key 100 ms later; the document of the moment is marked, so a reload shows as the mark gone.
   */
  async function renameAndReload(page: WindowShell["page"], name: string, key: string) {
    await page.locator("button.album-name").click();
    await page.locator("input.album-name-input").fill(name);
    await page.evaluate(() => ((window as unknown as Probe).oldDocument = true));
    expect(await x11("keys", windowClass, "Return", "100", key)).toBe("1");
  }

  it("saves the new name before the reload, every time, whichever key reloads", async () => {
    const { page } = shell;
    const rounds: [string, "idle" | "saving"][] = [
      ["ctrl+r", "idle"],
      ["F5", "idle"],
      ["ctrl+shift+r", "idle"],
      // An autosave still being written when the key is pressed, as after a larger edit or on a slow disk.
      ["ctrl+r", "saving"],
      ["F5", "saving"],
    ];
    for (const [round, [key, storage]] of rounds.entries()) {
      const name = `Tên mới ${round + 1}`;
      const what = `${key}, storage ${storage}`;
      const letGo = storage === "saving" ? await holdAlbumsStore(page) : null;
      await renameAndReload(page, name, key);
      if (letGo) {
        // The reload waits for the save: the page stays while the save cannot be written.
        await new Promise((resolve) => setTimeout(resolve, 2_000));
        expect(await marked(page), what).toBe(true);
        await letGo();
      }
      await expect.poll(() => marked(page), { timeout: 60_000, message: what }).toBe(false);
      expect(await shownName(page), what).toBe(name);
      expect((await storedAlbum<Album>(page, albumId))?.name, what).toBe(name);
    }
  }, 300_000);

  it("asks when the save fails: staying keeps the page and the edit, reloading without saving reloads", async () => {
    const { page } = shell;
    const stored = (await storedAlbum<Album>(page, albumId))?.name;
    const lift = await refuseWrites(page);
    const choice = page.locator(".dialog-confirm");
    const asked = () => choice.locator(".dialog-title").allTextContents();

    await renameAndReload(page, "Tên chưa lưu", "F5");
    await expect.poll(asked, { timeout: 60_000 }).toEqual(["Tải lại mà không lưu?"]);
    expect(await choice.textContent()).toContain("QMR-302");
    // The key again, past the grace period the shell gives a page that never answers: the question is the answer
    // awaited, so it stays open and nothing reloads.
    await new Promise((resolve) => setTimeout(resolve, 11_000));
    expect(await x11("keys", windowClass, "F5")).toBe("1");
    await new Promise((resolve) => setTimeout(resolve, 3_000));
    expect(await marked(page)).toBe(true);
    expect(await asked()).toEqual(["Tải lại mà không lưu?"]);
    await page.getByRole("button", { name: "Ở lại", exact: true }).click();
    await expect.poll(() => choice.count()).toBe(0);
    // The same document, the edit still in it and the failure still shown.
    expect(await marked(page)).toBe(true);
    expect(await shownName(page)).toBe("Tên chưa lưu");
    expect(await page.locator(".save-status").getAttribute("data-state")).toBe("error");
    expect(await page.locator(".error-note-code").allInnerTexts()).toContain("Mã lỗi QMR-301");

    // The next reload asks again; going on without saving reloads the stored album.
    expect(await x11("keys", windowClass, "ctrl+r")).toBe("1");
    await expect.poll(asked, { timeout: 60_000 }).toEqual(["Tải lại mà không lưu?"]);
    await page.getByRole("button", { name: "Tải lại, bỏ thay đổi", exact: true }).click();
    await expect.poll(() => marked(page), { timeout: 60_000 }).toBe(false);
    await lift();
    expect(await shownName(page)).toBe(stored);
  }, 400_000);
});
