import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { MAX_PANE_ELEMENTS } from "../album/album-limits";
import type { Album } from "../album/album-types";
import type { Element } from "../elements/element-types";
import { album, idSequence, pane, photo, photoEl, spread, textEl } from "../testing/album-fixture";
import { setNameCollation } from "../smart-plan/time-order";
import { FIXTURE_TEMPLATES, fixtureTemplate, plainTemplate, slotEl } from "../testing/layout-fixtures";
import {
  arrangementsFor,
  arrangeSpread,
  crossesSpine,
  cycleSpreadLayout,
  isPhotoOnly,
  layoutsForBinding,
  maxSpreadPhotos,
  spreadPhotoIds,
} from "./arrange-spread";

const four = (id: string) =>
  plainTemplate(
    id,
    "spread",
    [0, 1, 2, 3].map((i) => slotEl(`${id}${i}`, i, 2 + i * 24.5, 5, 22, 90)),
  );
const photos = ["a", "b", "c", "d", "e"].map((id, i) => photo(id, { takenAt: i }));
const withPhotos = (extra: Partial<Album> = {}): Album =>
  album({
    photos,
    spreads: [
      spread(
        "s1",
        pane("l", "left", [photoEl("x", "b", 1), photoEl("y", "a", 0)]),
        pane("r", "right", [photoEl("z", "a", 0), photoEl("w", "c", 1)]),
      ),
    ],
    ...extra,
  });
const shown = (value: Album) => spreadPhotoIds(value.spreads[0]!);
const keyOf = (value: Album) => value.spreads[0]!.panes.map((p) => p.layoutId).join("+");

describe("template predicates", () => {
  it("tells photo-only templates, the largest spread and which two-page photos cross the fold", () => {
    expect(["p4-luoi", "p1-chu", "p-nhoe", "s2-hai-nua"].map((id) => isPhotoOnly(fixtureTemplate(id)))).toEqual([
      true,
      false,
      false,
      true,
    ]);
    expect(maxSpreadPhotos(FIXTURE_TEMPLATES)).toBe(12);
    expect(maxSpreadPhotos([])).toBe(0);
    expect(
      ["s1-toan", "s5-giua", "s2-hai-nua", "s4-cot", "p1-tran"].map((id) => crossesSpine(fixtureTemplate(id), 3)),
    ).toEqual([true, true, false, false, false]);
  });

  it("offers no spine-crossing template to an album printed as sheets", () => {
    const spec = album().spec;
    expect(layoutsForBinding(FIXTURE_TEMPLATES, spec)).toBe(FIXTURE_TEMPLATES);
    const sheets = layoutsForBinding(FIXTURE_TEMPLATES, { ...spec, binding: "sheet" }).map((t) => t.id);
    expect(sheets).not.toContain("s1-toan");
    expect(sheets).not.toContain("s5-giua");
    expect(sheets).toContain("s2-hai-nua");
    const one = [photo("pano", { width: 9000, height: 3000 })];
    const keys = (binding: "flat" | "sheet") =>
      arrangementsFor(one, FIXTURE_TEMPLATES, { pageAspect: 1.5, binding }).map((a) => a.key);
    expect(keys("flat")).toContain("s1-toan");
    expect(keys("sheet")).not.toContain("s1-toan");
  });
});

describe("arrangementsFor", () => {
  // Equal scores are ordered by key in the collation of the locale.
  beforeAll(() => setNameCollation("vi"));
  afterAll(() => setNameCollation());

  it("ranks fitting photo-only pairs first when the category is preferred, ties by key", () => {
    const two = [photo("p", { width: 4000, height: 6000 }), photo("q", { width: 4000, height: 6000 })];
    const list = arrangementsFor(two, FIXTURE_TEMPLATES, {
      pageAspect: 0.75,
      binding: "flat",
      preferredCategory: "Chỉ ảnh",
    });
    expect(list.every((a) => a.count === 2)).toBe(true);
    // Same page twice costs a little; a creative page beside it costs more for its category.
    expect(list.slice(0, 4).map((a) => [a.key, a.score])).toEqual([
      ["s2-hai-nua", 0],
      ["p1-tran+p1-tran", 0.1],
      ["p-nhoe+p1-tran", 0.3],
      ["p1-tran+p-nhoe", 0.3],
    ]);
    expect([...list].sort((a, b) => a.score - b.score).map((a) => a.score)).toEqual(list.map((a) => a.score));
    expect(arrangementsFor([], FIXTURE_TEMPLATES, { pageAspect: 1, binding: "flat" })).toEqual([]);
  });
});

describe("arrangeSpread", () => {
  it("lays out the first four of five photos when only four-photo templates exist, keeping the spread's id", () => {
    const result = arrangeSpread(withPhotos(), "s1", ["a", "b", "c", "d", "e", "a"], [four("q1")], idSequence());
    expect(result.used).toBe(4);
    expect(result.album.spreads[0]!.id).toBe("s1");
    expect(shown(result.album).sort()).toEqual(["a", "b", "c", "d"]);
    expect(keyOf(result.album)).toBe("q1");
  });

  it("leaves the album when nothing fits or the spread is missing", () => {
    const before = withPhotos();
    expect(arrangeSpread(before, "s1", ["a"], [four("q1")], idSequence())).toEqual({ album: before, used: 0 });
    expect(arrangeSpread(before, "zz", ["a"], FIXTURE_TEMPLATES, idSequence())).toEqual({ album: before, used: 0 });
  });
});

