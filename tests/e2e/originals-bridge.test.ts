import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { chmod, mkdir, mkdtemp, readFile, rename, rm, utimes, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { pageScript } from "./support/page-script";
import { startService, type RunningService } from "./support/service";
import { startWindowShell, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);
const DESKTOP = fileURLToPath(new URL("../../apps/web/src/infrastructure/desktop/", import.meta.url));

/** The page's adapters, bundled by the test and added to the shell's own page under `__qmrBridge`. */
const BRIDGE_ENTRY = `
import { z } from "zod";
import { placeOriginal } from "./place-original";
import { DesktopOriginals } from "./desktop-originals";
import { createNativePhotos } from "./photo-ledger";
import { ShellDecoder } from "./shell-decoder";
z.config({ jitless: true });
const fallbacks = [];
window.__qmrBridge = {
  placeOriginal,
  photos: createNativePhotos(),
  decoder: new ShellDecoder({ count: (name) => fallbacks.push(name) }),
  fallbacks,
  originals: new DesktopOriginals({ hasStoredOriginals: async (ids) => ids.map(() => false), forgetImages: () => {} }),
};
`;

/** What the bundle puts on the page's window; the tests reach it inside `page.evaluate`. */
interface Bridge {
  placeOriginal(file: File, id: string): Promise<string>;
  photos: {
    status(ids: string[]): Promise<{ ok: string[]; missing: string[]; changed: string[]; unknown: string[] }>;
    file(id: string): Promise<Blob | null>;
  };
  decoder: {
    decode(request: object): Promise<{ data: Uint8Array; width: number; height: number } | null>;
  };
  fallbacks: string[];
  originals: {
    relinkFromFolder(
      ids: string[],
      progress: (value: object) => void,
    ): Promise<{ found: string[]; missing: string[]; scanned: number } | null>;
  };
}

type Ledger = Record<string, { path: string; mode: "link" | "copy" }>;

/** A generated JPEG (cjpeg over a drawn gradient), with whole-second times so the page and the disk agree. */
async function makeJpeg(file: string, width: number, height: number, shade: number): Promise<string> {
  await mkdir(path.dirname(file), { recursive: true });
  const pixels = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) pixels.set([shade, (i * 7) % 256, (i % width) * 4], i * 3);
  const ppm = `${file}.ppm`;
  await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  await run("cjpeg", ["-quality", "90", "-outfile", file, ppm]);
  await rm(ppm);
  await utimes(file, 1_700_000_000, 1_700_000_000);
  return `p_${createHash("sha256")
    .update(await readFile(file))
    .digest("hex")
    .slice(0, 24)}`;
}

