import { describe, expect, it } from "vitest";
import type { Album, AlbumCover } from "../album/album-types";
import type { Element } from "../elements/element-types";
import { album as baseAlbum, pane, photoEl, spread, textEl } from "../testing/album-fixture";
import { coverGeometry } from "./cover-geometry";
import {
  acrylicView,
  COVER_SPEC_TEXTS_VI,
  coverFileName,
  coverPartNames,
  coverSheetMm,
  coverSpecText,
  coverWindows,
  foilDpi,
  foilPlates,
  foilView,
  windowView,
} from "./cover-parts";
import type { CoverBasis } from "./cover-types";

// 300 × 300 mm pages, spine 20, wrap 15: a 650 × 330 mm sheet; the front starts at 335 mm.
const BASIS: CoverBasis = { pageWidthMm: 300, pageHeightMm: 300, spineMm: 20, wrapMm: 15 };
const G = coverGeometry(BASIS);
const FRONT_X = 335;

/** Placed in mm on the sheet. */
function at(element: Element, x: number, y: number, w: number, h: number): Element {
  return {
    ...element,
    x: (x / G.widthMm) * 100,
    y: (y / G.heightMm) * 100,
    w: (w / G.widthMm) * 100,
    h: (h / G.heightMm) * 100,
  };
}

function covered(kind: AlbumCover["kind"], elements: readonly Element[], name = "Cưới An & Minh"): Album {
  return baseAlbum({
    name,
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 5 },
    spreads: [],
    cover: {
      kind,
      spread: spread("cv", pane("cvp", "full", elements)),
      spineMm: 20,
      leafThicknessMm: 1,
      wrapMm: 15,
      basis: BASIS,
      ...(kind === "photo" ? {} : { material: { type: "leather", color: "#6B4630" }, foil: "gold" }),
    },
  });
}

const frontTitle = at(textEl("title", { size: 2 }), FRONT_X + 50, 200, 200, 30);
const spineName = at(textEl("spine", { rotation: 90 }), 325 - 100, 165 - 4, 200, 8);
const backNote = at(textEl("note"), 60, 250, 100, 10);