describe("cycleSpreadLayout", () => {
  const templates = [four("q1"), four("q2"), four("q3")];
  const base = () =>
    arrangeSpread(
      album({ photos, spreads: [spread("s1", pane("f", "full"))] }),
      "s1",
      ["a", "b", "c", "d"],
      templates,
      idSequence(),
    ).album;

  it("reads the spread's photos left pane first in slot order, without repeats", () => {
    expect(shown(withPhotos())).toEqual(["a", "b", "c"]);
  });

  it("steps through the arrangements, wrapping at either end, and starts over from an unknown one", () => {
    const first = base();
    expect(keyOf(first)).toBe("q1");
    const seen: string[] = [];
    let current = first;
    for (let i = 0; i < 3; i++) {
      const next = cycleSpreadLayout(current, "s1", templates, idSequence("c"));
      expect(next.total).toBe(3);
      current = next.album;
      seen.push(`${next.index}:${keyOf(current)}`);
    }
    expect(seen).toEqual(["2:q2", "3:q3", "1:q1"]);
    expect(shown(current).sort()).toEqual(["a", "b", "c", "d"]);
    expect(cycleSpreadLayout(first, "s1", templates, idSequence(), -1)).toMatchObject({ index: 3 });

    const handMade = withPhotos({
      spreads: [
        spread(
          "s1",
          pane(
            "f",
            "full",
            ["a", "b", "c", "d"].map((id, i) => photoEl(id, id, i)),
          ),
        ),
      ],
    });
    expect(cycleSpreadLayout(handMade, "s1", templates, idSequence())).toMatchObject({ index: 1, total: 3 });
    expect(cycleSpreadLayout(handMade, "s1", templates, idSequence(), -1)).toMatchObject({ index: 3, total: 3 });
    expect(cycleSpreadLayout(handMade, "zz", templates, idSequence())).toEqual({ album: handMade, index: 0, total: 0 });
    const empty = withPhotos({ spreads: [spread("s1", pane("f", "full"))] });
    expect(cycleSpreadLayout(empty, "s1", templates, idSequence())).toEqual({ album: empty, index: 0, total: 0 });
  });
  describe("the spread's other elements", () => {
    const pages = plainTemplate("pp", "page", [slotEl("pp0", 0, 5, 5, 40, 90), slotEl("pp1", 1, 55, 5, 40, 90)]);
    const both = [four("q1"), pages];
    const backdrop: Element = {
      ...{ id: "bd", x: 0, y: 0, w: 100, h: 30, rotation: 0, opacity: 1, locked: false },
      ...{ type: "box", fill: "#EEEEEE", radius: 2, shadow: false },
    };
    const title = textEl("title", { x: 10, y: 70, w: 30, h: 10, size: 5 });
    const start = withPhotos({
      spreads: [
        spread(
          "s1",
          pane("l", "left", [backdrop, photoEl("x", "a", 0), photoEl("y", "b", 1)]),
          pane("r", "right", [photoEl("z", "c", 0), photoEl("w", "d", 1), title]),
        ),
      ],
    });
    const kept = (value: Album) =>
      value.spreads[0]!.panes.map((p) => [p.side, p.elements.map((e) => (e.type === "photo" ? "photo" : e))]);

    it("stay where they were on the paper, under or over the frames, through a switch to one pane and back", () => {
      const once = cycleSpreadLayout(start, "s1", both, idSequence("c"));
      const twice = cycleSpreadLayout(once.album, "s1", both, idSequence("d"));
      const [full, split] = keyOf(once.album) === "q1" ? [once.album, twice.album] : [twice.album, once.album];
      expect(kept(full)).toEqual([
        [
          "full",
          [
            { ...backdrop, w: 50, radius: 1 },
            ...["photo", "photo", "photo", "photo"],
            { ...title, x: 55, w: 15, size: 2.5 },
          ],
        ],
      ]);
      expect(kept(split)).toEqual([
        ["left", [backdrop, "photo", "photo"]],
        ["right", ["photo", "photo", title]],
      ]);
      expect(shown(full).sort()).toEqual(["a", "b", "c", "d"]);
    });

    it("stay when the spread is laid out again with chosen photos", () => {
      const { album: laidOut, used } = arrangeSpread(start, "s1", ["d", "c", "b", "a"], [pages], idSequence());
      expect(used).toBe(4);
      expect(kept(laidOut)).toEqual(kept(start));
    });

    it("leave out an arrangement that would put more on one pane than an album holds", () => {
      const crowded = Array.from({ length: MAX_PANE_ELEMENTS - 2 }, (_, i) => textEl(`t${i}`));
      const full = withPhotos({
        spreads: [
          spread("s1", pane("f", "full", [...["a", "b", "c", "d"].map((id, i) => photoEl(id, id, i)), ...crowded])),
        ],
      });
      const result = cycleSpreadLayout(full, "s1", both, idSequence());
      expect(result).toMatchObject({ index: 1, total: 1 });
      expect(keyOf(result.album)).toBe("pp+pp");
    });
  });
});