describe.skipIf(!process.env.DISPLAY)("the page's bridge to the shell's originals", () => {
  let service: RunningService;
  let shell: WindowShell;
  let home = "";
  let ledgerFile = "";

  beforeAll(async () => {
    service = await startService();
    // A stand-in for the system's folder dialog: it answers the folder named in a file, or cancels.
    home = await mkdtemp(path.join(tmpdir(), "qmr-bridge-"));
    await mkdir(path.join(home, "bin"), { recursive: true });
    const zenity = path.join(home, "bin", "zenity");
    await writeFile(zenity, `#!/bin/sh\ncat '${path.join(home, "folder-answer.txt")}'\n`);
    await chmod(zenity, 0o755);
    shell = await startWindowShell({ home, env: { QUILMORA_API_BASE: service.base } });
    ledgerFile = path.join(home, "local/com.quilmora.desktop/photos.json");
    await shell.page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ timeout: 20_000 });

    const script = await pageScript(
      { contents: BRIDGE_ENTRY, resolveDir: DESKTOP },
      { platform: "browser", target: "chrome120" },
    );
    // Evaluated through the debugging connection: the page's content policy refuses inline scripts.
    await shell.page.evaluate(script);
    await shell.page.evaluate(() => {
      const input = document.createElement("input");
      input.type = "file";
      input.id = "qmr-test-files";
      document.body.append(input);
    });
  });

  afterAll(async () => {
    const code = await shell?.stop();
    await service?.stop();
    await rm(home, { recursive: true, force: true });
    expect(code, shell?.output()).toBe(0);
  });

  const ledger = async (): Promise<Ledger> => JSON.parse(await readFile(ledgerFile, "utf8")) as Ledger;

  /** As the browser's own file picker does: the input's file is the file on disk. */
  async function giveToFileInput(file: string): Promise<void> {
    const session = await shell.page.context().newCDPSession(shell.page);
    try {
      const { root } = (await session.send("DOM.getDocument")) as { root: { nodeId: number } };
      const { nodeId } = (await session.send("DOM.querySelector", {
        nodeId: root.nodeId,
        selector: "#qmr-test-files",
      })) as { nodeId: number };
      await session.send("DOM.setFileInputFiles", { files: [file], nodeId });
      await shell.page.waitForFunction(
        (name) => (document.getElementById("qmr-test-files") as HTMLInputElement).files?.[0]?.name === name,
        path.basename(file),
      );
    } finally {
      await session.detach();
    }
  }

  /** Places the file of the page's file input with the shell; the stored kind and the slot entries left. */
  async function placeFromInput(file: string, id: string): Promise<{ stored: string; slotsLeft: number }> {
    await giveToFileInput(file);
    return shell.page.evaluate(async (photoId) => {
      const bridge = (window as unknown as { __qmrBridge: Bridge }).__qmrBridge;
      const input = document.getElementById("qmr-test-files") as HTMLInputElement;
      const stored = await bridge.placeOriginal(input.files![0]!, photoId);
      const table = (window as unknown as { __quilmoraFiles?: object }).__quilmoraFiles ?? {};
      return { stored, slotsLeft: Object.keys(table).length };
    }, id);
  }

  /** The original linked by the first test, used by the decoding and status tests after it. */
  let linked = { id: "", file: "" };

  it("registers a file given to the page's file input as linked, at its real path", async () => {
    const file = path.join(home, "Ảnh cưới", "IMG_0001.jpg");
    const id = await makeJpeg(file, 64, 48, 40);
    expect(await placeFromInput(file, id)).toEqual({ stored: "link", slotsLeft: 0 });
    expect((await ledger())[id]).toMatchObject({ path: file, mode: "link" });
    linked = { id, file };
  });

  it("puts a blob made in the page in two chunks and reads it back byte for byte", async () => {
    const result = await shell.page.evaluate(async () => {
      const bridge = (window as unknown as { __qmrBridge: Bridge }).__qmrBridge;
      // 40 MiB: more than one chunk of the write.
      const bytes = new Uint8Array(40 * 1024 * 1024);
      for (let at = 0; at < bytes.length; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
      const digest = async (data: BufferSource) =>
        Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", data)), (b) => b.toString(16).padStart(2, "0"))
          .join("")
          .slice(0, 24);
      const id = `p_${await digest(bytes)}`;
      const stored = await bridge.placeOriginal(new File([bytes], "Làm trong trang.jpg", { type: "image/jpeg" }), id);
      const back = await bridge.photos.file(id);
      return {
        id,
        stored,
        type: back?.type,
        same: back !== null && `p_${await digest(await back.arrayBuffer())}` === id && back.size === bytes.length,
      };
    });
    expect(result).toMatchObject({ stored: "copy", type: "image/jpeg", same: true });
    expect((await ledger())[result.id]).toMatchObject({ mode: "copy" });
  });

  it("decodes a JPEG in the shell at the asked size, and gives null for a PNG", async () => {
    const result = await shell.page.evaluate(async (jpegId) => {
      const bridge = (window as unknown as { __qmrBridge: Bridge }).__qmrBridge;
      const canvas = new OffscreenCanvas(8, 8);
      canvas.getContext("2d")!.fillRect(0, 0, 4, 4);
      const png = await canvas.convertToBlob({ type: "image/png" });
      const pngId = `p_${"0".repeat(23)}1`;
      const stored = await bridge.placeOriginal(new File([png], "drawn.png", { type: "image/png" }), pngId);
      const ask = { width: 32, height: 24, space: "srgb", untagged: "srgb" };
      const jpeg = await bridge.decoder.decode({ id: jpegId, ...ask });
      const fromPng = await bridge.decoder.decode({ id: pngId, ...ask });
      return {
        stored,
        jpeg: jpeg && [jpeg.width, jpeg.height, jpeg.data.byteLength],
        png: fromPng,
        fallbacks: bridge.fallbacks,
      };
    }, linked.id);
    expect(result).toEqual({
      stored: "copy",
      jpeg: [32, 24, 32 * 24 * 4],
      png: null,
      fallbacks: ["số lần quay về WebView: vỏ trả 415"],
    });
  });

  it("reports a linked original as ok, then missing once its file is deleted", async () => {
    const status = () =>
      shell.page.evaluate(
        (id) => (window as unknown as { __qmrBridge: Bridge }).__qmrBridge.photos.status([id]),
        linked.id,
      );
    expect(await status()).toMatchObject({ ok: [linked.id], missing: [] });
    await rm(linked.file);
    expect(await status()).toMatchObject({ ok: [], missing: [linked.id] });
  });

  it("finds a moved original in the folder picked in the system's dialog", async () => {
    const before = path.join(home, "Ảnh cũ", "IMG_0100.jpg");
    const id = await makeJpeg(before, 40, 30, 200);
    expect((await placeFromInput(before, id)).stored).toBe("link");
    const after = path.join(home, "Ổ mới", "2024", "IMG_0100.jpg");
    await mkdir(path.dirname(after), { recursive: true });
    await rename(before, after);
    await writeFile(path.join(home, "folder-answer.txt"), `${path.join(home, "Ổ mới")}\n`);

    const result = await shell.page.evaluate(async (photoId) => {
      const bridge = (window as unknown as { __qmrBridge: Bridge }).__qmrBridge;
      const progress: object[] = [];
      const relinked = await bridge.originals.relinkFromFolder([photoId], (value) => progress.push(value));
      return { relinked, progress };
    }, id);
    expect(result.relinked).toMatchObject({ found: [id], missing: [] });
    expect(result.relinked!.scanned).toBeGreaterThanOrEqual(1);
    expect(result.progress).toEqual([{ checked: 1, total: 1, found: 1 }]);
    expect((await ledger())[id]).toMatchObject({ path: after, mode: "link" });
  });

  it("shows the shell's originals counts in the settings' storage group once signed in", async () => {
    const page = shell.page;
    const email = "lan@studio.test";
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Gửi mã đăng nhập" }).click();
    const codeField = page.getByLabel("Mã đăng nhập");
    await codeField.waitFor();
    await codeField.fill(await service.latestCode(email));
    await page.getByRole("button", { name: "Đăng nhập", exact: true }).click();
    await page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ state: "detached" });

    const records = Object.values(await ledger());
    const links = records.filter((record) => record.mode === "link").length;
    const copies = records.length - links;
    await page.keyboard.press("Control+Comma");
    const dialog = page.getByRole("dialog", { name: "Cài đặt" });
    await dialog.getByRole("button", { name: "Lưu trữ và sao lưu" }).click();
    await expect
      .poll(() => dialog.getByText(/^Ảnh gốc:/).textContent(), { timeout: 10_000 })
      .toMatch(new RegExp(`^Ảnh gốc: ${links} ảnh giữ tại chỗ, ${copies} ảnh đã chép vào app \\(.+\\)\\.$`));
  });
});
