// The page's built photo and analysis workers in Debian's Chromium, on the shell's own page, driven by their
// message protocols.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./support/browser";
import { startShell, type RunningShell } from "./support/shell";

const HERE = fileURLToPath(new URL(".", import.meta.url));
const ASSETS = path.join(HERE, "../../apps/web/dist/assets");
const FACES = path.join(HERE, "fixtures/faces");
const EXIF_FIXTURES = path.join(HERE, "../../packages/renderer/fixtures/exif");

const builtWorker = (prefix: string) => {
  const name = readdirSync(ASSETS).find((file) => file.startsWith(`${prefix}-`) && file.endsWith(".js"));
  if (!name) throw new Error(`no ${prefix} in apps/web/dist/assets: build the page first`);
  return `/assets/${name}`;
};

/**
 * A 6000 x 4000 JPEG of four coloured quarters (red, green / blue, white) stored with EXIF orientation 6, so
 * the previews show whether the turn was applied.
 */
function orientedJpeg(folder: string): string {
  const quarter = (name: string, rgb: string) => {
    execFileSync("vips", ["black", path.join(folder, "black.v"), "3000", "2000", "--bands", "3"]);
    execFileSync("vips", [
      "linear",
      path.join(folder, "black.v"),
      path.join(folder, `${name}.v`),
      "1 1 1",
      rgb,
      "--uchar",
    ]);
  };
  quarter("r", "230 20 20");
  quarter("g", "20 230 20");
  quarter("b", "20 20 230");
  quarter("w", "240 240 240");
  const parts = ["r", "g", "b", "w"].map((name) => path.join(folder, `${name}.v`)).join(" ");
  execFileSync("vips", ["arrayjoin", parts, path.join(folder, "q.v"), "--across", "2"]);
  const file = path.join(folder, "orientation-6-6000x4000.jpg");
  execFileSync("vips", ["jpegsave", path.join(folder, "q.v"), file, "--Q", "90"]);
  execFileSync("exiftool", ["-q", "-overwrite_original", "-n", "-Orientation=6", file]);
  return file;
}

/** A PNG whose header claims 40,000 x 40,000 pixels, followed by a few bytes of nothing. */
function hugePng(): Buffer {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(40_000, 0);
  ihdr.writeUInt32BE(40_000, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const chunk = (type: string, data: Buffer) => {
    const head = Buffer.alloc(4);
    head.writeUInt32BE(data.length);
    return Buffer.concat([head, Buffer.from(type), data, Buffer.alloc(4)]);
  };
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr),
    chunk("IDAT", Buffer.from([0x78, 0x9c, 0x01, 0x00, 0x00])),
  ]);
}

interface WorkerAnswer {
  job?: number;
  ok?: boolean;
  error?: string;
  lost?: boolean;
  value?: Record<string, unknown>;
}

