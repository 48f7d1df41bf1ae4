import { describe, expect, it } from "vitest";
import type { Album, FaceBox, PhotoRef } from "../album/album-types";
import type { Element, PhotoElement, TextElement } from "../elements/element-types";
import { visibleWindow } from "../face-crop/face-crop";
import { album as baseAlbum, idSequence, pane, photo, spread } from "../testing/album-fixture";
import { applyCoverTemplate, buildCoverPane, coverTemplatePhotoCount, pickPhotos } from "./cover-build";
import { coverGeometry, pctToMm } from "./cover-geometry";
import { setCoverKind } from "./cover-kinds";
import type { CoverBasis, CoverItem, CoverTemplate, CoverTextItem } from "./cover-types";

const BASIS: CoverBasis = { pageWidthMm: 300, pageHeightMm: 300, spineMm: 14, wrapMm: 15 };
const SAFE = 5;

function template(items: readonly CoverItem[], id = "t1"): CoverTemplate {
  return { id, name: "Mẫu", family: "f", styles: ["minimal"], background: { type: "color", color: "#EFE9DF" }, items };
}

const text = (extra: Partial<CoverTextItem>): CoverTextItem => ({
  kind: "text",
  panel: "front",
  text: "{{tên cô dâu}} & {{tên chú rể}}",
  cx: 50,
  cy: 50,
  w: 80,
  size: 5,
  font: "Cormorant Garamond",
  color: "#2F2A25",
  ...extra,
});

const landscape = (id: string, extra: Partial<PhotoRef> = {}) => photo(id, { width: 6000, height: 4000, ...extra });
const portrait = (id: string) => photo(id, { width: 4000, height: 6000 });
const analysed = (hash: string, faces?: readonly FaceBox[]) => ({
  analysis: { v: 1, hash, sharp: 1, ...(faces ? { faces } : {}) },
});

function albumWith(photos: readonly PhotoRef[], extra: Partial<Album> = {}): Album {
  return baseAlbum({
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: SAFE },
    photos,
    spreads: Array.from({ length: 5 }, (_, i) => spread(`s${i}`, pane(`f${i}`, "full"))),
    ...extra,
  });
}

const mm = (element: Element, basis = BASIS) => pctToMm(element, coverGeometry(basis));
const photosOf = (elements: readonly Element[]) =>
  elements.filter((e): e is PhotoElement => e.type === "photo").map((e) => [e.slot, e.photoId]);

describe("building a cover pane", () => {
  const wrapTemplate = template([
    { kind: "photo", panel: "sheet", slot: 0, box: { x: 0, y: 0, w: 100, h: 100 } },
    text({ cy: 80, color: "#FFFFFF", onPhoto: 0 }),
    text({ panel: "spine", text: "{{tên album}}", w: 78, size: 40, rotation: 90, color: "#FFFFFF", onPhoto: 0 }),
  ]);

  it("a photo wrapped round the spine takes a fitting photo with faces and frames the face on the front", () => {
    const face = { x: 0.3, y: 0.3, w: 0.06, h: 0.1, s: 0.9 };
    const a = albumWith([
      portrait("tall"),
      landscape("plain", analysed("00000000000000ff")),
      landscape("faces", { ...analysed("ff00000000000000", [face]), takenAt: 1_800_000_000_000 }),
    ]);
    const pane = buildCoverPane(a, wrapTemplate, BASIS, idSequence());
    const frame = pane.elements[0] as PhotoElement;
    expect(frame.photoId).toBe("faces");
    const box = mm(frame);
    const window = visibleWindow(6000 / 4000, box.w / box.h, frame.crop);
    const faceLeftMm = box.x + ((face.x - window.u0) / window.sx) * box.w;
    const spineEndMm = 15 + 300 + 14;
    expect(faceLeftMm).toBeGreaterThanOrEqual(spineEndMm + 4 + SAFE);

    // Text on the photo: a scrim under it, solid at the photo's bottom, and shade behind the spine text.
    const [, scrim, ...rest] = pane.elements;
    expect(scrim).toMatchObject({ type: "box", fill: "#000000", opacity: 0.46, solidEdge: "bottom" });
    const spineShade = rest.filter((e) => e.type === "box");
    expect(spineShade.map((e) => (e as { solidEdge?: string }).solidEdge)).toEqual(["right", undefined, "left"]);
    expect(pane.elements.filter((e) => e.type === "text").every((e) => (e as TextElement).shadow === true)).toBe(true);
  });

  it("leaves slots empty when photos run out, and spreads near-duplicates over different slots", () => {
    const boxes = [0, 1, 2].map((slot): CoverItem => ({
      kind: "photo",
      panel: "front",
      slot,
      box: { x: 5 + slot * 30, y: 10, w: 28 - slot, h: 40 },
    }));
    const few = albumWith([landscape("a"), landscape("b")]);
    expect(photosOf(buildCoverPane(few, template(boxes), BASIS, idSequence()).elements)).toEqual([
      [0, "a"],
      [1, "b"],
      [2, null],
    ]);

    const twins = albumWith([
      landscape("a", { ...analysed("0000000000000000"), takenAt: 1000 }),
      landscape("a2", { ...analysed("0000000000000001"), takenAt: 2000 }),
      landscape("b", { ...analysed("ffffffffffffffff"), takenAt: 3000 }),
    ]);
    const chosen = pickPhotos(twins, template(boxes.slice(0, 2)), BASIS);
    expect([chosen.get(0)?.id, chosen.get(1)?.id]).toEqual(["a", "b"]);
  });

  it("drops spine text on a spine thinner than 5 mm and sizes it by the spine otherwise", () => {
    const spineOnly = template([text({ panel: "spine", w: 78, size: 40, rotation: 90, lineHeight: 1.15 })]);
    const a = albumWith([]);
    expect(buildCoverPane(a, spineOnly, { ...BASIS, spineMm: 4 }, idSequence()).elements).toEqual([]);
    const [spineText] = buildCoverPane(a, spineOnly, BASIS, idSequence()).elements as TextElement[];
    const sheetW = 2 * 15 + 600 + 14;
    expect((spineText!.size / 100) * sheetW).toBeCloseTo(0.4 * 14, 6);
    expect(mm(spineText!).x + mm(spineText!).w / 2).toBeCloseTo(15 + 300 + 7, 6);
    expect(spineText!.rotation).toBe(90);
  });

  it("moves a text placed across the spine entirely onto the face holding its centre, inside the safe area", () => {
    const across = template([text({ panel: "sheet", cx: 52, w: 40, size: 4 })]);
    const [placed] = buildCoverPane(albumWith([]), across, BASIS, idSequence()).elements;
    const box = mm(placed!);
    const frontLeft = 15 + 300 + 14;
    expect(box.x).toBeGreaterThanOrEqual(frontLeft + SAFE - 1e-9);
    expect(box.x + box.w).toBeLessThanOrEqual(frontLeft + 300 - SAFE + 1e-9);
  });

  it("keeps every text size and photo border inside the stored limits on a tiny cover", () => {
    const huge = template([
      text({ size: 90 }),
      { kind: "photo", panel: "front", slot: 0, box: { x: 10, y: 10, w: 80, h: 80 }, border: 90 },
    ]);
    const tiny: CoverBasis = { pageWidthMm: 50, pageHeightMm: 50, spineMm: 150, wrapMm: 0 };
    const elements = buildCoverPane(albumWith([landscape("a")]), huge, tiny, idSequence()).elements;
    expect((elements[0] as TextElement).size).toBeLessThanOrEqual(60);
    expect((elements[1] as PhotoElement).border).toBeLessThanOrEqual(20);
  });

  it("counts distinct photo slots", () => {
    const t = template([
      { kind: "photo", panel: "sheet", slot: 0, box: { x: 0, y: 0, w: 100, h: 100 }, blur: 3 },
      { kind: "photo", panel: "front", slot: 0, box: { x: 10, y: 10, w: 80, h: 80 } },
      { kind: "photo", panel: "back", slot: 4, box: { x: 10, y: 10, w: 80, h: 80 } },
    ]);
    expect(coverTemplatePhotoCount(t)).toBe(2);
  });
});

