import { describe, expect, it } from "vitest";
import { fontFace } from "../fonts/font-faces";
import { arrowParts, designById, MONOGRAMS } from "./monograms";

describe("monograms", () => {
  it("has the fourteen designs in order, each drawing with library fonts and accenting every non-text part", () => {
    expect(MONOGRAMS.map((design) => design.id)).toEqual([
      "mg-vong-chu",
      "mg-ten-vong",
      "mg-vom",
      "mg-cheo",
      "mg-hoa-giua",
      "mg-nguyet-que",
      "mg-vach",
      "mg-ten-canh",
      "mg-love-vong",
      "mg-khung",
      "mg-mr-mrs",
      "mg-vong-la",
      "mg-luu-ngay",
      "mg-cung-hoa",
    ]);
    for (const design of MONOGRAMS) {
      const keys = new Set(design.fields.map((field) => field.key));
      for (const part of design.parts) {
        if (part.kind === "text" || part.kind === "arc") {
          expect(fontFace(part.font), `${design.id} ${part.font}`).toBeDefined();
          if (part.field !== undefined) expect(keys, `${design.id} ${part.field}`).toContain(part.field);
        } else {
          expect(part.accent, `${design.id} ${part.kind}`).toBe(true);
        }
      }
      // Every field shows up in the drawing.
      const drawn = design.parts.flatMap((part) => ("field" in part && part.field ? [part.field] : []));
      expect(new Set(drawn), design.id).toEqual(keys);
    }
  });

  it("gives the standard fields their defaults and limits", () => {
    const fields = designById("mg-hoa-giua")?.fields ?? [];
    expect(fields.map(({ key, value, max }) => [key, value, max])).toEqual([
      ["i1", "M", 2],
      ["i2", "A", 2],
      ["names", "Minh & An", 28],
      ["date", "20 . 10 . 2026", 20],
    ]);
    expect(designById("x")).toBeUndefined();
  });

  it("builds the arrow with a gap from 0.3 to 0.7, heads of length 4 and a dot at the start", () => {
    const [first, second, head1, head2, dot] = arrowParts(0, 0, 100, 0);
    expect(first).toMatchObject({ kind: "line", x1: 0, x2: 30, width: 0.4 });
    expect(second).toMatchObject({ kind: "line", x1: 70, x2: 100 });
    for (const head of [head1, head2]) {
      if (head?.kind !== "line") throw new Error("head is a line");
      expect(Math.hypot(head.x2 - head.x1, head.y2 - head.y1)).toBeCloseTo(4);
      expect(head.x2).toBeCloseTo(100 - 4 * Math.cos(0.45));
    }
    expect(dot).toMatchObject({ kind: "dot", x: 0, y: 0, r: 1.1 });
  });
});
