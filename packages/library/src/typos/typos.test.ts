import type { TypoLines } from "@quilmora/domain";
import { describe, expect, it, vi } from "vitest";
import { EDIT_FONTS } from "./edit-fonts";
import { COLLECTED_SOURCE, MAKER_SOURCE, PRODUCT_SOURCE } from "./typo-groups";
import { createTypoLinesLoader, loadTypoLines, type TypoLinesFile } from "./typo-lines";
import {
  groupTypos,
  hasEditableText,
  LINE_ORNAMENT_GROUPS,
  LINE_ORNAMENTS,
  typoById,
  typoGroupsForInterface,
  TYPO_GROUPS,
  TYPOS,
  typosForInterface,
  typoUrl,
} from "./typos";

describe("typography catalogue", () => {
  it("holds the groups in order with their counts", () => {
    expect(TYPOS).toHaveLength(1707);
    expect(TYPO_GROUPS.map((g) => [g.id, g.count])).toEqual([
      ["co-ban", 6],
      ["quilmora-tieng-anh", 176],
      ["qm-ky-yeu", 100],
      ["qm-hoc-sinh", 100],
      ["qm-su-kien", 100],
      ["qm-baby", 100],
      ["cuoi", 65],
      ["ten-bai-hat", 52],
      ["tinh-cam", 155],
      ["co-trang", 65],
      ["cuoi-tieng-anh", 83],
      ["le-tet", 75],
      ["tieng-anh", 630],
    ]);
    expect(TYPO_GROUPS[0]?.label).toBe("Có sẵn");
    expect(new Set([...TYPOS, ...LINE_ORNAMENTS].map((e) => e.id)).size).toBe(1707 + 41);
  });

  it("keeps the sources, tints and languages of each row", () => {
    const tally = (pick: (e: (typeof TYPOS)[number]) => unknown) => {
      const counts: Record<string, number> = {};
      for (const e of TYPOS) counts[String(pick(e))] = (counts[String(pick(e))] ?? 0) + 1;
      return counts;
    };
    expect(tally((e) => e.source)).toEqual({ [PRODUCT_SOURCE]: 582, [MAKER_SOURCE]: 208, [COLLECTED_SOURCE]: 917 });
    const shipped = TYPOS.filter((e) => e.source !== PRODUCT_SOURCE);
    expect(shipped.filter((e) => e.tint)).toHaveLength(859);
    expect(shipped.filter((e) => !e.tint)).toHaveLength(266);
    expect(TYPOS.filter((e) => e.source === PRODUCT_SOURCE).every((e) => e.tint)).toBe(true);
    expect(
      TYPOS.filter((e) => e.group === "tinh-cam")
        .map((e) => e.source)
        .indexOf(COLLECTED_SOURCE),
    ).toBe(91);
    expect(tally((e) => `${e.group}:${e.lang}`)).toMatchObject({
      "co-ban:vi": 5,
      "co-ban:en": 1,
      "cuoi:vi": 65,
      "tieng-anh:en": 630,
      "cuoi-tieng-anh:en": 83,
      "le-tet:vi": 75,
      "qm-baby:en": 100,
    });
  });

  it.each([
    ["ty_mai_ben_nhau", "Mãi bên nhau", 0.231, "/library/typo/ty_mai_ben_nhau.svg"],
    ["ty_our_day", "Our wedding day", 0.192, "/library/typo/ty_our_day.svg"],
    ["qm-en-01-our-story", "Our story", 0.29, "/library/typo/quilmora-en/qm-en-01-our-story.svg"],
    [
      "qm-en-06-happily-ever-after",
      "Happily ever after",
      0.245,
      "/library/typo/quilmora-en/qm-en-06-happily-ever-after.svg",
    ],
    ["qm-en-31-the-perfect-day", "The perfect day", 0.284, "/library/typo/quilmora-en/qm-en-31-the-perfect-day.svg"],
    ["qm-en-36-mine-forever", "Mine forever", 0.345, "/library/typo/quilmora-en/qm-en-36-mine-forever.svg"],
    ["qm-en-61-memories", "Memories", 0.288, "/library/typo/quilmora-en/qm-en-61-memories.svg"],
  ])("carries %s as %s at %d", (id, name, ratio, url) => {
    expect(typoById(id)).toMatchObject({ name, ratio, url });
    expect(typoUrl(id)).toBe(url);
  });

  it("forms ids and names by source", () => {
    const byGroup = (group: string) => TYPOS.filter((e) => e.group === group);
    expect(
      byGroup("quilmora-tieng-anh").every((e, i) => e.id.startsWith(`qm-en-${String(i + 1).padStart(2, "0")}-`)),
    ).toBe(true);
    for (const [group, code] of [
      ["qm-ky-yeu", "ky"],
      ["qm-hoc-sinh", "hs"],
      ["qm-su-kien", "sk"],
      ["qm-baby", "bb"],
    ]) {
      expect(
        byGroup(group!).every((e, i) =>
          new RegExp(`^qm-${code}-${String(i + 1).padStart(3, "0")}-[a-z0-9-]+$`).test(e.id),
        ),
      ).toBe(true);
      expect(byGroup(group!)[0]?.url).toMatch(/^\/library\/typo\/quilmora-chu-de\/qm-/);
    }
    for (const e of TYPOS.filter((x) => x.source === MAKER_SOURCE))
      expect(e.id).toMatch(new RegExp(`^dl-${e.group}-[a-z]+-\\d{2}-\\d$`));
    for (const e of TYPOS.filter((x) => x.source === COLLECTED_SOURCE)) {
      expect(e.id).toMatch(new RegExp(`^st-${e.group}-([a-z]+-typo|typo-[a-z]+)-\\d{4}$`));
      expect(e.url).toBe(`/library/typo/${e.group}/${e.id}.svg`);
    }
    expect(byGroup("cuoi")[58]?.name).toBe("Cưới 59");
    expect(byGroup("tieng-anh")[91]?.name).toBe("Câu nói tiếng Anh 92");
    // The product's own names are their phrases.
    expect(
      byGroup("qm-baby").every((e) =>
        e.id.endsWith(
          e.name
            .toLowerCase()
            .replace(/'/g, "")
            .replace(/[^a-z0-9]+/g, "-")
            .replace(/-$/, ""),
        ),
      ),
    ).toBe(true);
  });

  it("shows the English interface only English lettering, regrouped", () => {
    const shown = typosForInterface("en");
    expect(shown).toHaveLength(1 + 576 + 713);
    expect(shown.filter((e) => e.group === "co-ban").map((e) => e.id)).toEqual(["ty_our_day"]);
    expect(shown.some((e) => e.source === MAKER_SOURCE)).toBe(false);
    expect(typoGroupsForInterface("en")[0]).toEqual({ id: "co-ban", label: "Có sẵn", count: 1 });
    expect(typosForInterface("vi")).toBe(TYPOS);
    expect(typoGroupsForInterface("vi")).toEqual(TYPO_GROUPS);
  });

  it("groups by first appearance, labelled by the first member", () => {
    const [a, b] = TYPOS.slice(0, 2) as [(typeof TYPOS)[number], (typeof TYPOS)[number]];
    expect(groupTypos([a, { ...b, group: "x", groupLabel: "X" }, { ...b, groupLabel: "other" }])).toEqual([
      { id: "co-ban", label: "Có sẵn", count: 2 },
      { id: "x", label: "X", count: 1 },
    ]);
    expect(groupTypos([])).toEqual([]);
  });

  it("has editable text for exactly the product pieces outside the built-ins", () => {
    const editable = [...TYPOS, ...LINE_ORNAMENTS].filter((e) => hasEditableText(e.id));
    expect(editable).toHaveLength(576);
    expect(hasEditableText("ty_our_day")).toBe(false);
    expect(hasEditableText("or-trai-tim-mot-net")).toBe(false);
    expect(hasEditableText("qm-en-01-our-story")).toBe(true);
    expect(hasEditableText("no-such-piece")).toBe(false);
  });

  it("answers none and an empty URL for an unknown id", () => {
    expect(typoById("no-such-piece")).toBeUndefined();
    expect(typoUrl("no-such-piece")).toBe("");
  });

  it("maps every drawing key to a library font", () => {
    expect(Object.keys(EDIT_FONTS)).toHaveLength(16);
    expect(EDIT_FONTS.MSD).toEqual({ family: "Corinthia", weight: 400, italic: false, same: false });
    expect(EDIT_FONTS.PFI).toEqual({ family: "Playfair Display", weight: 400, italic: true, same: true });
  });
});

describe("line ornaments", () => {
  it("lists the 41 ornaments in their six groups as recolourable art", () => {
    expect(LINE_ORNAMENT_GROUPS).toEqual([
      { id: "ruy-bang", label: "Ruy băng", count: 6 },
      { id: "trai-tim", label: "Trái tim", count: 8 },
      { id: "net-xoan", label: "Nét xoắn", count: 8 },
      { id: "hoa-la", label: "Hoa lá", count: 8 },
      { id: "khung-goc", label: "Khung và góc", count: 5 },
      { id: "lap-lanh", label: "Lấp lánh", count: 6 },
    ]);
    expect(LINE_ORNAMENTS.slice(0, 3).map((o) => o.id)).toEqual([
      "or-ruy-bang-no",
      "or-ruy-bang-no-nho",
      "or-ruy-bang-dai-bay",
    ]);
    expect(LINE_ORNAMENTS.at(-1)?.id).toBe("or-lap-lanh-mat-troi");
    for (const o of LINE_ORNAMENTS) {
      expect(o).toMatchObject({
        source: "quilmora",
        tint: true,
        kind: "ornament",
        url: `/library/ornament/${o.id}.svg`,
      });
      expect(o.id.startsWith(`or-${o.group}-`)).toBe(true);
      expect(o.lang).toBeUndefined();
    }
    expect(typoById("or-net-xoan-gach-chan")?.ratio).toBe(0.114);
    expect(typoById("or-hoa-la-duong-ke-la")?.ratio).toBe(0.097);
    expect(typoUrl("or-hoa-la-duong-ke-la")).toBe("/library/ornament/or-hoa-la-duong-ke-la.svg");
  });
});

describe("line data loading", () => {
  const lines: TypoLines = { lines: [{ t: "HI", k: "MON", s: 0.1, w: 0.5, tr: 0, x: 0.25, y: 0.1, a: "c" }], bars: [] };
  const file = (id: string): TypoLinesFile => ({ [id]: lines });

  it("loads each file once, on the first call, and answers later calls from it", async () => {
    const en = vi.fn(async () => file("qm-en-01-x"));
    const themes = vi.fn(async () => file("qm-ky-001-y"));
    const load = createTypoLinesLoader([en, themes]);
    expect(en).not.toHaveBeenCalled();
    const answers = await Promise.all([load("qm-en-01-x"), load("qm-ky-001-y"), load("dl-cuoi-hong-01-1")]);
    expect(answers).toEqual([lines, lines, undefined]);
    await load("qm-en-01-x");
    expect(en).toHaveBeenCalledTimes(1);
    expect(themes).toHaveBeenCalledTimes(1);
  });

  it("answers none after a failed load and tries again on the next call", async () => {
    let fail = true;
    const en = vi.fn(async () => {
      if (fail) throw new TypeError("Failed to fetch dynamically imported module");
      return file("qm-en-01-x");
    });
    const load = createTypoLinesLoader([en, async () => ({})]);
    expect(await load("qm-en-01-x")).toBeUndefined();
    fail = false;
    expect(await load("qm-en-01-x")).toEqual(lines);
    expect(en).toHaveBeenCalledTimes(2);
  });

  it("gives the shipped line data of product pieces and none for the others", async () => {
    const story = await loadTypoLines("qm-en-01-our-story");
    expect(story?.lines.map((l) => l.t)).toEqual(["Our story"]);
    expect(await loadTypoLines("qm-bb-001-" + "x")).toBeUndefined();
    const theme = TYPOS.find((e) => e.group === "qm-baby")!;
    expect((await loadTypoLines(theme.id))?.lines.length).toBeGreaterThan(0);
    expect(await loadTypoLines(TYPOS.find((e) => e.source === MAKER_SOURCE)!.id)).toBeUndefined();
    expect(await loadTypoLines("ty_mai_ben_nhau")).toBeUndefined();
  });
});