describe("applying a cover template", () => {
  const main = template(
    [
      { kind: "photo", panel: "front", slot: 0, box: { x: 10, y: 10, w: 80, h: 60 } },
      text({ text: "{{tên album}}" }),
      text({ panel: "back", text: "{{lời nhắn}}" }),
    ],
    "main",
  );

  it("turns an acrylic cover into a photo cover with its settings, and keeps its photos when applied again", () => {
    const a = albumWith([landscape("a"), landscape("b"), landscape("c")]);
    const first = applyCoverTemplate(a, main, idSequence("x"));
    expect(first.cover).toMatchObject({ kind: "photo", wrapMm: 0, leafThicknessMm: 1, templateId: "main" });
    expect(first.cover!.basis).toEqual({ pageWidthMm: 300, pageHeightMm: 300, spineMm: 9, wrapMm: 0 });
    const acrylic = setCoverKind({ ...first, cover: { ...first.cover!, wrapMm: 15, spineMm: 20 } }, "acrylic");
    // A favourite would now win the main slot, but the photo already on the cover is kept.
    const favoured = { ...acrylic, photos: acrylic.photos.map((p) => (p.id === "c" ? { ...p, favorite: true } : p)) };
    const again = applyCoverTemplate(favoured, main, idSequence("y"));
    expect(again.cover).toMatchObject({ kind: "photo", wrapMm: 15, spineMm: 20, templateId: "main" });
    expect(again.cover!.material).toBeUndefined();
    expect(again.cover!.foil).toBeUndefined();
    expect(again.cover!.spread.id).toBe(first.cover!.spread.id);
    expect(photosOf(again.cover!.spread.panes[0]!.elements)).toEqual([[0, "a"]]);
  });

  it("fills only the variables the template uses that the album leaves blank", () => {
    const named = albumWith([], { name: "Cưới An & Minh", vars: { albumTitle: "Ngày của chúng mình" } });
    const quote = { coverQuote: "Nơi nào có em, nơi đó là nhà." };
    expect(applyCoverTemplate(named, main, idSequence(), quote).vars).toEqual({
      albumTitle: "Ngày của chúng mình",
      coverQuote: "Nơi nào có em, nơi đó là nhà.",
    });
    const untitled = albumWith([], { name: "Cưới An & Minh", vars: { albumTitle: "  " } });
    const frontOnly = template([text({ text: "{{tên album}}" })]);
    expect(applyCoverTemplate(untitled, frontOnly, idSequence(), quote).vars).toEqual({ albumTitle: "Cưới An & Minh" });
  });
});
