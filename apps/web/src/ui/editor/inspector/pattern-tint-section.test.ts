import { album, pane, spread } from "../../../../../../packages/domain/src/testing/album-fixture";
import { describe, expect, it } from "vitest";
import { tintPanes } from "./pattern-tint-section";

const textured = (id: string, side: "left" | "right" | "full", assetId = "c-hong") => ({
  ...pane(id, side),
  background: { type: "texture" as const, assetId },
});

describe("tintPanes", () => {
  const book = album({
    spreads: [
      spread("s1", textured("s1l", "left"), textured("s1r", "right")),
      spread("s2", textured("s2f", "full"), textured("x", "full", "c-cuong")),
    ],
  });
  const tint = { ground: "#1D1D1F", ink: "#C8A55A" };
  const backgroundOf = (result: typeof book, spreadIndex: number, paneIndex: number) =>
    result.spreads[spreadIndex]!.panes[paneIndex]!.background;

  it("tints both pages of the spread that share the pattern and no other spread", () => {
    const result = tintPanes(book, "s1", "c-hong", tint);
    expect(backgroundOf(result, 0, 0)).toEqual({ type: "texture", assetId: "c-hong", tint });
    expect(backgroundOf(result, 0, 1)).toEqual({ type: "texture", assetId: "c-hong", tint });
    expect(result.spreads[1]).toBe(book.spreads[1]);
  });

  it("reaches every page with the pattern across the album, and only those", () => {
    const result = tintPanes(book, null, "c-hong", tint);
    expect(backgroundOf(result, 1, 0)).toEqual({ type: "texture", assetId: "c-hong", tint });
    expect(backgroundOf(result, 1, 1)).toEqual({ type: "texture", assetId: "c-cuong" });
  });

  it("gives the same album back when the tint is already there, and removes it for none", () => {
    const tinted = tintPanes(book, "s1", "c-hong", tint);
    expect(tintPanes(tinted, "s1", "c-hong", { ...tint })).toBe(tinted);
    expect(backgroundOf(tintPanes(tinted, "s1", "c-hong", null), 0, 0)).toEqual({ type: "texture", assetId: "c-hong" });
  });
});
