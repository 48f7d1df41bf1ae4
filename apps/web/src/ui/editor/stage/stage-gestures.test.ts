import { newPhoto, newQr, newTextAt, type Element, type Pane } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { cornerBox, movedEnough, photoFrameAt, resizePatch, rotationAt } from "./stage-gestures";
import type { StageItem } from "./stage-geometry";

const trim = { left: 100, top: 50, width: 800, height: 400 };
const text = (size: number) => ({
  ...newTextAt("t1", { text: "Mãi bên nhau", font: "Lora", size, color: "#000000" }, 1, 10, 10),
  h: 10,
});

describe("stage gestures", () => {
  it.each([
    [2, 0, false],
    [1.5, 1.5, false],
    [3, 0, true],
    [0, -40, true],
  ])("a move of (%d, %d) px starts a drag: %s", (dx, dy, started) => {
    expect(movedEnough(dx, dy)).toBe(started);
  });

  // An element filling the left pane's middle: its centre is at (300, 250) on screen.
  const centred = { x: 25, y: 25, w: 50, oh: 50, ox: 0, ow: 50 };
  it.each([
    ["straight up", { x: 300, y: 0 }, 0],
    ["2.5° off upright", { x: 300 + Math.tan((2.5 * Math.PI) / 180) * 200, y: 50 }, 0],
    ["to the right", { x: 600, y: 250 }, 90],
    ["181°", { x: 300 - Math.tan((1 * Math.PI) / 180) * 200, y: 450 }, -179],
    ["straight down", { x: 300, y: 450 }, 180],
  ])("rotating %s gives %d°", (_, pointer, angle) => {
    expect(rotationAt(pointer, trim, centred)).toBe(angle);
  });

  it("halves a text's font size when its bottom-right corner halves its height", () => {
    const element = text(4);
    const box = cornerBox("se", { x: element.x, y: element.y, w: element.w, oh: 10 }, 0, -5);
    expect(resizePatch("se", element, 10, box)).toMatchObject({ h: 5, size: 2 });
  });

  it.each([
    ["shrunk to almost nothing", 1, -9.9, 0.4],
    ["grown far past the largest size", 50, 400, 60],
  ])("keeps a corner-resized text's size within the album's range when %s", (_, size, dy, expected) => {
    const element = text(size);
    const box = cornerBox("se", { x: element.x, y: element.y, w: element.w, oh: 10 }, 0, dy);
    expect(resizePatch("se", element, 10, box).size).toBe(expected);
  });

  it("keeps a QR code's ratio and bottom edge when resized from a top corner", () => {
    const qr: Element = {
      ...newQr("q", "https://example.test", { size: 21, modules: "0".repeat(441) }, 1),
      x: 40,
      y: 40,
      w: 20,
      h: 30,
    };
    const box = cornerBox("nw", { x: qr.x, y: qr.y, w: qr.w, oh: qr.h }, -10, -2);
    const patch = resizePatch("nw", qr, qr.h, box);
    expect(patch.w).toBe(30);
    expect(patch.h).toBeCloseTo(45);
    expect(patch.y + patch.h).toBeCloseTo(70);
  });

  it("holds a resize to 3 by 2 percent at least", () => {
    const photo = newPhoto("p", "x", 10, 10, 20, 20);
    const box = cornerBox("se", { x: 10, y: 10, w: 20, oh: 20 }, -40, -40);
    expect(resizePatch("se", photo, 20, box)).toEqual({ x: 10, y: 10, w: 3, h: 2 });
  });

  it("finds the photo frame under the pointer, skipping the dragged, locked and other kinds", () => {
    const pane = { id: "right", side: "right" } as Pane;
    const item = (element: Element): StageItem => ({ pane, element, ox: 50, ow: 50, h: element.h });
    const items = [
      item({ ...newPhoto("locked", "a", 0, 0, 100, 100), locked: true }),
      item(newPhoto("dragged", "b", 0, 0, 100, 100)),
      item(text(3)),
      item(newPhoto("target", "c", 0, 0, 50, 50)),
    ];
    expect(photoFrameAt(items, 60, 10, "dragged")?.element.id).toBe("target");
    expect(photoFrameAt(items, 80, 10, "dragged")).toBeUndefined();
    expect(photoFrameAt(items, 40, 10, "dragged")).toBeUndefined();
  });
});
