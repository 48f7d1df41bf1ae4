import { describe, expect, it, vi } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import type { WorkerLike } from "../workers/watched-worker-pool";
import { BITMAP_IDLE_MS, ShellDecoder, workerBitmaps, type BitmapTask } from "./shell-decoder";
import { memoryStorage, OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

const request = {
  id: "p_" + "a".repeat(24),
  width: 4000,
  height: 3000,
  space: "display-p3",
  untagged: "adobe-rgb",
} as const;
const pixels = (width: number, height: number, bytes = width * height * 4): StubRoute => ({
  body: new Uint8Array(bytes),
  headers: { "X-Width": String(width), "X-Height": String(height) },
});

function decoder(route: StubRoute, stored: Record<string, string> = {}) {
  const shell = stubShell({ "photos/decoded": route });
  const counted: string[] = [];
  const storage = memoryStorage(stored);
  const decode = new ShellDecoder({
    send: () => shell.fetch,
    kv: new LocalKeyValue(() => storage),
    count: (name) => void counted.push(name),
  });
  return { shell, decode, counted, storage };
}

/** Replies of 48 MB: a generous limit for a loaded machine. */
const LARGE_REPLY_MS = 60_000;

describe("ShellDecoder", () => {
  it(
    "asks the route in the shell's query order and hands over exactly w x h x 4 bytes",
    { timeout: LARGE_REPLY_MS },
    async () => {
      const { shell, decode, counted } = decoder(pixels(4000, 3000));
      const result = await decode.decode(request);
      expect([result?.width, result?.height, result?.data.byteLength]).toEqual([4000, 3000, 48_000_000]);
      expect(shell.seen[0]).toMatchObject({
        method: "GET",
        credentials: "same-origin",
        query: [
          ["id", request.id],
          ["w", "4000"],
          ["h", "3000"],
          ["space", "display-p3"],
          ["untagged", "adobe-rgb"],
        ],
      });
      expect(counted).toEqual([]);
    },
  );

  it.each<[string, StubRoute, string]>([
    ["a body 4 bytes short", pixels(4000, 3000, 47_999_996), "sai số byte"],
    ["a body 4 bytes long", pixels(4000, 3000, 48_000_004), "sai số byte"],
    ["no X-Height", { body: new Uint8Array(4), headers: { "X-Width": "1" } }, "thiếu cỡ ảnh"],
    ["a fractional width", { body: new Uint8Array(8), headers: { "X-Width": "1.5", "X-Height": "1" } }, "thiếu cỡ ảnh"],
    ["a file the shell does not decode", { status: 415, json: { error: "unsupported" } }, "vỏ trả 415"],
    ["an unknown photo", { status: 404, json: { error: "missing" } }, "vỏ trả 404"],
    ["no shell", OFFLINE, "lỗi mạng"],
  ])(
    "gives null for %s and counts the fall-back",
    async (_case, route, reason) => {
      const { decode, counted } = decoder(route);
      expect(await decode.decode(request)).toBeNull();
      expect(counted).toEqual([`số lần quay về WebView: ${reason}`]);
    },
    LARGE_REPLY_MS,
  );

  it("puts a body arriving in pieces together in order", async () => {
    const pieces = [new Uint8Array([1, 2, 3]), new Uint8Array([4, 5]), new Uint8Array([6, 7, 8])];
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        for (const piece of pieces) controller.enqueue(piece);
        controller.close();
      },
    });
    const { decode } = decoder({ body, headers: { "X-Width": "2", "X-Height": "1" } });
    expect((await decode.decode(request))?.data).toEqual(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]));
  });

  it("asks nothing while switched off, and stays on when storage cannot be read", async () => {
    const off = decoder(pixels(1, 1), { "qmr.nativeDecode": "0" });
    expect(await off.decode.decode(request)).toBeNull();
    expect([off.shell.seen, off.counted]).toEqual([[], []]);

    const blocked = decoder(pixels(1, 1), { "qmr.nativeDecode": "0" });
    blocked.storage.refuse = true;
    expect((await blocked.decode.decode(request))?.data).toEqual(new Uint8Array(4));
  });

  it("makes bitmaps through its worker route, counting each reason it gives for falling back", async () => {
    const counted: string[] = [];
    const asked: BitmapTask[] = [];
    const bitmap = { width: 4000, height: 3000 } as unknown as ImageBitmap;
    const outcomes: (ImageBitmap | string | Error)[] = [bitmap, "vỏ trả 415", new Error("worker gone")];
    const decode = new ShellDecoder({
      send: () => () => Promise.reject(new Error("the pixels go through the bitmap route")),
      kv: new LocalKeyValue(() => memoryStorage({})),
      count: (name) => void counted.push(name),
      bitmaps: async (task) => {
        asked.push(task);
        const outcome = outcomes.shift()!;
        if (outcome instanceof Error) throw outcome;
        return outcome;
      },
    });
    expect(await decode.decodeBitmap(request)).toBe(bitmap);
    expect(await decode.decodeBitmap({ ...request, crop: { x: 0, y: 12, width: 300, height: 2988 } })).toBeNull();
    expect(await decode.decodeBitmap(request)).toBeNull();
    expect(asked[0]).toEqual({
      path: `/__desktop/photos/decoded?id=${request.id}&w=4000&h=3000&space=display-p3&untagged=adobe-rgb`,
      space: "display-p3",
    });
    expect(asked[1]?.path).toBe(
      `/__desktop/photos/decoded?id=${request.id}&w=4000&h=3000&space=display-p3&untagged=adobe-rgb&cx=0&cy=12&cw=300&ch=2988`,
    );
    expect(counted).toEqual(["số lần quay về WebView: vỏ trả 415", "số lần quay về WebView: lỗi luồng nền"]);
  });
});

