// The stage in headless Chromium on the shell's origin: frame intervals while a text is dragged over a spread of
// twelve photos, beside a plain page dragging one of twelve placed <img> of the same previews by a CSS transform;
// then the same drag with 300 photos in the tray beside it, which must not cost the drag its frames.
import { mkdtemp, rm } from "node:fs/promises";
import { existsSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Page } from "playwright-core";
import { TSX_NAME_HELPER } from "../../tests/e2e/support/browser";
import { openDesktopSession } from "../../tests/e2e/support/desktop-session";
import { writeJpeg } from "../../tests/e2e/support/generated-jpeg";
import { signIn } from "../../tests/e2e/support/sign-in";
import { typeStageText } from "../../tests/e2e/support/stage-text";
import { layOutFirstSpread } from "../../tests/e2e/support/stored-album";

const PHOTOS = 12;
const TRAY_PHOTOS = 300;
/** The drag with a full tray may take at most this much longer at p95 than with twelve photos. */
const TRAY_GOAL_RATIO = 1.2;
const MOVES = 600;
const WARM_MOVES = 60;
const FRAME_GOAL_MS = 16;
/** One and a half frames at 60 Hz: an interval this long is a dropped frame. */
const LONG_FRAME_MS = 25;
const VIEWPORT = { width: 1280, height: 860 };

interface Box {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}
interface Point {
  readonly x: number;
  readonly y: number;
}

const percentile = (sorted: readonly number[], p: number) =>
  sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;

/** A camera-sized JPEG with some texture, a different one per index, so its preview costs what a photo's does. */
function makeJpeg(file: string, index: number): Promise<void> {
  return writeJpeg(
    file,
    1600,
    1067,
    (_, x, y) => [
      (x / 7 + index * 37 + ((x * y) >> 9)) & 255,
      (y / 5 + index * 11) & 255,
      ((x ^ y) + index * 53) & 255,
    ],
    88,
  );
}

/** The stored album's photo count, and the 512-pixel previews of its photos as base64 once all are there. */
function storedPreviews(page: Page, albumId: string): Promise<string[] | null> {
  return page.evaluate(async (id) => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open("quilmora");
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const get = <T>(store: string, key: string) =>
      new Promise<T | undefined>((resolve, reject) => {
        const request = db.transaction(store).objectStore(store).get(key);
        request.onsuccess = () => resolve(request.result as T | undefined);
        request.onerror = () => reject(request.error);
      });
    try {
      const album = await get<{ photos: { id: string }[] }>("albums", id);
      if (!album || album.photos.length === 0) return null;
      const out: string[] = [];
      for (const photo of album.photos) {
        const blob = await get<Blob>("photoBlobs", `${photo.id}|512`);
        if (!blob) return null;
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        out.push(btoa(text));
      }
      return out;
    } finally {
      db.close();
    }
  }, albumId);
}

/**
 * Grows the stored album to `total` photos by copying the imported ones under new ids, records and previews alike,
 * so the tray holds that many tiles without importing them one by one.
 */
function copyStoredPhotos(page: Page, albumId: string, total: number): Promise<void> {
  return page.evaluate(
    ({ id, total }) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction(["albums", "photoMeta", "photoBlobs", "photoSources"], "readwrite");
          tx.oncomplete = () => {
            db.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
          const albums = tx.objectStore("albums");
          const blobs = tx.objectStore("photoBlobs");
          albums.get(id).onsuccess = (event) => {
            const album = (event.target as IDBRequest).result;
            const originals: { id: string }[] = album.photos;
            const copies = Array.from({ length: total - originals.length }, (_, n) => {
              const from = originals[n % originals.length]!;
              return { from: from.id, photo: { ...from, id: `${from.id}-${n + 1}` } };
            });
            album.photos = [...originals, ...copies.map((copy) => copy.photo)];
            albums.put(album);
            for (const { from, photo } of copies) {
              tx.objectStore("photoMeta").get(from).onsuccess = (e) => {
                const meta = (e.target as IDBRequest).result;
                if (meta) tx.objectStore("photoMeta").put({ ...meta, id: photo.id });
              };
              tx.objectStore("photoSources").get(from).onsuccess = (e) => {
                const source = (e.target as IDBRequest).result;
                if (source) tx.objectStore("photoSources").put({ ...source, photoId: photo.id });
              };
              blobs.openCursor(IDBKeyRange.bound(`${from}|`, `${from}|\uffff`)).onsuccess = (e) => {
                const cursor = (e.target as IDBRequest<IDBCursorWithValue | null>).result;
                if (!cursor) return;
                blobs.put(cursor.value, `${photo.id}${String(cursor.key).slice(from.length)}`);
                cursor.continue();
              };
            }
          };
        };
      }),
    { id: albumId, total },
  );
}

