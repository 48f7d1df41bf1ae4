import { describe, expect, it } from "vitest";
import type { BoxElement, Element, Pane, PhotoElement, Spread } from "@quilmora/domain";
import { CROP_MARGIN_PX, visibleCrop } from "./image-cache";
import { assetNeeds, canvasSize, photoNeeds, photoParts, renderSpread, WHOLE_PHOTO } from "./render-spread";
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

describe("photoParts", () => {
  const WHOLE = { width: 600, height: 400 };
  const photoSize = () => ({ width: 6000, height: 4000 });

  /** Canvas point of image pixel (u, v) under a drawImage call. */
  function canvasPoint(call: Call, u: number, v: number): [number, number] {
    const [image, x, y, w, h] = call.args as [{ width: number; height: number }, number, number, number, number];
    return apply(call.matrix, x + (u / image.width) * w, y + (v / image.height) * h);
  }

  /** Image pixel under canvas point (x, y) for a drawImage call. */
  function imagePoint(call: Call, x: number, y: number): [number, number] {
    const [a, b, c, d, e, f] = call.matrix;
    const det = a * d - b * c;
    const lx = (d * (x - e) - c * (y - f)) / det;
    const ly = (a * (y - f) - b * (x - e)) / det;
    const [image, dx, dy, dw, dh] = call.args as [{ width: number; height: number }, number, number, number, number];
    return [((lx - dx) / dw) * image.width, ((ly - dy) / dh) * image.height];
  }

  function drawnWith(spread: Spread, photo: RenderResources["photo"]) {
    const { calls } = draw(spread, options(), { ...none, photo });
    const at = calls.findIndex((call) => call.op === "drawImage");
    const picture = calls
      .slice(0, at)
      .filter((call) => call.op === "rect")
      .at(-1)!;
    return { image: calls[at]!, picture };
  }

  // Each frame shows less than the whole photo; the part drawn must land where the whole image's pixels did and
  // cover the frame's picture.
  it.each([
    ["a portrait frame", {}, [10, 10, 20, 60]],
    ["zoomed towards a corner", { crop: { x: 0, y: 100, zoom: 2 } }, [30, 20, 40, 40]],
    ["turned a quarter", { rotate90: 1, crop: { x: 30, y: 70, zoom: 1.5 } }, [30, 20, 40, 40]],
    ["turned a half and mirrored", { rotate90: 2, flipX: true, crop: { x: 80, y: 20, zoom: 1.3 } }, [5, 5, 30, 40]],
    ["turned three quarters in a polaroid", { rotate90: 3, polaroid: true }, [50, 10, 20, 50]],
    [
      "in a tilted frame with a border",
      { rotation: 12, border: 2, crop: { x: 70, y: 40, zoom: 1.4 } },
      [40, 20, 30, 30],
    ],
    ["grown into the bleed at a corner", { crop: { x: 10, y: 90, zoom: 1.2 } }, [0, 0, 30, 100]],
  ] as const)("%s", (_case, extra, [x, y, w, h]) => {
    const spread = { id: "s", panes: [pane("full", [photoEl("p", "a", x, y, w, h, extra as Partial<PhotoElement>)])] };
    const visible = photoParts(spread, photoSize, options()).get("a");
    if (!visible || visible === WHOLE_PHOTO) throw new Error("a part was expected");
    const crop = visibleCrop(visible, WHOLE.width, WHOLE.height);
    if (!crop) throw new Error("a crop was expected");

    const whole = drawnWith(spread, () => WHOLE as unknown as ImageBitmap);
    const part = drawnWith(spread, () => ({
      image: { width: crop.width, height: crop.height } as unknown as ImageBitmap,
      x: crop.x,
      y: crop.y,
      ...WHOLE,
    }));
    for (const [u, v] of [
      [0, 0],
      [crop.width, crop.height],
      [crop.width, 0],
    ]) {
      const [px, py] = canvasPoint(part.image, u!, v!);
      const [wx, wy] = canvasPoint(whole.image, crop.x + u!, crop.y + v!);
      expect(px).toBeCloseTo(wx, 6);
      expect(py).toBeCloseTo(wy, 6);
    }

    const [rx, ry, rw, rh] = part.picture.args as number[];
    const corners = [
      [rx!, ry!],
      [rx! + rw!, ry!],
      [rx!, ry! + rh!],
      [rx! + rw!, ry! + rh!],
    ].map(([cx, cy]) => imagePoint(whole.image, ...apply(part.picture.matrix, cx!, cy!)));
    const us = corners.map(([u]) => u);
    const vs = corners.map(([, v]) => v);
    // Covered, with no more than the margin and a rounding pixel around it.
    expect(Math.min(...us)).toBeGreaterThanOrEqual(crop.x - 1e-6);
    expect(Math.max(...us)).toBeLessThanOrEqual(crop.x + crop.width + 1e-6);
    expect(Math.min(...vs)).toBeGreaterThanOrEqual(crop.y - 1e-6);
    expect(Math.max(...vs)).toBeLessThanOrEqual(crop.y + crop.height + 1e-6);
    expect(crop.width).toBeLessThanOrEqual(Math.max(...us) - Math.min(...us) + 2 * CROP_MARGIN_PX + 2);
    expect(crop.height).toBeLessThanOrEqual(Math.max(...vs) - Math.min(...vs) + 2 * CROP_MARGIN_PX + 2);
  });

  it("joins the parts of a photo framed twice, and keeps photos whole that a blur or lettering draws", () => {
    const text = { ...base, id: "t", type: "text", x: 0, y: 0, w: 100, h: 10, maskPhotoId: "b" } as unknown as Element;
    const spread = {
      id: "s",
      panes: [
        pane("full", [
          photoEl("p", "a", 10, 10, 10, 40, { crop: { x: 0, y: 50, zoom: 1 } }),
          photoEl("q", "a", 60, 10, 10, 40, { crop: { x: 100, y: 50, zoom: 1 } }),
          photoEl("r", "b", 30, 10, 10, 40),
          photoEl("s", "c", 30, 60, 10, 40, { blur: 1 }),
          photoEl("u", "d", 70, 60, 10, 40),
          text,
        ]),
      ],
    };
    const parts = photoParts(spread, (id) => (id === "d" ? undefined : photoSize()), options());
    const joined = parts.get("a");
    if (!joined || joined === WHOLE_PHOTO) throw new Error("a part was expected");
    expect(joined.left).toBeCloseTo(0, 9);
    expect(joined.right).toBeCloseTo(1, 9);
    expect([parts.get("b"), parts.get("c"), parts.get("d")]).toEqual([WHOLE_PHOTO, WHOLE_PHOTO, WHOLE_PHOTO]);
  });
});
