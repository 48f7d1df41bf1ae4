import { describe, expect, it } from "vitest";
import type { BoxElement, Element, Pane, PhotoElement, Spread } from "@quilmora/domain";
import { assetNeeds, canvasSize, photoNeeds, renderSpread } from "./render-spread";
import { apply, recordingContext, type Call } from "./testing/recording-context";
import type { RenderResources, SpreadRenderOptions } from "./types";

const base = { rotation: 0, opacity: 1, locked: false } as const;

const boxEl = (id: string, x: number, y: number, w: number, h: number, extra: Partial<BoxElement> = {}): Element => ({
  ...base,
  id,
  type: "box",
  x,
  y,
  w,
  h,
  fill: "#123456",
  radius: 0,
  shadow: false,
  ...extra,
});

const photoEl = (
  id: string,
  photoId: string | null,
  x: number,
  y: number,
  w: number,
  h: number,
  extra: Partial<PhotoElement> = {},
): Element => ({
  ...base,
  id,
  type: "photo",
  photoId,
  slot: 0,
  x,
  y,
  w,
  h,
  crop: { x: 50, y: 50, zoom: 1 },
  shape: "rect",
  blur: 0,
  grayscale: false,
  brightness: 1,
  border: 0,
  polaroid: false,
  shadow: false,
  ...extra,
});

const pane = (
  side: Pane["side"],
  elements: Element[],
  background: Pane["background"] = { type: "color", color: "#FFFFFF" },
): Pane => ({
  id: side,
  side,
  layoutId: null,
  background,
  elements,
});

const none: RenderResources = {
  photo: () => null,
  texture: () => null,
  decor: () => null,
  typo: () => null,
  design: () => null,
};

const options = (extra: Partial<SpreadRenderOptions> = {}): SpreadRenderOptions => ({
  spreadWidthPx: 1000,
  spreadHeightPx: 500,
  bleedPx: 10,
  part: "spread",
  placeholders: false,
  ...extra,
});

/** The canvas rectangle of a call drawing or outlining (x, y, w, h) under its transform. */
function deviceRect(call: Call): [number, number, number, number] {
  const [x, y, w, h] = call.args as number[];
  const [x0, y0] = apply(call.matrix, x!, y!);
  const [x1, y1] = apply(call.matrix, x! + w!, y! + h!);
  return [x0, y0, x1 - x0, y1 - y0];
}

function draw(spread: Spread, opts: SpreadRenderOptions, resources = none) {
  const recording = recordingContext();
  renderSpread(recording.ctx, spread, resources, opts);
  return recording;
}

describe("canvasSize", () => {
  it.each([
    [
      "one page of a 7000 × 3500 spread with bleed 35",
      { spreadWidthPx: 7000, spreadHeightPx: 3500, bleedPx: 35, part: "left" },
      [3570, 3570],
    ],
    ["the whole spread", { spreadWidthPx: 7000, spreadHeightPx: 3500, bleedPx: 35, part: "spread" }, [7070, 3570]],
    ["fractions round", { spreadWidthPx: 1001, spreadHeightPx: 500.4, bleedPx: 0, part: "right" }, [501, 500]],
  ] as const)("%s", (_case, opts, [width, height]) => {
    expect(canvasSize(opts)).toEqual({ width, height });
  });
});

