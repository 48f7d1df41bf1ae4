import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { readFile, stat, utimes, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startWindowShell, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);

/** A small JPEG made with cjpeg from a generated picture; `shade` makes each one's bytes differ. */
async function makeJpeg(file: string, shade: number): Promise<string> {
  const width = 16;
  const height = 12;
  const pixels = Buffer.alloc(width * height * 3);
  for (let i = 0; i < pixels.length; i += 3) pixels.set([shade, (i / 3) % 256, 255 - shade], i);
  const ppm = `${file}.ppm`;
  await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  await run("cjpeg", ["-quality", "90", "-outfile", file, ppm]);
  // Whole seconds: the page's and the disk's times of the file then agree to the millisecond.
  await utimes(file, 1_700_000_000, 1_700_000_000);
  const bytes = await readFile(file);
  return `p_${createHash("sha256").update(bytes).digest("hex").slice(0, 24)}`;
}

type Stored = { id: string; stored: string };

describe.skipIf(!process.env.DISPLAY)("registering originals from the shell's page", () => {
  let shell: WindowShell;
  let data = "";

  beforeAll(async () => {
    shell = await startWindowShell();
    data = path.join(shell.home, "local/com.quilmora.desktop");
    // The page has settled on its first screen; the test's file input joins it.
    await shell.page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ timeout: 20_000 });
    await shell.page.evaluate(() => {
      const input = document.createElement("input");
      input.type = "file";
      input.id = "qmr-test-files";
      document.body.append(input);
    });
  });

  afterAll(async () => {
    expect(await shell?.stop(), shell?.output()).toBe(0);
  });

  /** Gives the file to the page's file input, puts it at `slot` of the page's file table and registers it. */
  async function register(file: string | null, id: string, slot: number, offset = 0): Promise<Stored[]> {
    if (file) await giveToFileInput(file);
    return shell.page.evaluate(
      async ({ id, slot, offset, fromInput }) => {
        const scope = window as unknown as { __quilmoraFiles?: Record<number, File> };
        const input = document.getElementById("qmr-test-files") as HTMLInputElement;
        const picked = fromInput ? input.files![0]! : new File([new Uint8Array([0xff, 0xd8, 0xff, 0xd9])], "made.jpg");
        scope.__quilmoraFiles = { ...scope.__quilmoraFiles, [slot]: picked };
        const item = { id, slot, size: picked.size, lastModified: picked.lastModified + offset, name: picked.name };
        const reply = await fetch("/__desktop/photos/register", {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify({ items: [item] }),
        });
        return ((await reply.json()) as { results: Stored[] }).results;
      },
      { id, slot, offset, fromInput: file !== null },
    );
  }

  /** As the browser's own file picker does: the input's file is the file on disk (Playwright would send a copy). */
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

  async function ledger(): Promise<Record<string, { path: string; mode: string; size: number; mtime: number }>> {
    return JSON.parse(await readFile(path.join(data, "photos.json"), "utf8"));
  }

  it("links a file the user picked at its real path", async () => {
    const file = path.join(shell.home, "Ảnh cưới", "IMG_0001.jpg");
    await run("mkdir", ["-p", path.dirname(file)]);
    const id = await makeJpeg(file, 40);
    expect(await register(file, id, 1)).toEqual([{ id, stored: "link" }]);
    expect((await ledger())[id]).toMatchObject({ path: file, mode: "link", mtime: 1_700_000_000_000 });
  });

  it("answers none for a file the page made and for a time 2,001 ms off", async () => {
    expect(await register(null, "p_" + "ab".repeat(12), 2)).toEqual([{ id: "p_" + "ab".repeat(12), stored: "none" }]);
    const file = path.join(shell.home, "IMG_0002.jpg");
    const id = await makeJpeg(file, 80);
    expect(await register(file, id, 3, 2001)).toEqual([{ id, stored: "none" }]);
    expect(await register(file, id, 3, 2000)).toEqual([{ id, stored: "link" }]);
  });

  it("copies into the library folder with the source's time in copy mode", async () => {
    const saved = await shell.page.evaluate(async () => {
      const reply = await fetch("/__desktop/settings", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ "storage.originals": "copy" }),
      });
      return reply.status;
    });
    expect(saved).toBe(200);
    const file = path.join(shell.home, "IMG_0003.jpg");
    const id = await makeJpeg(file, 120);
    expect(await register(file, id, 4)).toEqual([{ id, stored: "copy" }]);
    const copy = path.join(data, "anh-goc", id.slice(2, 4), `${id}.jpg`);
    expect((await ledger())[id]).toMatchObject({ path: copy, mode: "copy" });
    expect(await readFile(copy)).toEqual(await readFile(file));
    expect((await stat(copy)).mtimeMs).toBe(1_700_000_000_000);
  });
});
