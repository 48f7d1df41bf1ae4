import { describe, expect, it } from "vitest";
import type { ClassMember, PhotoElement, TextElement } from "../index";
import { album, pane, photo, photoEl, spread } from "../testing/album-fixture";
import { memberPhotos } from "./member-photos";
import {
  portraitGrid,
  setYearbook,
  yearbookAppearances,
  yearbookSpreads,
  type PortraitsPerPage,
  type YearbookOptions,
} from "./yearbook-pages";

const lan: ClassMember = { id: "1", name: "Nguyen Thu Lan", role: "Lớp trưởng", quote: "Cố lên" };
const pictures = [
  photo("portrait", { name: "Nguyễn Thu Lan.JPG" }),
  photo("again", { name: "Nguyen Thu Lan 2.jpg" }),
  photo("other", { name: "Nguyen Thu Lanh.jpg" }),
  photo("code", { name: "12A1-05 Minh.jpg" }),
  photo("given", { name: "Hoa.png" }),
  photo("shared", { name: "Nam.jpg" }),
];

describe("matching photos to pupils by file name", () => {
  const matched = memberPhotos(
    [
      lan,
      { id: "12A1-05", name: "Lê Minh" },
      { id: "3", name: "Trần Thị Hoa" },
      { id: "4", name: "Võ Nam" },
      { id: "5", name: "Đỗ Nam" },
      { id: "6", name: "Mai Chi", photo: "Hoa.png" },
    ],
    pictures,
  );

  it.each([
    [
      "diacritics and extension case do not matter; a name plus a number counts, a longer word does not",
      "1",
      "portrait",
      ["portrait", "again"],
    ],
    ["a code of three characters or more begins the file name", "12A1-05", "code", ["code"]],
    ["a given name alone is used when it is unique", "3", "given", ["given"]],
    ["a shared given name is linked to no one", "4", null, []],
    ["the photo column names the portrait", "6", "given", ["given"]],
  ])("%s", (_, id, portrait, all) => {
    expect(matched.get(id)).toEqual({ portrait, all });
  });
});

describe("portrait pages", () => {
  it.each([
    [4, 1.5, 2, 2],
    [6, 1.5, 3, 2],
    [6, 1.1, 2, 3],
    [9, 0.75, 3, 3],
    [12, 1.5, 4, 3],
    [12, 1, 3, 4],
  ])("%i per page on aspect %f: %i x %i", (perPage, aspect, cols, rows) => {
    expect(portraitGrid(perPage as PortraitsPerPage, aspect)).toEqual({ cols, rows });
  });

  const options: YearbookOptions = {
    perPage: 12,
    showRole: true,
    showQuote: true,
    font: "Be Vietnam Pro",
    color: "#1D1D1F",
  };

  it("puts 13 pupils on one spread, 12 on the left page and 1 on the right, with fresh ids", () => {
    const members = Array.from({ length: 13 }, (_, i) => (i === 0 ? lan : { id: String(i + 1), name: `Bạn ${i + 1}` }));
    let next = 0;
    const spreads = yearbookSpreads(album({ photos: pictures }), members, options, () => `n${next++}`);
    expect(spreads).toHaveLength(1);
    const [left, right] = spreads[0]!.panes;
    expect([spreads[0]!.id, left!.side, right!.side]).toEqual(["n0", "left", "right"]);
    const photosOf = (elements: readonly { type: string }[]) => elements.filter((e) => e.type === "photo");
    expect(photosOf(left!.elements)).toHaveLength(12);
    expect(photosOf(right!.elements)).toHaveLength(1);
    expect((left!.elements[0] as PhotoElement).photoId).toBe("portrait");
    expect((left!.elements.slice(1, 4) as TextElement[]).map((e) => e.text)).toEqual([
      "Nguyen Thu Lan",
      "Lớp trưởng",
      "“Cố lên”",
    ]);
    const ids = [
      spreads[0]!.id,
      left!.id,
      right!.id,
      ...left!.elements.map((e) => e.id),
      ...right!.elements.map((e) => e.id),
    ];
    expect(new Set(ids).size).toBe(ids.length);
  });

  it("fits the portrait above its text lines and stacks the texts under it", () => {
    // 300 × 200 mm pages: aspect 1.5, nine to a page in 3 × 3 cells of 26.67 × 23.33 %.
    const [first] = yearbookSpreads(
      album({ photos: pictures }),
      [lan],
      { ...options, perPage: 9, showQuote: false },
      () => "x",
    );
    const [photoEl, name, role] = first!.panes[0]!.elements as [PhotoElement, TextElement, TextElement];
    const cellW = 80 / 3;
    const nameSize = cellW * 0.11;
    const photoH = 70 / 3 - (nameSize * 1.25 * 2 + 1) * 1.5;
    expect(photoEl.h).toBeCloseTo(photoH, 6);
    expect(photoEl.w).toBeCloseTo(photoH / 2, 6);
    expect(photoEl.x).toBeCloseTo(7 + (cellW - photoH / 2) / 2, 6);
    expect(photoEl.y).toBeCloseTo(10.5, 6);
    expect(name).toMatchObject({
      x: 7,
      w: cellW,
      weight: 600,
      font: "Be Vietnam Pro",
      lineHeight: 1.2,
      align: "center",
    });
    expect(name.y).toBeCloseTo(10.5 + photoH + 1.5, 6);
    expect(name.size).toBeCloseTo(nameSize, 6);
    expect(role.y).toBeCloseTo(name.y + name.h + 0.45, 6);
    expect(role.size).toBeCloseTo(nameSize * 0.78, 6);
    expect(first!.panes[1]!.elements).toEqual([]);
    expect(first!.panes[0]!.elements).toHaveLength(3);
  });
});

describe("appearances", () => {
  const members: ClassMember[] = [lan, { id: "2", name: "Lê Minh" }];
  const value = album({
    photos: pictures,
    spreads: [
      spread("s1", pane("l", "left", [photoEl("a", "portrait"), photoEl("b", "again"), photoEl("c", "other")])),
      spread("s2", pane("f", "full", [photoEl("d", null)])),
    ],
    cover: {
      kind: "photo",
      spread: spread("cv", pane("cvp", "full", [photoEl("e", "again")])),
      leafThicknessMm: 0.5,
      wrapMm: 15,
      basis: { pageWidthMm: 300, pageHeightMm: 200, spineMm: 10, wrapMm: 15 },
    },
  });

  it("counts the frames of the spreads and the cover showing each pupil's photos", () => {
    const result = yearbookAppearances(value, members, 2);
    expect([...result.counts]).toEqual([
      ["1", 3],
      ["2", 0],
    ]);
    expect(result.missing).toEqual([{ member: members[1], count: 0 }]);
    expect(yearbookAppearances(value, members, 4).missing.map((m) => m.count)).toEqual([3, 0]);
  });

  it.each([
    [0, 1],
    [25, 20],
    [2.6, 3],
    [Number.NaN, 1],
  ])("stores the minimum %f as %i", (min, stored) => {
    expect(setYearbook(value, members, min).yearbook).toEqual({ members, min: stored });
  });
});