describe("workerBitmaps", () => {
  /** A worker that answers every job with `reply` (given the job number); `ended` counts terminations. */
  function fakeWorker(reply: (job: number) => unknown, ended = { count: 0 }): () => WorkerLike {
    return () => {
      const worker: WorkerLike = {
        onmessage: null,
        onerror: null,
        onmessageerror: null,
        postMessage: (data) => {
          const { job } = data as { job: number };
          queueMicrotask(() => worker.onmessage?.({ data: reply(job) }));
        },
        terminate: () => void ended.count++,
      };
      return worker;
    };
  }
  const task = { path: "/__desktop/photos/decoded?id=x&w=1&h=1&space=srgb&untagged=srgb", space: "srgb" } as const;

  it("hands over the worker's bitmap or reason, and refuses a reply of another shape", async () => {
    const bitmap = { width: 1, height: 1 };
    const never = () => () => Promise.reject(new Error("no main-thread fetch while the worker answers"));
    expect(
      await workerBitmaps(
        never,
        fakeWorker((job) => ({ job, ok: true, value: { bitmap } })),
      )(task),
    ).toBe(bitmap);
    const reason = fakeWorker((job) => ({ job, ok: true, value: { reason: "sai số byte" } }));
    expect(await workerBitmaps(never, reason)(task)).toBe("sai số byte");
    const garbled = fakeWorker((job) => ({ job, ok: true, value: { pixels: 1 } }));
    await expect(workerBitmaps(never, garbled)(task)).rejects.toThrow();
  });

  it("lets its workers go soon after the originals stop coming, and the pixels they left behind with them", async () => {
    vi.useFakeTimers();
    try {
      const ended = { count: 0 };
      const make = workerBitmaps(
        () => () => Promise.reject(new Error("no main-thread fetch")),
        fakeWorker((job) => ({ job, ok: true, value: { reason: "vỏ trả 415" } }), ended),
      );
      await make(task);
      await vi.advanceTimersByTimeAsync(BITMAP_IDLE_MS - 1);
      expect(ended.count).toBe(0);
      await vi.advanceTimersByTimeAsync(1);
      expect(ended.count).toBe(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it("does the job on the main thread when the worker cannot read it", async () => {
    const shell = stubShell({ "photos/decoded": pixels(1, 1) });
    const outcome = await workerBitmaps(
      () => shell.fetch,
      fakeWorker(() => ({ lost: true })),
    )(task);
    expect(shell.seen.map((seen) => seen.route)).toEqual(["photos/decoded"]);
    // The test's environment has no bitmaps: the main thread's attempt ends in that reason.
    expect(outcome).toBe("không tạo được ảnh");
  });
});
