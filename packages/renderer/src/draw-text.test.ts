import { describe, expect, it } from "vitest";
import type { DesignDef, DesignElement, TextElement } from "@quilmora/domain";
import { drawDesign } from "./draw-design";
import { drawText, layoutText, measureLine, shownText } from "./draw-text";
import { apply, recordingContext } from "./testing/recording-context";
import type { RenderResources } from "./types";

const text = (extra: Partial<TextElement>): TextElement => ({
  id: "t",
  type: "text",
  x: 0,
  y: 0,
  w: 100,
  h: 10,
  rotation: 0,
  opacity: 1,
  locked: false,
  text: "",
  font: "Lora",
  size: 1,
  color: "#ffffff",
  align: "left",
  italic: false,
  weight: 400,
  letterSpacing: 0,
  lineHeight: 1.5,
  vertical: false,
  maskSlot: null,
  maskPhotoId: null,
  maskCrop: { x: 50, y: 50, zoom: 1 },
  maskGrayscale: false,
  maskBrightness: 1,
  ...extra,
});

const none: RenderResources = {
  photo: () => null,
  texture: () => null,
  decor: () => null,
  typo: () => null,
  design: () => null,
};

// The recording context measures 10 px per character; a pane of 1000 px with size 1 gives 10 px type.
describe("layoutText", () => {
  it("keeps a line at 101.5 % of the width and wraps one at 102.5 %", () => {
    const { ctx } = recordingContext();
    const el = text({ text: "aaaaaaaaaa bbbbbbbbb" });
    expect(layoutText(ctx, el, 1000, 200 / 1.015).lines).toEqual(["aaaaaaaaaa bbbbbbbbb"]);
    expect(layoutText(ctx, el, 1000, 200 / 1.025).lines).toEqual(["aaaaaaaaaa", "bbbbbbbbb"]);
  });

  it("makes an empty line of an empty paragraph, every paragraph's last line an end", () => {
    const { ctx } = recordingContext();
    const layout = layoutText(ctx, text({ text: "Lan\n\nMinh", paraSpacing: 0.5 }), 1000, 500);
    expect(layout.lines).toEqual(["Lan", "", "Minh"]);
    expect(layout.ends).toEqual([true, true, true]);
    expect(layout.height).toBe(3 * 15 + 2 * 5);
  });

  it("adds emulated spacing between characters where the canvas has none", () => {
    const { ctx } = recordingContext({ letterSpacing: false });
    const layout = layoutText(ctx, text({ text: "abcd", letterSpacing: 0.2 }), 1000, 500);
    expect(layout.width).toBe(40 + 3 * 2);
    const native = recordingContext();
    expect(measureLine(native.ctx, "abcd", { font: "Lora", weight: 400, italic: false }, 0.1, 100)).toMatchObject({
      width: 40 - 10,
      trailing: 10,
    });
  });
});

describe("drawText", () => {
  it("draws a justified paragraph's lines spread to the width, its last line from the left", () => {
    const recording = recordingContext();
    drawText(recording.ctx, text({ text: "aa bb cc dd", align: "justify" }), { x: 0, y: 0, w: 80, h: 10 }, 1000, none);
    const drawn = recording
      .ops("fillText")
      .map((call) => [call.args[0], apply(call.matrix, call.args[1] as number, 0)[0]]);
    expect(drawn).toEqual([
      ["aa", 0],
      ["bb", 30],
      ["cc", 60],
      ["dd", 0],
    ]);
  });

  it("draws capitals by Vietnamese rules and leaves the stored text alone", () => {
    const el = text({ text: "đường về nhà", caps: true });
    const recording = recordingContext();
    drawText(recording.ctx, el, { x: 0, y: 0, w: 500, h: 10 }, 1000, none);
    expect(recording.ops("fillText")[0]?.args[0]).toBe("ĐƯỜNG VỀ NHÀ");
    expect(el.text).toBe("đường về nhà");
    expect(shownText(el)).toBe("ĐƯỜNG VỀ NHÀ");
  });

  it("sizes a vertical block by its layout: width the layout height, height at least the box height", () => {
    const { ctx } = recordingContext();
    const el = text({ text: "abc\nde", vertical: true });
    expect(drawText(ctx, el, { x: 0, y: 0, w: 10, h: 100 }, 1000, none)).toBe(100);
    expect(drawText(ctx, el, { x: 0, y: 0, w: 10, h: 20 }, 1000, none)).toBe(30);
  });

  it("draws photo-filled text waiting for its photo in grey and without shadow", () => {
    const recording = recordingContext();
    const el = text({ text: "Lan", maskPhotoId: "p1", shadow: true });
    drawText(recording.ctx, el, { x: 0, y: 0, w: 100, h: 10 }, 1000, none);
    const call = recording.ops("fillText")[0]!;
    expect(call.state.fillStyle).toBe("#9A9AA0");
    expect(call.state.shadowBlur).toBe(0);
  });

  it("draws blank text not at all", () => {
    const recording = recordingContext();
    expect(drawText(recording.ctx, text({ text: " \n " }), { x: 0, y: 0, w: 100, h: 10 }, 1000, none)).toBe(0);
    expect(recording.calls).toHaveLength(0);
  });
});

describe("drawDesign", () => {
  it("centres a bottom arc without angle at 180 degrees on a radius grown by 0.72 × the size", () => {
    const def: DesignDef = {
      id: "d",
      name: "d",
      ratio: 1,
      fields: [],
      parts: [{ kind: "arc", cx: 50, cy: 50, r: 30, size: 10, font: "Lora", text: "A", bottom: true }],
    };
    const el = {
      type: "design",
      designId: "d",
      fields: {},
      color: "#000",
      accent: "#111",
      rotation: 0,
      opacity: 1,
    } as unknown as DesignElement;
    const recording = recordingContext();
    drawDesign(recording.ctx, el, { x: 0, y: 0, w: 100, h: 100 }, { ...none, design: () => def });
    const glyph = recording.ops("fillText")[0]!;
    const [x, y] = apply(glyph.matrix, 0, 0);
    expect(x).toBeCloseTo(50, 9);
    expect(y).toBeCloseTo(50 + 30 + 7.2, 9);
  });
});
