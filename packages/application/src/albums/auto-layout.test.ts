import type { Album, Spread } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { pane, smallAlbum } from "../testing/album-fixtures";
import { autoLayoutAlbum, describeAutoLayout } from "./auto-layout";
import type { PlanOptions, SmartPlanner } from "./auto-layout";

function planner(count: (options: PlanOptions) => number) {
  const asked: PlanOptions[] = [];
  const fake: SmartPlanner = {
    plan: (_photos, _templates, options, ids) => {
      asked.push(options);
      return Array.from({ length: count(options) }, (): Spread => ({ id: ids(), panes: [pane(ids(), "full")] }));
    },
    summarize: (photos, spreadCount, options) => ({
      chapters: options.chapters ? [] : [{ from: 0, to: 0, photos: 0, spreads: 0 }],
      groups: spreadCount,
      skipped: options.similar === "all" ? 0 : 1,
      used: photos.length,
    }),
    applyPhotoTones: (album: Album) => ({ ...album, name: "toned" }),
  };
  return { fake, asked };
}

let next = 0;
const ids = () => `id${(next += 1)}`;

describe("autoLayoutAlbum", () => {
  it.each([
    [1, 1],
    [2, 1],
    [41, 21],
    [40, 20],
    [0, 1],
  ])("%s pages ask for %s spreads, with the page aspect and the defaults", (pages, spreads) => {
    const { fake, asked } = planner((options) => options.spreadCount);
    const result = autoLayoutAlbum(smallAlbum(), [], { pages, preferred: ["a"], seed: 7 }, ids, fake);
    expect(asked[0]).toEqual({
      spreadCount: spreads,
      preferred: ["a"],
      seed: 7,
      pageAspect: 1,
      chapters: true,
      similar: "one",
      onceCategories: [],
    });
    expect(result.spreads).toHaveLength(spreads);
  });

  it("keeps the album when the plan is empty, cuts a plan past the cap and applies tones only when asked", () => {
    const album = smallAlbum();
    expect(autoLayoutAlbum(album, [], { pages: 10, preferred: [], seed: 1 }, ids, planner(() => 0).fake)).toBe(album);
    const long = autoLayoutAlbum(
      album,
      [],
      { pages: 10, preferred: [], seed: 1, tones: true },
      ids,
      planner(() => 250).fake,
    );
    expect(long.spreads).toHaveLength(200);
    expect(long.name).toBe("toned");
  });
});

describe("describeAutoLayout", () => {
  it("asks the planner with the same spread count", () => {
    const summary = describeAutoLayout(smallAlbum(), { pages: 41, similar: "all" }, planner(() => 0).fake);
    expect(summary).toEqual({ groups: 21, used: 2, chapters: [], skipped: 0 });
  });
});
