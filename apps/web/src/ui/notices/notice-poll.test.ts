import { describe, expect, it } from "vitest";
import { watchNoticePoll } from "./notice-poll";

function harness() {
  let now = 1_000_000;
  let tick: (() => void) | null = null;
  let polls = 0;
  const win = new EventTarget();
  const doc = Object.assign(new EventTarget(), { visibilityState: "visible" as DocumentVisibilityState });
  const stop = watchNoticePoll(
    win,
    doc,
    () => void polls++,
    { now: () => now },
    (run, ms) => {
      expect(ms).toBe(90_000);
      tick = run;
      return () => void (tick = null);
    },
  );
  return {
    stop,
    doc,
    polls: () => polls,
    pass: (ms: number) => void (now += ms),
    timer: () => tick?.(),
    focus: () => win.dispatchEvent(new Event("focus")),
    show: (visibility: DocumentVisibilityState) => {
      doc.visibilityState = visibility;
      doc.dispatchEvent(new Event("visibilitychange"));
    },
    running: () => tick !== null,
  };
}

describe("watchNoticePoll", () => {
  it("polls on the timer, but not within 10 seconds of the list's load or the last poll", () => {
    const watch = harness();
    watch.pass(5_000);
    watch.focus();
    watch.timer();
    expect(watch.polls()).toBe(0);
    watch.pass(85_000);
    watch.timer();
    expect(watch.polls()).toBe(1);
  });

  it("never polls while hidden; back after 2 minutes it polls once, and the timer 5 seconds later does not", () => {
    const watch = harness();
    watch.show("hidden");
    watch.pass(90_000);
    watch.timer();
    watch.focus();
    expect(watch.polls()).toBe(0);
    watch.pass(30_000);
    watch.show("visible");
    watch.focus();
    expect(watch.polls()).toBe(1);
    watch.pass(5_000);
    watch.timer();
    expect(watch.polls()).toBe(1);
  });

  it("stops the timer and both listeners", () => {
    const watch = harness();
    watch.stop();
    watch.pass(120_000);
    watch.focus();
    watch.show("visible");
    expect([watch.running(), watch.polls()]).toEqual([false, 0]);
  });
});
