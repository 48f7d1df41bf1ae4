import { describe, expect, it } from "vitest";
import { pane, photoEl } from "../testing/album-fixture";
import { orientationOf, photosBySlot } from "./instantiate-layout";

describe("orientationOf", () => {
  it.each([
    [1.12, 1, "square"],
    [1.13, 1, "landscape"],
    [0.89, 1, "square"],
    [0.88, 1, "portrait"],
  ])("%s × %s is %s", (width, height, expected) => {
    expect(orientationOf(width, height)).toBe(expected);
  });
});

describe("photosBySlot", () => {
  it("orders by slot number, leaves unused numbers out and keeps empty slots as null", () => {
    const value = pane("p", "left", [photoEl("a", "x", 2), photoEl("b", null, 0), photoEl("c", "y", 2)]);
    expect(photosBySlot(value)).toEqual([null, "x"]);
  });
});
