import { describe, expect, it, vi } from "vitest";
import { FrameQueue, type FrameClock } from "./thumb-queue";

/** Frames run only when the test says so; every job moves the clock on by its own cost. */
function fakeClock() {
  let time = 0;
  const frames: (() => void)[] = [];
  const clock: FrameClock = { requestFrame: (run) => void frames.push(run), now: () => time };
  return {
    clock,
    advance: (ms: number) => void (time += ms),
    frame: () => frames.shift()?.(),
    get waiting() {
      return frames.length;
    },
  };
}

describe("FrameQueue", () => {
  it("starts no job once 8 ms of the frame have passed, and goes on in the next frame", () => {
    const fake = fakeClock();
    const queue = new FrameQueue(fake.clock);
    const ran: number[] = [];
    for (let i = 0; i < 7; i++) queue.add(() => (ran.push(i), fake.advance(3)));
    expect(fake.waiting).toBe(1);
    fake.frame();
    expect(ran).toEqual([0, 1, 2]);
    expect(fake.waiting).toBe(1);
    fake.frame();
    expect(ran).toEqual([0, 1, 2, 3, 4, 5]);
    fake.frame();
    expect(ran).toHaveLength(7);
    expect(fake.waiting).toBe(0);
  });

  it("runs one long job alone in its frame and never runs a cancelled one", () => {
    const fake = fakeClock();
    const queue = new FrameQueue(fake.clock);
    const ran: string[] = [];
    queue.add(() => (ran.push("long"), fake.advance(40)));
    const cancel = queue.add(() => ran.push("gone"));
    queue.add(() => ran.push("next"));
    cancel();
    fake.frame();
    expect(ran).toEqual(["long"]);
    fake.frame();
    expect(ran).toEqual(["long", "next"]);
    expect(queue.pending).toBe(0);
  });

  it("goes on with the jobs behind one that throws, in the same frame", () => {
    const fake = fakeClock();
    const queue = new FrameQueue(fake.clock);
    const reported = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const ran: string[] = [];
    queue.add(() => ran.push("first"));
    queue.add(() => {
      throw new Error("no canvas");
    });
    queue.add(() => ran.push("third"));
    fake.frame();
    expect(ran).toEqual(["first", "third"]);
    expect(reported).toHaveBeenCalledTimes(1);
    expect(queue.pending).toBe(0);
    reported.mockRestore();
  });
});
