import { layoutForAspect, MAX_SPREADS } from "@quilmora/domain";
import type { Album, GridNode, LayoutKind, LayoutTemplate } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { photo, smallAlbum } from "../../../domain/src/testing/album-fixture";
import { autoLayoutAlbum, describeAutoLayout } from "./auto-layout";

/** A grid template as the library stores it: laid out once for a reference shape. */
const grid = (id: string, kind: LayoutKind, root: GridNode): LayoutTemplate =>
  layoutForAspect(
    {
      id,
      name: id,
      category: "Cơ bản",
      kind,
      photoCount: 0,
      background: { type: "color", color: "#FFFFFF" },
      elements: [],
      slotOrientation: [],
      grid: { margin: 0.05, gutter: 0.01, root },
    },
    kind === "spread" ? 1.5 : 0.75,
  );

const TEMPLATES = [
  grid("one", "spread", { slot: 0 }),
  grid("two", "spread", { row: [{ slot: 0 }, { slot: 1 }] }),
  grid("page", "page", { slot: 0 }),
];

const MINUTE = 60_000;
const shoot = (count: number, palette?: string[]) =>
  Array.from({ length: count }, (_, i) =>
    photo(`p${i}`, {
      takenAt: 1_700_000_000_000 + i * MINUTE,
      ...(palette ? { analysis: { v: 2, hash: i.toString(16).padStart(16, "a"), sharp: 1, palette } } : {}),
    }),
  );
const wide = (extra: Partial<Album> = {}) =>
  smallAlbum({ spec: { ...smallAlbum().spec, pageWidthMm: 300, pageHeightMm: 200 }, photos: shoot(12), ...extra });

let next = 0;
const ids = () => `id${(next += 1)}`;

describe("autoLayoutAlbum", () => {
  it.each([
    [1, 1],
    [2, 1],
    [41, 21],
    [40, 20],
    [0, 1],
    [1000, MAX_SPREADS],
  ])("%s pages give %s spreads", (pages, spreads) => {
    const result = autoLayoutAlbum(wide(), TEMPLATES, { pages, preferred: ["two"], seed: 7 }, ids);
    expect(result.spreads).toHaveLength(spreads);
  });

  it("lays grids out for the album's page shape and places the photos in time order", () => {
    const album = wide({ photos: [...shoot(2)].reverse() });
    const result = autoLayoutAlbum(album, [TEMPLATES[1]!], { pages: 2, preferred: [], seed: 1 }, ids);
    const [left, right] = result.spreads[0]!.panes[0]!.elements;
    // On a 3:1 spread the margin of 5 % of the height is a third of that across.
    expect(left).toMatchObject({ photoId: "p0", x: 1.667, y: 5, h: 90 });
    expect(right).toMatchObject({ photoId: "p1" });
  });

  it("keeps the album when no template fits, and colours by the photos only when asked", () => {
    const album = wide({ photos: shoot(4, ["#2B3A55", "#E8D8C4"]) });
    expect(autoLayoutAlbum(album, [], { pages: 4, preferred: [], seed: 1 }, ids)).toBe(album);
    const plain = autoLayoutAlbum(album, TEMPLATES, { pages: 4, preferred: [], seed: 1 }, ids);
    const toned = autoLayoutAlbum(album, TEMPLATES, { pages: 4, preferred: [], seed: 1, tones: true }, ids);
    const backgrounds = (value: Album) =>
      value.spreads.flatMap((s) => s.panes.map((p) => JSON.stringify(p.background)));
    expect(backgrounds(plain).every((b) => b.includes("#FFFFFF"))).toBe(true);
    expect(backgrounds(toned)).not.toEqual(backgrounds(plain));
  });
});

describe("describeAutoLayout", () => {
  it("summarises over the same spread count, with chapters and similar photos as chosen", () => {
    const late = shoot(6).map((p) => ({ ...p, id: `late-${p.id}`, takenAt: p.takenAt + 300 * MINUTE }));
    const album = wide({ photos: [...shoot(6), ...late] });
    const summary = describeAutoLayout(album, { pages: 41 });
    expect(summary.chapters.map((c) => [c.photos, c.spreads])).toEqual([
      [6, 11],
      [6, 10],
    ]);
    expect(describeAutoLayout(album, { pages: 41, chapters: false, similar: "all" })).toEqual({
      chapters: [{ from: 1_700_000_000_000, to: 1_700_000_000_000 + 305 * MINUTE, photos: 12, spreads: 21 }],
      groups: 0,
      skipped: 0,
      used: 12,
    });
  });
});
