import { describe, expect, it } from "vitest";
import type { PhotoRef, Spread } from "../album/album-types";
import type { LayoutTemplate } from "../layout/layout-types";
import { idSequence, photo } from "../testing/album-fixture";
import { FIXTURE_TEMPLATES, fixtureTemplate, plainTemplate, slotEl } from "../testing/layout-fixtures";
import { mulberry32, planContext, spreadOptions } from "./plan-context";
import { candidateRounds, textKey } from "./plan-costs";
import { planAlbum, planSmartAlbum, suggestedPageCount, summarizeSmartLayout } from "./smart-plan";

const T0 = 1_800_000_000_000;
const MINUTE = 60_000;

const shots = (count: number, extra: (i: number) => Partial<PhotoRef> = () => ({})) =>
  Array.from({ length: count }, (_, i) =>
    photo(`p${String(i).padStart(3, "0")}`, { takenAt: T0 + i * MINUTE, ...extra(i) }),
  );

/** A two-page template of `count` equal columns. */
const columns = (id: string, count: number, extra: Partial<LayoutTemplate> = {}) =>
  plainTemplate(
    id,
    "spread",
    Array.from({ length: count }, (_, i) => slotEl(`${id}${i}`, i, (100 / count) * i + 1, 5, 100 / count - 2, 90)),
    extra,
  );

const photoIds = (spread: Spread) =>
  spread.panes.flatMap((pane) =>
    pane.elements.flatMap((e) => (e.type === "photo" && e.photoId !== null ? [e.photoId] : [])),
  );
const layouts = (spreads: readonly Spread[]) => spreads.map((s) => s.panes.map((p) => p.layoutId).join("+"));

describe("suggestedPageCount", () => {
  it.each([
    [0, 4],
    [10, 6],
    [100, 56],
    [300, 60],
  ])("%s photos suggest %s pages", (count, pages) => {
    expect(suggestedPageCount(count)).toBe(pages);
  });
});

describe("mulberry32", () => {
  it("draws the reference sequence and takes the seed as an unsigned 32-bit integer", () => {
    const draws = mulberry32(1);
    expect([draws(), draws(), draws()]).toEqual([0.6270739405881613, 0.002735721180215478, 0.5274470399599522]);
    const a = mulberry32(-1);
    const b = mulberry32(2 ** 32 - 1);
    expect([a(), a()]).toEqual([b(), b()]);
  });
});

describe("spreadOptions", () => {
  it("lists two-page templates, then ordered pairs of different page templates", () => {
    const [p1, p2, s1] = [fixtureTemplate("p1-tran"), fixtureTemplate("p2-doc"), fixtureTemplate("s2-hai-nua")];
    const keys = (list: LayoutTemplate[]) =>
      spreadOptions(list).map((o) => `${o.templates.map((t) => t.id)}:${o.count}`);
    expect(keys([p1, s1, p2])).toEqual(["s2-hai-nua:2", "p1-tran,p2-doc:3", "p2-doc,p1-tran:3"]);
    expect(keys([p2])).toEqual(["p2-doc,p2-doc:4"]);
  });
});