/** The pointer's way over the spread: two sweeps across and three up and down, from the spread's middle. */
function route(spread: Box, i: number, moves: number): Point {
  const t = i / moves;
  return {
    x: spread.x + spread.width * (0.5 + 0.38 * Math.sin(2 * Math.PI * 2 * t)),
    y: spread.y + spread.height * (0.5 + 0.38 * Math.sin(2 * Math.PI * 3 * t)),
  };
}

/**
 * Presses at `from`, moves along the route and releases; returns the intervals in ms between the page's animation
 * frames from the first move to the release, sorted. Each move waits for the browser's acknowledgement, which
 * Chromium gives in step with its frames, so the moves come about one per frame as a hand's would.
 */
async function frameIntervals(page: Page, from: Point, spread: Box, moves: number): Promise<number[]> {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.evaluate(() => {
    const frames: number[] = [];
    const state = { frames, on: true };
    Object.assign(window, { __frames: state });
    const tick = (time: number) => {
      if (!state.on) return;
      frames.push(time);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  for (let i = 0; i < moves; i++) {
    const { x, y } = route(spread, i, moves);
    await page.mouse.move(x, y);
  }
  await page.mouse.up();
  const frames = await page.evaluate(() => {
    const state = (window as unknown as { __frames: { frames: number[]; on: boolean } }).__frames;
    state.on = false;
    return state.frames;
  });
  return frames
    .slice(1)
    .map((time, i) => time - frames[i]!)
    .sort((a, b) => a - b);
}

/** The plain page: the previews as twelve absolutely placed <img> over the same boxes, one dragged by a transform. */
function plainPage(previews: readonly string[], boxes: readonly Box[]): string {
  const images = boxes
    .map(
      (box, i) =>
        `<img src="data:image/jpeg;base64,${previews[i % previews.length]}" alt="" draggable="false" style="` +
        `left:${box.x}px;top:${box.y}px;width:${box.width}px;height:${box.height}px">`,
    )
    .join("\n");
  return (
    `<!doctype html><meta charset="utf-8"><style>body{margin:0;background:#eee}` +
    `img{position:absolute;object-fit:cover;touch-action:none;user-select:none}</style>\n${images}\n<script>` +
    `let drag=null;` +
    `document.addEventListener("pointerdown",e=>{if(e.target.tagName!=="IMG")return;` +
    `e.target.setPointerCapture(e.pointerId);drag={img:e.target,x:e.clientX,y:e.clientY};});` +
    `document.addEventListener("pointermove",e=>{if(!drag)return;` +
    `drag.img.style.transform="translate("+(e.clientX-drag.x)+"px,"+(e.clientY-drag.y)+"px)";});` +
    `document.addEventListener("pointerup",()=>{drag=null;});</script>`
  );
}

const centre = (box: Box): Point => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });

export async function stageFrames(buildDir: string): Promise<void> {
  const program = process.env.QUILMORA_BINARY ?? path.resolve(buildDir, "quilmora");
  if (!existsSync(program)) throw new Error(`no shell at ${program}: build it with \`make bench\` first`);
  const fixtures = await mkdtemp(path.join(tmpdir(), "qmr-bench-stage-"));
  const files = await Promise.all(
    Array.from({ length: PHOTOS }, async (_, i) => {
      const file = path.join(fixtures, `IMG_${String(i + 1).padStart(4, "0")}.jpg`);
      await makeJpeg(file, i);
      return file;
    }),
  );
  const session = await openDesktopSession({ viewport: VIEWPORT, editorGuideSeen: true, program, tsxNames: true });
  const { shell, browser, page } = session;
  try {
    await signIn(page, session.service, `${shell.origin}/album/moi`, "stage@studio.test");
    await page.getByLabel("Tên album").fill("Kéo chữ");
    await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
    await page.waitForURL(/\/album\/[0-9a-f]{16}\/anh$/);
    const albumId = new URL(page.url()).pathname.split("/")[2]!;
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
    ]);
    await chooser.setFiles(files);
    await page.getByRole("heading", { name: `${PHOTOS} ảnh trong album` }).waitFor({ timeout: 120_000 });
    let previews: string[] | null = null;
    for (let tries = 0; tries < 240 && previews?.length !== PHOTOS; tries++) {
      if (tries > 0) await page.waitForTimeout(250);
      previews = await storedPreviews(page, albumId);
    }
    if (previews?.length !== PHOTOS) throw new Error("the imported photos never reached the store");
    // Past the album's save delay, so the layout below is not written over.
    await page.waitForTimeout(1200);
    await layOutFirstSpread(page, albumId);
    await page.goto(`${shell.origin}/album/${albumId}`);
    await page
      .locator("[data-element]")
      .nth(PHOTOS - 1)
      .waitFor();

    const spread = (await page.locator(".stage-trim").boundingBox())!;
    const photoBoxes = await Promise.all(
      Array.from({ length: PHOTOS }, async (_, i) => (await page.locator(`[data-element="p${i}"]`).boundingBox())!),
    );
    await typeStageText(page, { x: spread.x + spread.width * 0.2, y: spread.y + spread.height * 0.9 }, "Mãi bên nhau");
    const text = page.locator(`[data-element]:not(${photoBoxes.map((_, i) => `[data-element="p${i}"]`).join(",")})`);
    await text.waitFor();
    const textAt = async () => centre((await text.boundingBox())!);

    // One short drag first on each page: the figures are for a warm page.
    await frameIntervals(page, await textAt(), spread, WARM_MOVES);
    const before = await textAt();
    const ours = await frameIntervals(page, before, spread, MOVES);
    const after = await textAt();
    // The route ends back near the spread's middle, far from where the text was typed.
    if (Math.hypot(after.x - before.x, after.y - before.y) < 50) throw new Error("the text did not follow the drag");

    // The same drag with the tray full: past the save delay, away from the editor, the album grows to 300 photos.
    await page.waitForTimeout(1500);
    await page.goto(shell.origin);
    await copyStoredPhotos(page, albumId, TRAY_PHOTOS);
    await page.goto(`${shell.origin}/album/${albumId}`);
    await page
      .locator(".tray-list [data-photo-id]")
      .nth(TRAY_PHOTOS - 1)
      .waitFor({ timeout: 120_000 });
    await text.waitFor();
    await frameIntervals(page, await textAt(), spread, WARM_MOVES);
    const full = await frameIntervals(page, await textAt(), spread, MOVES);

    const plainContext = await browser.newContext({ viewport: VIEWPORT });
    const plain = await plainContext.newPage();
    await plain.setContent(plainPage(previews, photoBoxes));
    await plain.evaluate(TSX_NAME_HELPER);
    await plain.waitForFunction(() => [...document.images].every((image) => image.complete && image.naturalWidth > 0));
    await frameIntervals(plain, centre(photoBoxes[0]!), spread, WARM_MOVES);
    const peer = await frameIntervals(plain, centre(photoBoxes[1]!), spread, MOVES);
    await plainContext.close();

    const long = (intervals: number[]) => intervals.filter((interval) => interval > LONG_FRAME_MS).length;
    const [oursP50, oursP95, peerP50, peerP95] = [
      percentile(ours, 50),
      percentile(ours, 95),
      percentile(peer, 50),
      percentile(peer, 95),
    ];
    console.log(
      `stage frame intervals, a text dragged by ${MOVES} pointer moves over a spread of ${PHOTOS} photos` +
        ` (${ours.length} frames, ${long(ours)} over ${LONG_FRAME_MS} ms)   ours p50 ${oursP50.toFixed(1)} ms` +
        `  p95 ${oursP95.toFixed(1)} ms   plain <img> dragged by a transform (${peer.length} frames, ${long(peer)}` +
        ` over ${LONG_FRAME_MS} ms) p50 ${peerP50.toFixed(1)} ms  p95 ${peerP95.toFixed(1)} ms   ratio p50 ${(oursP50 / peerP50).toFixed(2)}  p95 ${(oursP95 / peerP95).toFixed(2)}` +
        `   goal p95 < ${FRAME_GOAL_MS} ms   ${oursP95 < FRAME_GOAL_MS ? "met" : "NOT met"}`,
    );
    const [fullP50, fullP95] = [percentile(full, 50), percentile(full, 95)];
    console.log(
      `stage frame intervals, the same drag with ${TRAY_PHOTOS} photos in the tray (${full.length} frames,` +
        ` ${long(full)} over ${LONG_FRAME_MS} ms)   ours p50 ${fullP50.toFixed(1)} ms  p95 ${fullP95.toFixed(1)} ms` +
        `   plain <img> p95 ${peerP95.toFixed(1)} ms   ratio p95 ${(fullP95 / peerP95).toFixed(2)}` +
        `   against ${PHOTOS} photos p95 ${(fullP95 / oursP95).toFixed(2)}   goal <= ${TRAY_GOAL_RATIO}` +
        `   ${fullP95 <= oursP95 * TRAY_GOAL_RATIO ? "met" : "NOT met"}`,
    );
  } finally {
    await session.close();
    await rm(fixtures, { recursive: true, force: true });
  }
}
