import { describe, expect, it } from "vitest";
import { albumSchema } from "../schemas/album-schema";
import { createAlbum } from "./create-album";
import type { CreateAlbumInput } from "./create-album";

const deps = () => {
  let n = 0;
  return { id: () => `id${++n}`, clock: { now: () => 1_700_000_000_123 } };
};

const input = (extra: Partial<CreateAlbumInput> = {}): CreateAlbumInput => ({
  ownerId: "u1",
  name: "Cưới Lan",
  widthCm: 30,
  heightCm: 30,
  binding: "flat",
  bleedMm: 3,
  ...extra,
});

describe("createAlbum", () => {
  it("makes a valid album with one spread of two blank pages, ids drawn album, spread, left, right", () => {
    const album = createAlbum(input(), deps());
    expect(albumSchema.safeParse(album).success).toBe(true);
    expect(album).toMatchObject({
      schemaVersion: 1,
      id: "id1",
      ownerId: "u1",
      photos: [],
      createdAt: 1_700_000_000_123,
      updatedAt: 1_700_000_000_123,
    });
    expect(album.spreads).toEqual([
      {
        id: "id2",
        panes: [
          { id: "id3", side: "left", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements: [] },
          { id: "id4", side: "right", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements: [] },
        ],
      },
    ]);
  });

  it.each([
    ["   ", "Album chưa đặt tên"],
    ["  Kỷ yếu 12A  ", "Kỷ yếu 12A"],
    ["x".repeat(130), "x".repeat(120)],
    [`${"x".repeat(119)}😀`, "x".repeat(119)],
  ])("names %j as %j", (name, expected) => {
    expect(createAlbum(input({ name }), deps()).name).toBe(expected);
  });

  it.each([
    [20.04, 29.96, 200, 300],
    [12.35, 12.25, 124, 123],
    [15, 20, 150, 200],
  ])("turns %f × %f cm into %i × %i mm", (widthCm, heightCm, width, height) => {
    const { spec } = createAlbum(input({ widthCm, heightCm }), deps());
    expect([spec.pageWidthMm, spec.pageHeightMm]).toEqual([width, height]);
  });

  it("keeps binding and bleed and always a 6 mm safe margin", () => {
    expect(createAlbum(input({ binding: "sheet", bleedMm: 5 }), deps()).spec).toMatchObject({
      binding: "sheet",
      bleedMm: 5,
      safeMm: 6,
    });
  });
});