describe("photo and analysis workers in the shell's page", () => {
  let shell: RunningShell;
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;
  let folder: string;
  let jpeg: string;
  const foreign: string[] = [];

  beforeAll(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "qmr-photo-workers-"));
    jpeg = orientedJpeg(folder);
    writeFileSync(
      path.join(folder, "noise-after-marker.jpg"),
      Buffer.concat([
        Buffer.from([0xff, 0xd8, 0xff, 0xe0]),
        createHash("sha512").update("noise").digest(),
        Buffer.alloc(3000, 0x5a),
      ]),
    );
    writeFileSync(path.join(folder, "claims-40000x40000.png"), hugePng());
    // A frame header claiming 30,000 x 20,000 (600 MP), then the start of scan and nothing.
    writeFileSync(
      path.join(folder, "claims-30000x20000.jpg"),
      Buffer.from([0xff, 0xd8, 0xff, 0xc0, 0, 11, 8, 0x4e, 0x20, 0x75, 0x30, 1, 1, 0x11, 0, 0xff, 0xda, 0, 2, 0, 0]),
    );
    // Nothing answers on the discard port: the page's service calls fail at once and reach no other test's service.
    shell = await startShell({ env: { QUILMORA_API_BASE: "http://127.0.0.1:9" } });
    browser = await launchChromium();
    context = await browser.newContext();
    const origin = shell.origin;
    context.on("request", (request) => {
      if (
        !request.url().startsWith(origin) &&
        !request.url().startsWith("data:") &&
        !request.url().startsWith("blob:")
      ) {
        foreign.push(request.url());
      }
    });
    await context.route("**/*", (route) =>
      route.request().url().startsWith(origin) ? route.continue() : route.abort("blockedbyclient"),
    );
    page = await context.newPage();
    await page.route(`${origin}/__fixture/*`, (route) => {
      const name = decodeURIComponent(new URL(route.request().url()).pathname.slice("/__fixture/".length));
      const file = existsSync(path.join(EXIF_FIXTURES, name))
        ? path.join(EXIF_FIXTURES, name)
        : name.endsWith(".png") && !name.startsWith("claims")
          ? path.join(FACES, name)
          : path.join(folder, name);
      return route.fulfill({ body: readFileSync(file), contentType: "application/octet-stream" });
    });
    await page.goto(shell.address);
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    if (shell) expect(await shell.stop(), shell.output()).toBe(0);
    rmSync(folder, { recursive: true, force: true });
  });

  /** Posts jobs to one new module worker, one after another, and collects its answers. */
  const drive = (script: string, jobs: { name?: string; faces?: boolean; raw?: unknown }[]) =>
    page.evaluate(
      async ({ script, jobs }) => {
        const worker = new Worker(script, { type: "module" });
        const answers: unknown[] = [];
        let job = 0;
        for (const entry of jobs) {
          let data: unknown = entry.raw;
          if (entry.name) {
            const bytes = await (await fetch(`/__fixture/${entry.name}`)).blob();
            const type = /\.(png|webp)$/.exec(entry.name)?.[1];
            const file = new File([bytes], entry.name, { type: type ? `image/${type}` : "image/jpeg" });
            data = entry.faces === undefined ? { job: ++job, file } : { job: ++job, blob: file, faces: entry.faces };
          }
          const answer = await new Promise<unknown>((resolve) => {
            worker.onmessage = (event) => resolve(event.data);
            worker.onerror = (event) => resolve({ crashed: event.message });
            worker.postMessage(data);
          });
          answers.push(answer);
        }
        // Previews are measured and sampled in the page: size and the colour at each corner.
        const previews = await Promise.all(
          answers.map(async (answer) => {
            const thumbs = (answer as { value?: { thumbs?: Record<string, Blob> } }).value?.thumbs;
            if (!thumbs) return null;
            return Promise.all(
              ["1600", "512"].map(async (level) => {
                const bitmap = await createImageBitmap(thumbs[level]!);
                const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
                const ctx = canvas.getContext("2d")!;
                ctx.drawImage(bitmap, 0, 0);
                const at = (x: number, y: number) =>
                  [...ctx.getImageData(x, y, 1, 1).data.slice(0, 3)].map((v) => (v > 128 ? 1 : 0)).join("");
                const { width: w, height: h } = bitmap;
                return {
                  width: w,
                  height: h,
                  corners: [at(10, 10), at(w - 10, 10), at(10, h - 10), at(w - 10, h - 10)],
                };
              }),
            );
          }),
        );
        worker.terminate();
        return { answers: answers.map((a) => JSON.parse(JSON.stringify(a)) as unknown), previews };
      },
      { script, jobs },
    );

  it("imports a turned 6000 x 4000 JPEG and refuses broken and oversized files without dying", async () => {
    const { answers, previews } = await drive(builtWorker("photo-worker"), [
      { name: "orientation-6-6000x4000.jpg" },
      { name: "noise-after-marker.jpg" },
      { name: "claims-40000x40000.png" },
      { name: "claims-30000x20000.jpg" },
      { raw: { job: "not a number" } },
      { name: "orientation-6-6000x4000.jpg" },
    ]);
    const [good, noise, huge, hugeJpeg, garbled, again] = answers as WorkerAnswer[];
    const digest = execFileSync("sha256sum", [jpeg], { encoding: "utf8" }).slice(0, 24);
    expect(good).toMatchObject({ job: 1, ok: true, value: { id: `p_${digest}`, width: 4000, height: 6000 } });
    expect(previews[0]!.map(({ width, height }) => [width, height])).toEqual([
      [1067, 1600],
      [341, 512],
    ]);
    // Turned a quarter clockwise: red goes to the top right, blue to the top left, white to the bottom left.
    expect(previews[0]![0]!.corners).toEqual(["001", "100", "111", "010"]);
    expect((good!.value as { analysis?: { hash: string } }).analysis?.hash).toMatch(/^[0-9a-f]{16}$/);
    expect(noise).toMatchObject({ job: 2, ok: false });
    expect(huge).toMatchObject({ job: 3, ok: false });
    expect(huge!.error).toMatch(/^QMR-203: .*40000 x 40000/);
    expect(hugeJpeg!.error).toMatch(/^QMR-203: .*30000 x 20000/);
    expect(garbled).toEqual({ lost: true });
    expect(again).toMatchObject({ job: 5, ok: true, value: { id: `p_${digest}` } });
  }, 120_000);

  it("imports PNG and WebP photos upright by their EXIF chunk, as stored when it follows the image data", async () => {
    const names = [
      "orientation-6-60x40.png",
      "orientation-6-60x40.webp",
      "orientation-3-exif-header-60x40.webp",
      "orientation-6-exif-after-image-data-60x40.png",
    ];
    const { answers, previews } = await drive(
      builtWorker("photo-worker"),
      names.map((name) => ({ name })),
    );
    const sizes = (answers as WorkerAnswer[]).map(({ value }) => [value?.width, value?.height]);
    expect(sizes).toEqual([
      [40, 60],
      [40, 60],
      [60, 40],
      [60, 40],
    ]);
    // Both previews of each: never enlarged, so the same size as the photo, with the quarters where the turn puts them.
    const quarter = ["001", "100", "111", "010"];
    const corners = previews.map((levels) => levels!.map((level) => level.corners));
    expect(corners).toEqual(
      [quarter, quarter, ["111", "001", "010", "100"], ["100", "010", "001", "111"]].map((c) => [c, c]),
    );
  }, 120_000);

  it("finds the astronaut's face and none in the coffee cup, loading everything from its own origin", async () => {
    const { answers } = await drive(builtWorker("analysis-worker"), [
      { name: "astronaut.png", faces: true },
      { name: "coffee.png", faces: true },
      { name: "astronaut.png", faces: true },
    ]);
    const [astronaut, coffee] = answers as {
      ok: boolean;
      value: { analysis: { faces: { x: number; y: number; w: number; h: number; s: number }[] }; faceError?: string };
    }[];
    expect(astronaut!.value.faceError).toBeUndefined();
    const faces = astronaut!.value.analysis.faces;
    expect(faces).toHaveLength(1);
    expect(faces[0]!.s).toBeGreaterThanOrEqual(0.55);
    // Her face: left of centre in the upper third of the picture.
    const [cx, cy] = [faces[0]!.x + faces[0]!.w / 2, faces[0]!.y + faces[0]!.h / 2];
    expect(cx).toBeGreaterThan(0.3);
    expect(cx).toBeLessThan(0.55);
    expect(cy).toBeGreaterThan(0.1);
    expect(cy).toBeLessThan(0.4);
    expect(coffee!.value).toMatchObject({ analysis: { faces: [] } });
    expect(coffee!.value.faceError).toBeUndefined();
    expect(foreign).toEqual([]);
  }, 180_000);
});
