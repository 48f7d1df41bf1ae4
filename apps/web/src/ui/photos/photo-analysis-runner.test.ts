import type { PhotoAnalyzer } from "@quilmora/application";
import type { PhotoRef } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { PhotoAnalysisRunner, type AnalysisState } from "./photo-analysis-runner";

const ref = (id: string): PhotoRef => ({ id, width: 1, height: 1, takenAt: 0, name: `${id}.jpg` });

describe("PhotoAnalysisRunner", () => {
  it("analyses photos added during a run right after it, and tries a failing photo only once", async () => {
    let photos = [ref("a"), ref("bad")];
    const asked: string[] = [];
    const states: AnalysisState[] = [];
    const analyzer: PhotoAnalyzer = {
      concurrency: 1,
      async analyze(id) {
        asked.push(id);
        if (id === "a") photos = [...photos, ref("late")];
        if (id === "bad") throw new Error("preview unreadable");
        return { analysis: { v: 2, hash: "0000000000000000", sharp: 0, faces: [] } };
      },
    };
    const applied: string[] = [];
    const runner = new PhotoAnalysisRunner({
      analyzer,
      photos: () => photos,
      apply: (results) => applied.push(...results.keys()),
      onState: (state) => states.push(state),
      log: () => {},
    });
    await Promise.all([runner.ensure(), runner.ensure()]);
    expect(asked.sort()).toEqual(["a", "bad", "late"]);
    expect(applied.sort()).toEqual(["a", "late"]);
    expect(states.at(-1)).toMatchObject({ running: false, slow: false, warning: { code: "QMR-207" } });
    await runner.ensure();
    expect(asked).toHaveLength(3);
    expect(runner.toDo()).toEqual([]);
  });

  it("does nothing once the screen has closed", async () => {
    const asked: string[] = [];
    const runner = new PhotoAnalysisRunner({
      analyzer: { concurrency: 1, analyze: async (id) => (asked.push(id), { analysis: null }) },
      photos: () => [ref("a")],
      apply: () => {},
      onState: () => {},
    });
    runner.close();
    await runner.ensure();
    expect(asked).toEqual([]);
  });
});
