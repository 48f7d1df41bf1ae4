import { describe, expect, it } from "vitest";
import { MAX_SPREADS } from "../album/album-limits";
import type { Pane } from "../album/album-types";
import type { LayoutTemplate } from "../layout/layout-types";
import { album, idSequence, pane, photo, photoEl, spread, textEl } from "../testing/album-fixture";
import {
  addSpread,
  applyLayout,
  blankPane,
  clearSpread,
  duplicateSpread,
  moveSpread,
  moveSpreadTo,
} from "./spread-edits";

const ids = (value: ReturnType<typeof album>) => value.spreads.map((s) => s.id).join(",");

const pageTemplate: LayoutTemplate = {
  id: "two-up",
  name: "Hai ảnh",
  category: "basic",
  kind: "page",
  photoCount: 2,
  background: { type: "color", color: "#F5F0E8" },
  elements: [photoEl("t0", null, 0), photoEl("t1", null, 1), textEl("tt", { maskSlot: 1 })],
  slotOrientation: ["portrait", "portrait"],
};

describe("moveSpreadTo and moveSpread", () => {
  it.each([
    [-5, "s2,s1,s3"],
    [999, "s1,s3,s2"],
    [0, "s2,s1,s3"],
    [Number.NaN, "s2,s1,s3"],
  ])("moves s2 to %s", (to, expected) => {
    expect(ids(moveSpreadTo(album(), "s2", to))).toBe(expected);
  });

  it("returns the same album for its own place, a missing spread or a move off either end", () => {
    const before = album();
    expect(moveSpreadTo(before, "s2", 1)).toBe(before);
    expect(moveSpreadTo(before, "zz", 0)).toBe(before);
    expect(moveSpread(before, "s1", -1)).toBe(before);
    expect(moveSpread(before, "s3", 1)).toBe(before);
    expect(ids(moveSpread(before, "s1", 1))).toBe("s2,s1,s3");
  });
});

describe("applyLayout", () => {
  it("splits a whole-spread pane: a blank left page and a right page filled with all its photos in slot order", () => {
    const full = album({
      spreads: [spread("s", pane("f", "full", [photoEl("b", "p2", 1), photoEl("a", "p1", 0), photoEl("c", "p3", 2)]))],
    });
    const next = applyLayout(full, "s", "right", pageTemplate, idSequence());
    const [left, right] = next.spreads[0]!.panes as [Pane, Pane];
    expect(left).toEqual(blankPane("left", () => "n1"));
    expect(right.side).toBe("right");
    expect(right.id).toBe("n6");
    expect(right.layoutId).toBe("two-up");
    expect(
      right.elements.map((e) => [e.id, e.type === "photo" ? e.photoId : e.type === "text" ? e.maskPhotoId : ""]),
    ).toEqual([
      ["n3", "p1"],
      ["n4", "p2"],
      ["n5", "p2"],
    ]);
  });

  it("counts a repeated slot once and keeps the page's own photos", () => {
    const page = album({
      spreads: [
        spread(
          "s",
          pane("l", "left", [photoEl("x", "p3", 1), photoEl("y", "p1", 1), photoEl("z", "p2", 0)]),
          pane("r", "right", [photoEl("w", "p1", 0)]),
        ),
      ],
    });
    const next = applyLayout(page, "s", "left", pageTemplate, idSequence());
    const left = next.spreads[0]!.panes[0]!;
    expect(left.elements.slice(0, 2).map((e) => (e.type === "photo" ? e.photoId : null))).toEqual(["p2", "p3"]);
    expect(next.spreads[0]!.panes[1]).toBe(page.spreads[0]!.panes[1]);
  });

  it("holds values that a grid laid out for the pane brings outside what an album stores", () => {
    const broken: LayoutTemplate = {
      ...pageTemplate,
      grid: { margin: { x: 0.8, y: 0.1 }, gutter: 0, root: { slot: 0, crop: { x: Number.NaN, zoom: 40 } } },
    };
    const next = applyLayout(album(), "s3", "left", broken, idSequence());
    expect(next.spreads[2]!.panes[0]!.elements[0]).toMatchObject({ w: 0, crop: { x: 50, y: 40, zoom: 10 } });
  });

  it("lays a grid out for the pane's true aspect and frames the faces of the photos entering", () => {
    const faces = [{ x: 0.4, y: 0.7, w: 0.1, h: 0.15, s: 0.9 }];
    const withFaces = album({ photos: [photo("p1", { analysis: { v: 2, hash: "0", sharp: 1, faces } })] });
    const grid: LayoutTemplate = { ...pageTemplate, grid: { margin: 0.05, gutter: 0, root: { slot: 0 } } };
    const next = applyLayout(withFaces, "s1", "full", grid, idSequence());
    // A 3:1 spread: the margin is 5 % of the height and a third of that across; the 3:2 photo overflows only
    // downwards, so the crop moves down until the faces have their room.
    expect(next.spreads[0]!.panes[0]!.elements[0]).toMatchObject({
      x: 1.667,
      y: 5,
      w: 96.667,
      h: 90,
      photoId: "p1",
      crop: { x: 50, y: 100, zoom: 1 },
    });
  });

  it("returns the same album for a missing spread", () => {
    const before = album();
    expect(applyLayout(before, "zz", "left", pageTemplate, idSequence())).toBe(before);
  });
});

describe("spread copies and the spread cap", () => {
  it("duplicates right after, drawing the spread id, then each pane id followed by its elements' ids", () => {
    const next = duplicateSpread(album(), "s1", idSequence());
    expect(ids(next)).toBe("s1,n1,s2,s3");
    const copy = next.spreads[1]!;
    expect(copy.panes.map((p) => [p.id, ...p.elements.map((e) => e.id)])).toEqual([["n2", "n3", "n4"], ["n5"]]);
    expect(copy.panes[0]!.elements[0]).toMatchObject({ photoId: "p1" });
  });

  it("clears to the same arrangement with the spread's own id", () => {
    const next = clearSpread(album(), "s2", idSequence());
    expect(next.spreads[1]).toEqual({ id: "s2", panes: [blankPane("full", () => "n1")] });
    expect(clearSpread(album(), "s1", idSequence()).spreads[0]!.panes.map((p) => `${p.side}:${p.id}`)).toEqual([
      "left:n1",
      "right:n2",
    ]);
  });

  it("refuses to add or duplicate past the cap", () => {
    const full = album({
      photos: [photo("p1")],
      spreads: Array.from({ length: MAX_SPREADS }, (_, i) => spread(`s${i}`, pane(`p${i}`, "full"))),
    });
    expect(duplicateSpread(full, "s3", idSequence())).toBe(full);
    expect(addSpread(full, spread("new", pane("np", "full")))).toBe(full);
    const room = { ...full, spreads: full.spreads.slice(1) };
    expect(ids(addSpread(room, spread("new", pane("np", "full")), -1)).startsWith("new,s1")).toBe(true);
  });
});