describe("textKey and candidate rounds", () => {
  it.each([
    ["photos only", "p4-luoi", null],
    ["a sentence", "p1-chu", "ngày chung đôi"],
    ["striking decoration without a language", "s-chu-lon", "lớn:s-chu-lon:&"],
  ])("keys %s", (_name, id, key) => {
    expect(textKey(fixtureTemplate(id))).toBe(key);
  });

  it("keys typography art, collapses white space and drops keys too short to mean anything", () => {
    const typo = {
      ...slotEl("t", 0, 0, 0, 10, 10),
      type: "typo",
      assetId: "ty_mai",
      color: "original",
      ratio: 1,
    } as const;
    const text = (value: string) =>
      ({ ...fixtureTemplate("p1-chu").elements[1]!, text: value }) as LayoutTemplate["elements"][number];
    const lang = (elements: LayoutTemplate["elements"]) => plainTemplate("x", "page", elements, { textLang: "vi" });
    expect(textKey(lang([typo, text("  Mãi   BÊN\nnhau ")]))).toBe("@ty_mai|mãi bên nhau");
    expect(textKey(lang([text("Lá")]))).toBeNull();
    const block = plainTemplate("b", "page", [
      { ...slotEl("k", 0, 0, 0, 50, 40), type: "box", fill: "#8E2A22", radius: 0, shadow: false },
    ]);
    expect(textKey(block)).toBe("lớn:b:khối #8e2a22");
  });

  it("leaves out spent and twin options while fresh ones exist, and falls back to all when none does", () => {
    const [creative, sentence, plain] = [
      fixtureTemplate("p-polaroid"),
      fixtureTemplate("p1-chu"),
      fixtureTemplate("p4-luoi"),
    ];
    const options = spreadOptions([creative, sentence, plain]);
    const ctx = planContext({ spreadCount: 4, preferred: [], seed: 1, onceCategories: ["Sáng tạo"] });
    ctx.used.set("p-polaroid", 1);
    const ids = (rounds: ReturnType<typeof candidateRounds>) =>
      rounds.map((r) => r.map((o) => o.templates.map((t) => t.id).join("+")));
    expect(ids(candidateRounds(options, ctx)).at(-1)).toEqual(["p1-chu+p4-luoi", "p4-luoi+p1-chu"]);
    ctx.usedText.add("ngày chung đôi");
    const rounds = candidateRounds(options, ctx);
    expect(rounds.at(-1)).toHaveLength(options.length);
  });
});

