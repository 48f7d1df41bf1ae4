import { SMART_LAYOUT_DEFAULTS } from "@quilmora/application";
import type { Album, PhotoRef } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { layoutsForStyle } from "@quilmora/library";
import { afterEach, describe, expect, it } from "vitest";
import { layOutWholeAlbum, STYLE_NAMES, styleLabel } from "./auto-layout-run";

const photo = (i: number): PhotoRef => ({
  id: `p${i}`,
  width: i % 3 === 0 ? 2000 : 3000,
  height: i % 3 === 0 ? 3000 : 2000,
  takenAt: 1_700_000_000_000 + i * 3_600_000,
  name: `IMG_${i}.jpg`,
});

const album = (count: number): Album => ({
  schemaVersion: 1,
  id: "a",
  ownerId: "me",
  name: "Lan",
  spec: { pageWidthMm: 200, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
  photos: Array.from({ length: count }, (_, i) => photo(i + 1)),
  spreads: [],
  createdAt: 1,
  updatedAt: 1,
});

afterEach(() => setLang("vi"));

describe("laying out the whole album", () => {
  let next = 0;
  const ids = () => `id${++next}`;
  const input = { style: STYLE_NAMES[0]!, lang: "vi" as const, choice: SMART_LAYOUT_DEFAULTS, now: 1_234_567 };

  it("plans the suggested page count without a choice on the slider, and the chosen one with it", () => {
    // 12 photos suggest 6 pages: 3 spreads.
    expect(layOutWholeAlbum(album(12), { ...input, pages: undefined }, ids).spreads).toHaveLength(3);
    expect(layOutWholeAlbum(album(12), { ...input, pages: 10 }, ids).spreads).toHaveLength(5);
  });

  // The styles drawn from the hand-made templates may leave a last photo in the tray when no
  // template takes exactly what remains; the styles drawn from the grid sets never do.
  it("places every photo of a small album in each style drawn from the grid sets", () => {
    const gridStyles = [
      "Cơ bản tinh tế",
      "Chỉ ảnh",
      "Viền trắng tinh tế",
      "Liền hai trang",
      "Tạp chí cưới",
      "Lễ ăn hỏi",
      "Hiện đại",
    ];
    expect(gridStyles.every((name) => STYLE_NAMES.includes(name) && layoutsForStyle(name, "vi").length > 0)).toBe(true);
    for (const style of gridStyles) {
      const placed = new Set(
        layOutWholeAlbum(album(8), { ...input, style, pages: 8 }, ids).spreads.flatMap((spread) =>
          spread.panes.flatMap((pane) =>
            pane.elements.flatMap((e) => (e.type === "photo" && e.photoId ? [e.photoId] : [])),
          ),
        ),
      );
      expect([style, placed.size]).toEqual([style, 8]);
    }
  });

  it("names every style of the library in English", () => {
    setLang("en");
    expect(STYLE_NAMES.filter((name) => styleLabel(name) === name)).toEqual([]);
  });
});
