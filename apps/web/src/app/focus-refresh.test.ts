import type { User } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { watchFocusRefresh } from "./focus-refresh";

function setup(answer: () => Promise<User | null | undefined>) {
  let now = 0;
  const win = new EventTarget();
  const doc = Object.assign(new EventTarget(), { visibilityState: "visible" });
  const applied: (User | null)[] = [];
  let asked = 0;
  const stop = watchFocusRefresh({
    win,
    doc,
    recheck: () => {
      asked += 1;
      return answer();
    },
    apply: (user) => applied.push(user),
    now: () => now,
    minGapMs: 15_000,
  });
  return {
    at: (ms: number) => (now = ms),
    focus: () => win.dispatchEvent(new Event("focus")),
    asked: () => asked,
    applied,
    stop,
    doc,
  };
}

const lan: User = { id: "u1", email: "lan@example.com" };

describe("watchFocusRefresh", () => {
  it("asks nothing 10 s after start, once 16 s after, and not again while the question runs", async () => {
    let answer: (user: User | null | undefined) => void = () => {};
    const w = setup(() => new Promise((resolve) => (answer = resolve)));
    w.at(10_000);
    w.focus();
    expect(w.asked()).toBe(0);
    w.at(16_000);
    w.focus();
    w.at(40_000);
    w.focus();
    expect(w.asked()).toBe(1);
    answer(lan);
    await Promise.resolve();
    await Promise.resolve();
    expect(w.applied).toEqual([lan]);
  });

  it("changes nothing when the question fails, and ignores a hidden document", async () => {
    const w = setup(async () => undefined);
    w.doc.visibilityState = "hidden";
    w.at(20_000);
    w.doc.dispatchEvent(new Event("visibilitychange"));
    expect(w.asked()).toBe(0);
    w.doc.visibilityState = "visible";
    w.focus();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(w.asked()).toBe(1);
    expect(w.applied).toEqual([]);
  });

  it("drops an answer that arrives after it was stopped", async () => {
    const w = setup(async () => null);
    w.at(20_000);
    w.focus();
    w.stop();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(w.applied).toEqual([]);
  });
});