describe("renderSpread", () => {
  it("moves the right page left by half the spread", () => {
    const spread = {
      id: "s",
      panes: [pane("full", [boxEl("b", 60, 10, 10, 10)], { type: "color", color: "#EEEEEE" })],
    };
    const { ops } = draw(spread, options({ part: "right" }));
    const boxFill = ops("rect")
      .map(deviceRect)
      .find(([, , w]) => Math.abs(w - 100) < 1e-9);
    expect(boxFill?.[0]).toBeCloseTo(0.6 * 1000 - 1000 / 2 + 10, 9);
  });

  it("clips a half pane at the gutter inside a spread, and past it on a loose page", () => {
    const spread = { id: "s", panes: [pane("left", []), pane("right", [])] };
    const clipOf = (part: SpreadRenderOptions["part"]) => deviceRect(draw(spread, options({ part })).ops("rect")[0]!);
    expect(clipOf("spread")).toEqual([0, 0, 510, 520]);
    expect(clipOf("left")).toEqual([0, 0, 520, 520]);
  });

  it("shows the texture ground while the texture is not loaded", () => {
    const spread = { id: "s", panes: [pane("full", [], { type: "texture", assetId: "b1" })] };
    const { ops } = draw(spread, options());
    expect(ops("fillRect").map((call) => call.state.fillStyle)).toEqual(["#F4F2EE"]);
    expect(ops("drawImage")).toHaveLength(0);
  });

  // The second box of each case is drawn by the routine under test; its outline shows the grown box.
  it.each([
    ["bleed 0: nothing grows", 0, boxEl("b", 0, 0, 50, 50), [0, 0, 500, 250]],
    ["unrotated box at the corner grows into the bleed", 10, boxEl("b", 0, 0, 50, 50), [0, 0, 510, 260]],
    ["rotated box stays", 10, boxEl("b", 0, 0, 50, 50, { rotation: 5 }), null],
    ["edge within the tolerance counts as touching", 10, boxEl("b", 0.04, 0, 50, 50), [0.4, 0, 510, 260]],
  ] as const)("%s", (_case, bleedPx, el, expected) => {
    const spread = { id: "s", panes: [pane("full", [el])] };
    const rects = draw(spread, options({ bleedPx })).ops("rect").map(deviceRect);
    if (expected === null) {
      expect(rects[1]![0]).toBeGreaterThan(bleedPx - 1);
    } else {
      rects[1]!.forEach((v, i) => expect(v).toBeCloseTo(expected[i]!, 6));
    }
  });

  it("grows a photo frame too, so that its crop covers the bleed", () => {
    const image = { width: 200, height: 100 } as unknown as ImageBitmap;
    const spread = { id: "s", panes: [pane("full", [photoEl("p", "a", 0, 0, 100, 100)])] };
    const { ops } = draw(spread, options(), { ...none, photo: () => image });
    const [x, y, w, h] = deviceRect(ops("rect")[1]!);
    expect([x, y, w, h]).toEqual([0, 0, 1020, 520]);
  });
});

describe("photoNeeds", () => {
  const size = () => ({ width: 4000, height: 6000 });

  it("gives the long side a photo needs to cover its frame", () => {
    const spread = {
      id: "s",
      panes: [pane("full", [photoEl("p", "a", 0, 0, 50, 100, { crop: { x: 50, y: 50, zoom: 1.2 } })])],
    };
    expect(photoNeeds(spread, 6000, 3000, size).get("a")).toBe(5400);
    expect(photoNeeds(spread, 6000, 3000).get("a")).toBe(3600);
  });

  it("keeps a rotated frame that may cross the gutter for both pages, an unrotated one for its own page only", () => {
    const near = photoEl("p", "a", 48, 10, 1, 10);
    const spread = (el: Element) => ({ id: "s", panes: [pane("full", [el])] });
    expect([...photoNeeds(spread(near), 1000, 500, undefined, "right").keys()]).toEqual([]);
    expect([...photoNeeds(spread({ ...near, rotation: 30 } as Element), 1000, 500, undefined, "right").keys()]).toEqual(
      ["a"],
    );
    expect([...photoNeeds(spread(near), 1000, 500, undefined, "left").keys()]).toEqual(["a"]);
  });

  it("counts photo-filled text and keeps the largest need per photo", () => {
    const text = {
      ...base,
      id: "t",
      type: "text",
      x: 0,
      y: 0,
      w: 100,
      h: 10,
      maskPhotoId: "a",
      maskCrop: { x: 50, y: 50, zoom: 2 },
    } as unknown as Element;
    const spread = { id: "s", panes: [pane("full", [photoEl("p", "a", 0, 0, 10, 10), text])] };
    expect(photoNeeds(spread, 1000, 500).get("a")).toBe(2000);
  });

  it("gives personal images the long side of their frames", () => {
    const asset = { ...base, id: "x", type: "asset", assetId: "logo", x: 0, y: 0, w: 10, h: 30 } as unknown as Element;
    expect(assetNeeds({ id: "s", panes: [pane("left", [asset])] }, 1000, 500).get("logo")).toBe(150);
  });
});
