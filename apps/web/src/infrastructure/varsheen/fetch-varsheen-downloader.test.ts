import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { FetchVarsheenDownloader, VARSHEEN_DOWNLOAD_MAX } from "./fetch-varsheen-downloader";

const JPEG = Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 0x4a, 0x46, 0x49, 0x46, 0, 1, 1]);
const PNG = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d]);
const WEBP = new TextEncoder().encode("RIFF\u0000\u0000\u0000\u0000WEBPVP8 ");
const HTML = new TextEncoder().encode("<!doctype html><title>Sign in</title>");
const URL_OK = "https://img.example.com/1";

const downloaderAnswering = (answer: (init: RequestInit) => Promise<Response>) => {
  const seen: RequestInit[] = [];
  const fetch = ((_url: string, init: RequestInit) => {
    seen.push(init);
    return answer(init);
  }) as unknown as typeof globalThis.fetch;
  return { downloader: new FetchVarsheenDownloader({ fetch, now: () => 42 }), seen };
};

const body = (bytes: Uint8Array, headers: Record<string, string> = {}, status = 200) =>
  Promise.resolve(
    new Response(bytes as BodyInit, { status, headers: { "Content-Type": "application/octet-stream", ...headers } }),
  );

const notStopped = { signal: new AbortController().signal, takenAt: null };

async function failure(work: Promise<unknown>): Promise<AppError> {
  const error = await work.then(
    () => null,
    (e: unknown) => e,
  );
  if (!(error instanceof AppError)) throw new Error(`expected an AppError, got ${String(error)}`);
  return error;
}

describe("photo downloads from the partner's image hosts", () => {
  it.each([
    ["IMG_0012", JPEG, "IMG_0012.jpg", "image/jpeg"],
    ["IMG_0012.JPEG", JPEG, "IMG_0012.JPEG", "image/jpeg"],
    ["scan", PNG, "scan.png", "image/png"],
    ["a.tiff.x", WEBP, "a.tiff.x.webp", "image/webp"],
  ])("names %s with its bytes' type", async (fileName, bytes, name, type) => {
    const { downloader, seen } = downloaderAnswering(() => body(bytes));
    const file = await downloader.download(URL_OK, fileName, { ...notStopped, takenAt: 1234 });
    expect([file.name, file.type, file.size, file.lastModified]).toEqual([name, type, bytes.length, 1234]);
    expect(seen[0]).toMatchObject({
      mode: "cors",
      credentials: "omit",
      referrerPolicy: "no-referrer",
      cache: "no-store",
    });
  });

  it.each([
    ["with an announced size, once whole", { "Content-Length": String(JPEG.length) }, [[13, 13]]],
    [
      "without one, as they arrive",
      {},
      [
        [2, null],
        [13, null],
      ],
    ],
  ])("reports bytes %s, keeps them all, and dates a photo without time now", async (_case, headers, expected) => {
    const progress: [number, number | null][] = [];
    const stream = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(JPEG.subarray(0, 2));
        controller.enqueue(JPEG.subarray(2));
        controller.close();
      },
    });
    const { downloader } = downloaderAnswering(() => Promise.resolve(new Response(stream, { headers })));
    const file = await downloader.download(URL_OK, "a.jpg", {
      ...notStopped,
      onBytes: (loaded, total) => progress.push([loaded, total]),
    });
    expect(progress).toEqual(expected);
    expect([file.type, file.lastModified]).toEqual(["image/jpeg", 42]);
    expect(new Uint8Array(await file.arrayBuffer())).toEqual(JPEG);
  });

  it.each([
    [
      "an HTML page with status 200",
      () => body(HTML, { "Content-Type": "text/html" }),
      "QMR-201",
      "a.jpg: không phải ảnh JPG, PNG hay WebP",
    ],
    ["a 404", () => body(HTML, {}, 404), "QMR-211", "a.jpg: HTTP 404"],
    [
      "a refused connection",
      () => Promise.reject(new TypeError("Failed to fetch")),
      "QMR-211",
      "a.jpg: không kết nối được",
    ],
    [
      "an announced size over the limit",
      () => body(JPEG, { "Content-Length": String(VARSHEEN_DOWNLOAD_MAX + 1) }),
      "QMR-211",
      "a.jpg: quá 512 MB",
    ],
    [
      "an encoded body outgrowing its announced size past the limit",
      () =>
        Promise.resolve(
          Object.assign(new Response(JPEG, { headers: { "Content-Length": String(JPEG.length) } }), {
            blob: () => Promise.resolve({ size: VARSHEEN_DOWNLOAD_MAX + 1 }),
          }),
        ),
      "QMR-211",
      "a.jpg: quá 512 MB",
    ],
  ])("fails on %s", async (_case, answer, code, detail) => {
    const error = await failure(downloaderAnswering(answer).downloader.download(URL_OK, "a.jpg", notStopped));
    expect([error.code, error.detail]).toEqual([code, detail]);
  });

  it("stops reading at 512 MiB when no size was announced", async () => {
    let sent = 0;
    const chunk = new Uint8Array(64 * 1024 * 1024);
    chunk.set(JPEG);
    const stream = new ReadableStream<Uint8Array>({
      pull(controller) {
        sent += 1;
        controller.enqueue(chunk);
      },
    });
    const { downloader } = downloaderAnswering(() => Promise.resolve(new Response(stream)));
    const error = await failure(downloader.download(URL_OK, "big.jpg", notStopped));
    expect(error.detail).toBe("big.jpg: quá 512 MB");
    expect(sent).toBeLessThanOrEqual(11);
  });

  it("refuses an address outside the partner's hosts before fetching, and takes the desktop agent's", async () => {
    const { downloader, seen } = downloaderAnswering(() => body(JPEG));
    expect((await failure(downloader.download("http://evil.example/a.jpg", "a.jpg", notStopped))).code).toBe("QMR-211");
    expect(seen).toHaveLength(0);
    for (const agent of ["http://127.0.0.1:51234/f/1", "http://localhost:8080/f/1"]) {
      await expect(downloader.download(agent, "a.jpg", notStopped)).resolves.toBeInstanceOf(File);
    }
  });

  it("passes a stop through as the abort error, not as QMR-211", async () => {
    const stop = new AbortController();
    const { downloader } = downloaderAnswering(
      (init) =>
        new Promise((_resolve, reject) => {
          init.signal?.addEventListener("abort", () => reject(new DOMException("stopped", "AbortError")));
          stop.abort();
        }),
    );
    const error = await downloader
      .download(URL_OK, "a.jpg", { signal: stop.signal, takenAt: null })
      .catch((e: unknown) => e);
    expect(error).toBeInstanceOf(DOMException);
    expect((error as DOMException).name).toBe("AbortError");
  });

  it.each([
    ["streamed", {}],
    ["whole", { "Content-Length": "26" }],
  ])("passes a stop during a %s body through as well", async (_case, headers) => {
    const stop = new AbortController();
    const stream = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(JPEG);
      },
      pull() {
        stop.abort();
        return Promise.reject(new DOMException("stopped", "AbortError"));
      },
    });
    const { downloader } = downloaderAnswering(() => Promise.resolve(new Response(stream, { headers })));
    const error = await downloader
      .download(URL_OK, "a.jpg", { signal: stop.signal, takenAt: null })
      .catch((e: unknown) => e);
    expect((error as Error).name).toBe("AbortError");
  });
});
