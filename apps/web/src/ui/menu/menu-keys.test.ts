import { describe, expect, it } from "vitest";
import { altTapStep, dropKeyTarget, topKeyAction } from "./menu-keys";
import type { AltTapEvent } from "./menu-keys";

describe("topKeyAction", () => {
  it.each([
    ["ArrowRight", 4, false, { type: "move", index: 0, open: false }],
    ["ArrowLeft", 0, true, { type: "move", index: 4, open: true }],
    ["Home", 3, true, { type: "move", index: 0, open: true }],
    ["End", 1, false, { type: "move", index: 4, open: false }],
    ["ArrowDown", 2, false, { type: "open", focus: "first" }],
    ["Enter", 2, true, { type: "open", focus: "first" }],
    [" ", 2, false, { type: "open", focus: "first" }],
    ["ArrowUp", 2, false, { type: "open", focus: "last" }],
    ["Escape", 2, true, { type: "close" }],
    ["Escape", 2, false, null],
    ["a", 2, true, null],
    ["Tab", 2, true, null],
  ] as const)("%j on entry %i (menu open: %s)", (key, index, open, action) => {
    expect(topKeyAction(key, index, 5, open)).toEqual(action);
  });
});

describe("dropKeyTarget", () => {
  it("wraps across the menus and leaves other keys to the list", () => {
    expect([
      dropKeyTarget("ArrowRight", 3, 4),
      dropKeyTarget("ArrowLeft", 0, 4),
      dropKeyTarget("ArrowDown", 1, 4),
    ]).toEqual([0, 3, null]);
  });
});

describe("altTapStep", () => {
  const run = (events: AltTapEvent[]) => {
    let armed = false;
    const fired: boolean[] = [];
    for (const event of events) {
      const step = altTapStep(armed, event);
      armed = step.armed;
      fired.push(step.fire);
    }
    return fired.some(Boolean);
  };
  const down = (key: string, extra: Partial<AltTapEvent> = {}): AltTapEvent => ({ type: "keydown", key, ...extra });
  const up = (key: string): AltTapEvent => ({ type: "keyup", key });

  it.each<[string, AltTapEvent[], boolean]>([
    ["Alt alone", [down("Alt"), up("Alt")], true],
    ["Alt held with its repeats", [down("Alt"), down("Alt", { repeat: true }), up("Alt")], true],
    ["Alt, Z, Alt released", [down("Alt"), down("z"), up("z"), up("Alt")], false],
    ["Alt with an arrow", [down("Alt"), down("ArrowLeft"), up("Alt")], false],
    ["Ctrl + Alt", [down("Alt", { ctrlKey: true }), up("Alt")], false],
    ["Alt while dragging", [down("Alt"), { type: "pointerdown" }, up("Alt")], false],
    ["a release without a press", [up("Alt")], false],
  ])("%s fires: %s", (_case, events, fires) => {
    expect(run(events)).toBe(fires);
  });
});