describe("workshop parts", () => {
  it.each([
    [300, 200, 650],
    [50, 20, 1200],
    [3000, 3000, 300],
  ])("a %d × %d mm foil plate is written at %d dpi", (w, h, dpi) => {
    expect(foilDpi(w, h)).toBe(dpi);
  });

  it.each([
    ["Cưới An & Minh", "Cuoi-An-Minh"],
    ["Đám cưới Đạt", "Dam-cuoi-Dat"],
    ["&&& !!!", "album"],
  ])("%s is named %s", (name, base) => {
    const a = covered("material", [], name);
    expect(coverFileName(a, "tiff")).toBe(`${base}_bia.tif`);
    expect(coverPartNames(a, "jpg")).toMatchObject({
      plates: { front: `${base}_bia_ep-kim-bia-truoc.tif`, spine: `${base}_bia_ep-kim-gay.tif` },
      spec: `${base}_bia_quy-cach.txt`,
      bundle: `${base}_bia-da.zip`,
    });
  });

  it("measures the sheet with and without bleed; none without a cover", () => {
    const a = covered("photo", []);
    expect(coverSheetMm(a, true)).toEqual({ widthMm: 656, heightMm: 336, spineMm: 20, wrapMm: 15 });
    expect(coverSheetMm(a, false)).toMatchObject({ widthMm: 650, heightMm: 330 });
    expect(coverSheetMm({ ...a, cover: undefined } as Album, false)).toBeNull();
  });

  it("a window rotated 10° prints its rotated bounds plus 5 mm, unrotated and filling the print", () => {
    const frame = at(photoEl("win", "p1", 0, { rotation: 10 }), FRONT_X + 60, 60, 180, 120);
    const a = covered("material", [frame, photoEl("onBack", "p2", 0, { x: 5, y: 20, w: 20, h: 20 })]);
    const [window, ...others] = coverWindows(a);
    expect(others).toEqual([]);
    const r = (10 * Math.PI) / 180;
    const bw = 180 * Math.cos(r) + 120 * Math.sin(r);
    const bh = 180 * Math.sin(r) + 120 * Math.cos(r);
    expect(window!.print.w).toBeCloseTo(bw + 10, 6);
    expect(window!.print.h).toBeCloseTo(bh + 10, 6);
    expect(window!.onFront.x).toBeCloseTo(60 + 90 - bw / 2, 6);
    const view = windowView(a, window!)!;
    expect(view.spreads[0]!.panes[0]!.elements).toEqual([
      expect.objectContaining({ id: "win", x: 0, y: 0, w: 100, h: 100, rotation: 0 }),
    ]);
    expect(view.spreads[0]!.panes[0]!.background).toEqual({ type: "color", color: "#FFFFFF" });
    expect(2 * view.spec.pageWidthMm).toBeCloseTo(window!.print.w, 9);
    expect(view.spec.bleedMm).toBe(0);
  });

  it("an acrylic cover has no front plate; its print is the front plus 3 mm with the front's elements", () => {
    const a = covered("acrylic", [frontTitle, spineName, backNote]);
    expect(foilPlates(a).map((plate) => plate.part)).toEqual(["spine", "back"]);
    const print = acrylicView(a)!;
    expect([2 * print.spec.pageWidthMm, print.spec.pageHeightMm]).toEqual([
      expect.closeTo(306, 9),
      expect.closeTo(306, 9),
    ]);
    expect(print.spreads[0]!.panes[0]!.elements.map((e) => e.id)).toEqual(["title"]);
  });

  it("a plate holds its part's foil elements in black, moved into the plate's region", () => {
    const a = covered("material", [frontTitle, spineName, backNote]);
    const plates = foilPlates(a);
    expect(plates.map((p) => [p.part, p.elementIds])).toEqual([
      ["front", ["title"]],
      ["spine", ["spine"]],
      ["back", ["note"]],
    ]);
    const front = plates[0]!;
    expect(front.onPart).toEqual({
      x: expect.closeTo(50, 9),
      y: expect.closeTo(185, 9),
      w: expect.closeTo(200, 9),
      h: expect.closeTo(30, 9),
    });
    expect(front.rect).toMatchObject({ w: expect.closeTo(206, 9), h: expect.closeTo(36, 9) });
    const [title] = foilView(a, front)!.spreads[0]!.panes[0]!.elements as (Element & { color: string; size: number })[];
    expect(title).toMatchObject({ color: "#000000", shadow: false, x: expect.closeTo((3 / 206) * 100, 9) });
    // The same millimetres on a narrower region.
    expect(title!.size).toBeCloseTo((2 * 650) / 206, 9);
  });

  it("writes the cover data sheet with CR LF, every size and every file beside it", () => {
    const frame = at(photoEl("win", "p1"), FRONT_X + 60, 60, 180, 120);
    const a = covered("material", [frame, frontTitle, spineName]);
    const sheet = coverSpecText(a, COVER_SPEC_TEXTS_VI, "jpg");
    expect(sheet.endsWith("\r\n")).toBe(true);
    expect(sheet.split("\r\n").slice(0, 12)).toEqual([
      "PHIẾU QUY CÁCH BÌA (Quilmora)",
      "",
      "Album: Cưới An & Minh",
      "Loại bìa: bìa da, vải",
      "Chất liệu: Da",
      "Màu: #6B4630 (màu minh hoạ, chọn theo bảng màu của xưởng)",
      "Ép kim: Kim vàng",
      "Cỡ bìa trước, bìa sau: 300 × 300 mm",
      "Gáy: 20 mm",
      "Gấp mép mỗi cạnh: 15 mm",
      "Cỡ tấm bìa: 650 × 330 mm",
      "",
    ]);
    for (const name of [
      "Cuoi-An-Minh_bia_cua-so-1.jpg",
      "Cuoi-An-Minh_bia_ep-kim-bia-truoc.tif",
      "Cuoi-An-Minh_bia_ep-kim-gay.tif",
    ]) {
      expect(sheet).toContain(name);
    }
    expect(sheet).toContain(
      "  Cửa sổ 1 (chữ nhật): 180 × 120 mm; cách mép trái bìa trước 60 mm, cách mép trên 45 mm\r\n",
    );
    expect(sheet).toContain("(190 × 130 mm)");
    expect(coverSpecText(covered("photo", []), COVER_SPEC_TEXTS_VI, "jpg")).toBe("");
  });

  it("a material cover without a front frame lists no window; thousands get separators", () => {
    const wide = {
      ...covered("material", []),
      spec: { pageWidthMm: 500, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 5 },
    } as Album;
    const sheet = coverSpecText(wide, COVER_SPEC_TEXTS_VI, "pdf");
    expect(sheet).toContain("Cửa sổ ảnh:\r\n  Không có cửa sổ ảnh\r\n");
    expect(sheet).toContain("Khuôn ép kim:\r\n  Không có chữ ép kim\r\n");
    expect(sheet).toContain("Cỡ tấm bìa: 1,050 × 330 mm");
  });
});
