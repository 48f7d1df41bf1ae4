import type { PhotoAnalysis } from "@quilmora/domain";
import { describe, expect, it, vi } from "vitest";
import type { WorkerLike } from "../workers/watched-worker-pool";
import { WorkerPhotoAnalyzer } from "./worker-photo-analyzer";

const look = (extra: Partial<PhotoAnalysis> = {}): PhotoAnalysis => ({
  v: 2,
  hash: "00ff00ff00ff00ff",
  sharp: 8,
  ...extra,
});
const faces = [{ x: 0.1, y: 0.2, w: 0.3, h: 0.3, s: 0.9 }];

/** A worker that answers every job with `reply`, or crashes on "crash". */
function worker(reply: (data: { job: number; faces: boolean }) => unknown): () => WorkerLike {
  return () => {
    const like: WorkerLike = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage(data) {
        queueMicrotask(() => {
          const answer = reply(data as { job: number; faces: boolean });
          if (answer === "crash") like.onerror?.({ message: "killed" });
          else like.onmessage?.({ data: answer });
        });
      },
      terminate() {},
    };
    return like;
  };
}

function analyzer(stored: PhotoAnalysis | undefined, create: () => WorkerLike | null) {
  const remember = vi.fn(async () => {});
  const preview = vi.fn(async (id: string) => (id === "gone" ? null : new Blob(["jpeg"])));
  const known = vi.fn(async () => stored);
  return { analyzer: new WorkerPhotoAnalyzer(preview, known, remember, { size: 2, create }), remember, preview };
}

describe("WorkerPhotoAnalyzer", () => {
  it("gives a current stored analysis at once when it has what is asked", async () => {
    const { analyzer: a, preview } = analyzer(
      look({ faces }),
      worker(() => "crash"),
    );
    expect(await a.analyze("p", true)).toEqual({ analysis: look({ faces }) });
    const noFaces = analyzer(
      look(),
      worker(() => "crash"),
    );
    expect(await noFaces.analyzer.analyze("p", false)).toEqual({ analysis: look() });
    expect(preview).not.toHaveBeenCalled();
  });

  it("keeps the stored faces when the new analysis has none, stores the result and passes the face error on", async () => {
    const { analyzer: a, remember } = analyzer(
      look({ v: 1, faces }),
      worker(({ job }) => ({ job, ok: true, value: { analysis: look({ sharp: 3 }), faceError: "no wasm" } })),
    );
    expect(await a.analyze("p", false)).toEqual({ analysis: look({ sharp: 3, faces }), faceError: "no wasm" });
    expect(remember).toHaveBeenCalledWith("p", look({ sharp: 3, faces }));
  });

  it("gives no analysis without a preview, and QMR-207 after a retry", async () => {
    const { analyzer: a } = analyzer(
      undefined,
      worker(() => "crash"),
    );
    expect(await a.analyze("gone", true)).toEqual({ analysis: null });
    await expect(a.analyze("p", true)).rejects.toMatchObject({ code: "QMR-207", detail: "crash: killed" });
  });

  it("looks on the main thread without workers and says why there are no faces", async () => {
    const local = vi.fn(async () => ({ analysis: look(), faceError: "trình duyệt không chạy được Web Worker" }));
    const a = new WorkerPhotoAnalyzer(
      async () => new Blob(["x"]),
      async () => undefined,
      async () => {},
      {
        size: 1,
        create: () => null,
        local,
      },
    );
    expect((await a.analyze("p", true)).faceError).toBe("trình duyệt không chạy được Web Worker");
  });
});
