import { describe, expect, it } from "vitest";
import { parseLastAlbumSpec } from "./last-album-choice";

describe("parseLastAlbumSpec", () => {
  it.each([
    ["a width below 5", { ratio: "square", w: 4, h: 20, binding: "flat", preset: "std" }],
    ["a height above 80", { ratio: "square", w: 20, h: 81, binding: "flat", preset: "std" }],
    ["a text width", { ratio: "square", w: "20", h: 20 }],
    ["an unknown shape", { ratio: "round", w: 20, h: 20 }],
    ["a list", [20, 30]],
    ["nothing", null],
  ])("ignores a record with %s as a whole", (_case, raw) => {
    expect(parseLastAlbumSpec(raw)).toBeNull();
  });

  it("restores a record as stored, and reads an unknown binding or preset as the defaults", () => {
    expect(parseLastAlbumSpec({ ratio: "landscape", w: 12.5, h: 20, binding: "sheet", preset: "wide" })).toEqual({
      ratio: "landscape",
      w: 12.5,
      h: 20,
      binding: "sheet",
      preset: "wide",
    });
    expect(parseLastAlbumSpec({ ratio: "portrait", w: 20, h: 30, binding: "spiral", preset: 7 })).toMatchObject({
      binding: "flat",
      preset: "std",
    });
  });
});
