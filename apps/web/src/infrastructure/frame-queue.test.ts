import { describe, expect, it } from "vitest";
import { createFrameQueue } from "./frame-queue";

/** A frame clock driven by hand: jobs advance the time by what they claim to cost. */
function manualFrames() {
  let time = 0;
  const frames: (() => void)[] = [];
  return {
    now: () => time,
    advance: (ms: number) => (time += ms),
    requestFrame: (callback: () => void) => void frames.push(callback),
    pending: () => frames.length,
    runFrame: () => frames.shift()?.(),
  };
}

describe("frame queue", () => {
  it("starts no job once 8 ms of the frame are spent, and goes on in the next frame", () => {
    const clock = manualFrames();
    const queue = createFrameQueue({ now: clock.now, requestFrame: clock.requestFrame });
    const ran: number[] = [];
    for (let i = 0; i < 6; i++) {
      queue.add(() => {
        ran.push(i);
        clock.advance(3);
      });
    }
    expect(clock.pending()).toBe(1);
    expect(ran).toEqual([]);

    clock.runFrame();
    // 0, 3 and 6 ms are within the budget; at 9 ms the frame is over.
    expect(ran).toEqual([0, 1, 2]);
    expect(clock.pending()).toBe(1);

    clock.runFrame();
    expect(ran).toEqual([0, 1, 2, 3, 4, 5]);
    expect(clock.pending()).toBe(0);
    expect(queue.size).toBe(0);
  });

  it("runs a job longer than the budget alone in its frame, and skips a job taken out before its turn", () => {
    const clock = manualFrames();
    const queue = createFrameQueue({ now: clock.now, requestFrame: clock.requestFrame });
    const ran: string[] = [];
    queue.add(() => {
      ran.push("slow");
      clock.advance(20);
    });
    const cancel = queue.add(() => ran.push("gone"));
    queue.add(() => ran.push("next"));
    cancel();

    clock.runFrame();
    expect(ran).toEqual(["slow"]);
    clock.runFrame();
    expect(ran).toEqual(["slow", "next"]);
  });

  it("keeps running the queue when a job throws", () => {
    const clock = manualFrames();
    const queue = createFrameQueue({ now: clock.now, requestFrame: clock.requestFrame });
    const ran: string[] = [];
    const errors: unknown[] = [];
    const original = globalThis.queueMicrotask;
    globalThis.queueMicrotask = (task) => {
      try {
        task();
      } catch (error) {
        errors.push(error);
      }
    };
    try {
      queue.add(() => {
        throw new Error("broken");
      });
      queue.add(() => ran.push("after"));
      clock.runFrame();
    } finally {
      globalThis.queueMicrotask = original;
    }
    expect(ran).toEqual(["after"]);
    expect(errors).toHaveLength(1);
  });
});