describe("planSmartAlbum", () => {
  const plan = (photos: PhotoRef[], templates: readonly LayoutTemplate[], extra = {}) =>
    planSmartAlbum(
      photos,
      templates,
      { spreadCount: 3, preferred: [], seed: 7, pageAspect: 1.5, ...extra },
      idSequence(),
    );

  it("gives nothing without templates or spreads", () => {
    expect(plan(shots(5), [])).toEqual([]);
    expect(plan(shots(5), FIXTURE_TEMPLATES, { spreadCount: 0 })).toEqual([]);
  });

  it("lets the final spread take exactly the photos left when it can, else leaves the rest out", () => {
    const upToFour = [1, 2, 3, 4].map((n) => columns(`c${n}`, n));
    const placed = (spreads: Spread[]) => spreads.flatMap(photoIds).sort();
    expect(placed(plan(shots(11), upToFour))).toEqual(shots(11).map((p) => p.id));
    // Unused templates come first, so 4 + 3 + 2 photos, and no option takes the 13 left at the end.
    expect(placed(plan(shots(20), upToFour))).toEqual(shots(9).map((p) => p.id));
  });

  it("still gives every spread a template when the photos run out", () => {
    const spreads = plan(shots(2), FIXTURE_TEMPLATES, { spreadCount: 4 });
    expect(spreads).toHaveLength(4);
    expect(spreads.slice(2).every((s) => s.panes.length > 0 && photoIds(s).length === 0)).toBe(true);
  });

  it("uses a creative template, and prints a sentence, at most once while fresh options exist", () => {
    const spreads = plan(shots(80), FIXTURE_TEMPLATES, { spreadCount: 16, onceCategories: ["Sáng tạo"] });
    const used = spreads.flatMap((s) => s.panes.map((p) => p.layoutId));
    for (const id of ["p-polaroid", "p-nhoe", "s-nhoe-3", "p1-chu", "p2-chu", "s-tieu-de", "s-chu-lon"]) {
      expect(used.filter((u) => u === id).length, id).toBeLessThanOrEqual(1);
    }
  });

  it("gives the same spreads for the same seed, and other spreads for other seeds", () => {
    const photos = shots(60, (i) => (i % 3 === 0 ? { width: 4000, height: 6000 } : {}));
    const run = (seed: number) => plan(photos, FIXTURE_TEMPLATES, { spreadCount: 12, seed });
    expect(run(11)).toEqual(run(11));
    expect(new Set([1, 2, 3, 4, 5].map((seed) => layouts(run(seed)).join()))).not.toHaveProperty("size", 1);
  });

  it("draws once per option scored, in the order scored", () => {
    // Three equal one-photo templates: only the draws decide. The second spread scores the two unused ones.
    const same = ["a", "b", "c"].map((id) => columns(id, 1));
    const draws = mulberry32(1);
    const first = [draws(), draws(), draws()];
    const firstPick = first.indexOf(Math.min(...first));
    const rest = [0, 1, 2].filter((i) => i !== firstPick);
    const second = [draws(), draws()];
    const secondPick = rest[second.indexOf(Math.min(...second))]!;
    const spreads = planAlbum(shots(2), same, { spreadCount: 2, preferred: [], seed: 1 }, idSequence());
    expect(layouts(spreads)).toEqual([same[firstPick]!.id, same[secondPick]!.id]);
  });

  it("checks orientations only when the page shape is known", () => {
    // The preferred template has two wide slots; two portraits fit only the other one.
    const wide = plainTemplate("wide", "spread", [slotEl("a", 0, 2, 30, 47, 40), slotEl("b", 1, 51, 30, 47, 40)]);
    const tall = plainTemplate("tall", "spread", [slotEl("a", 0, 20, 5, 20, 90), slotEl("b", 1, 60, 5, 20, 90)]);
    const portraits = shots(2, () => ({ width: 4000, height: 6000 }));
    const options = { spreadCount: 1, preferred: ["wide"], seed: 3 };
    expect(layouts(planAlbum(portraits, [wide, tall], { ...options, pageAspect: 1.5 }, idSequence()))).toEqual([
      "tall",
    ]);
    expect(layouts(planAlbum(portraits, [wide, tall], options, idSequence()))).toEqual(["wide"]);
  });

  it("opens a chapter strong only with two photos per spread, leading with a landscape favourite", () => {
    const one = columns("one", 1);
    const four = columns("four", 4);
    const favourite = (i: number) =>
      i === 1 ? { favorite: true, width: 4000, height: 6000 } : i === 3 ? { favorite: true } : {};
    const strong = plan(shots(4, favourite), [one, four], { spreadCount: 2 });
    expect(photoIds(strong[0]!)).toEqual(["p003"]);
    const weak = plan(
      shots(2, (i) => (i === 1 ? { favorite: true } : {})),
      [one, four],
      { spreadCount: 2 },
    );
    expect(weak.map(photoIds)).toEqual([["p000"], ["p001"]]);
  });

  it("keeps two chapters apart and one photo of each similar group", () => {
    const burst = { v: 2, hash: "0000000000000000", sharp: 1 };
    const photos = shots(12, (i) => ({
      takenAt: T0 + i * MINUTE + (i >= 6 ? 120 * MINUTE : 0),
      ...(i < 3 ? { analysis: { ...burst, sharp: i } } : {}),
    }));
    const summary = summarizeSmartLayout(photos, 4, {});
    expect(summary).toEqual({
      chapters: [
        { from: T0 + 2 * MINUTE, to: T0 + 5 * MINUTE, photos: 4, spreads: 2 },
        { from: T0 + 126 * MINUTE, to: T0 + 131 * MINUTE, photos: 6, spreads: 2 },
      ],
      groups: 1,
      skipped: 2,
      used: 10,
    });
    const spreads = plan(photos, FIXTURE_TEMPLATES, { spreadCount: 4 });
    const placed = spreads.map(photoIds);
    expect(placed.flat()).not.toContain("p000");
    const firstChapter = new Set(["p002", "p003", "p004", "p005"]);
    for (const ids of placed) expect(new Set(ids.map((id) => firstChapter.has(id))).size).toBeLessThanOrEqual(1);
    expect(summarizeSmartLayout(photos, 0, { chapters: false, similar: "all" })).toMatchObject({
      chapters: [{ from: T0, to: T0 + 131 * MINUTE, photos: 12, spreads: 1 }],
      skipped: 0,
    });
  });
});
