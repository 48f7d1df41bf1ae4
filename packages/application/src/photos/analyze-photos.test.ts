import type { PhotoAnalysis, PhotoRef } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import type { PhotoAnalyzer, PhotoLookResult } from "../ports/photo-analyzer";
import { analyzePhotos } from "./analyze-photos";

const look = (hash = "0123456789abcdef"): PhotoAnalysis => ({ v: 2, hash, sharp: 5 });
const ref = (id: string, analysis?: PhotoAnalysis): PhotoRef => ({
  id,
  width: 600,
  height: 400,
  takenAt: 0,
  name: `${id}.jpg`,
  ...(analysis ? { analysis } : {}),
});

/** An analyzer answering from a table after a turn of the event loop, recording what it was asked. */
function fakeAnalyzer(answer: (id: string, faces: boolean) => PhotoLookResult, concurrency = 1) {
  const calls: [string, boolean][] = [];
  let running = 0;
  let peak = 0;
  const analyzer: PhotoAnalyzer = {
    concurrency,
    async analyze(id, faces) {
      calls.push([id, faces]);
      peak = Math.max(peak, ++running);
      await new Promise((resolve) => setTimeout(resolve, 0));
      running--;
      return answer(id, faces);
    },
  };
  return { analyzer, calls, peak: () => peak };
}

describe("analyzePhotos", () => {
  it("stops asking for faces once the detector failed and skips photos that only lacked faces", async () => {
    const photos = [ref("p1"), ref("p2"), ref("p3", look()), ref("p4", { ...look(), v: 1, faces: [] })];
    const { analyzer, calls } = fakeAnalyzer((id, faces) =>
      id === "p1" && faces ? { analysis: look(), faceError: "không nạp được bộ tìm mặt" } : { analysis: look() },
    );
    const outcome = await analyzePhotos(photos, analyzer);
    expect(calls).toEqual([
      ["p1", true],
      ["p2", true],
      ["p4", false],
    ]);
    expect([...outcome.results.keys()]).toEqual(["p1", "p2", "p4"]);
    expect(outcome.warning?.code).toBe("QMR-207");
    expect(outcome.warning?.detail).toBe("tìm khuôn mặt: không nạp được bộ tìm mặt");
  });

  it("counts unreadable and failing photos in the warning, keeping the first failure's text, and never throws", async () => {
    const progress: [number, number][] = [];
    const { analyzer } = fakeAnalyzer((id) => {
      if (id === "b") return { analysis: null };
      if (id === "c") throw new Error("worker died");
      return { analysis: look() };
    });
    const outcome = await analyzePhotos(
      [ref("a"), ref("b"), ref("c"), ref("done", { ...look(), faces: [] })],
      analyzer,
      {
        onProgress: (done, total) => progress.push([done, total]),
      },
    );
    expect([...outcome.results.keys()]).toEqual(["a"]);
    expect(outcome.warning?.detail).toBe("2 ảnh không xem được (b.jpg: không đọc được ảnh thu nhỏ)");
    expect(progress).toEqual([
      [0, 3],
      [1, 3],
      [2, 3],
      [3, 3],
    ]);
  });

  it("hands results over in batches of 12, or when more than a second passed", async () => {
    const photos = Array.from({ length: 30 }, (_, i) => ref(`p${i}`));
    const sizes = async (stepMs: number) => {
      let clock = 0;
      const batches: number[] = [];
      const { analyzer } = fakeAnalyzer(() => {
        clock += stepMs;
        return { analysis: look() };
      }, 2);
      const outcome = await analyzePhotos(photos, analyzer, {
        now: () => clock,
        onBatch: (batch) => batches.push(batch.size),
      });
      expect(outcome.results.size).toBe(30);
      expect(outcome.warning).toBeNull();
      return batches;
    };
    expect(await sizes(1)).toEqual([12, 12, 6]);
    expect(await sizes(400)).toEqual([3, 3, 3, 3, 3, 3, 3, 3, 3, 3]);
  });

  it("keeps one job waiting beyond the analyzer's concurrency and stops at the signal", async () => {
    const photos = Array.from({ length: 20 }, (_, i) => ref(`p${i}`));
    const controller = new AbortController();
    const fake = fakeAnalyzer((id) => {
      if (id === "p5") controller.abort();
      return { analysis: look() };
    }, 2);
    const outcome = await analyzePhotos(photos, fake.analyzer, { signal: controller.signal });
    expect(fake.peak()).toBe(3);
    expect(outcome.results.size).toBeLessThan(20);
    expect(outcome.results.has("p5")).toBe(true);
    expect(fake.calls.length).toBe(outcome.results.size);
  });
});
