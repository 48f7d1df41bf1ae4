// The album of the print-export test, built where the test runs and handed to the page.
import type { Album, PhotoRef } from "@quilmora/domain";
import { pane, photoEl, spread, textEl } from "../../../packages/domain/src/testing/album-fixture";

const frame = (id: string, photoId: string, x: number, y: number, w: number, h: number) =>
  photoEl(id, photoId, 0, { x, y, w, h, crop: { x: 50, y: 50, zoom: 1 } });

/**
 * "Đám cưới Hà & Nam", 20 × 20 cm pages printed flat with 3 mm bleed: a spread of two photos and a Lora title,
 * and a spread whose right page holds the 800 × 600 photo in a 180 × 140 mm frame.
 */
export function weddingAlbum(photos: readonly PhotoRef[]): Album {
  return {
    schemaVersion: 1,
    id: "album-ha-nam",
    ownerId: "user-1",
    name: "Đám cưới Hà & Nam",
    spec: { pageWidthMm: 200, pageHeightMm: 200, binding: "flat", bleedMm: 3, safeMm: 5 },
    photos,
    spreads: [
      spread(
        "s1",
        pane("s1f", "full", [
          frame("a", "p_a", 0, 0, 50, 100),
          frame("b", "p_b", 55, 10, 40, 55),
          textEl("t", {
            x: 55,
            y: 75,
            w: 40,
            h: 12,
            text: "Hà & Nam",
            font: "Lora",
            size: 8,
            color: "#5A3A22",
            maskCrop: { x: 50, y: 50, zoom: 1 },
          }),
        ]),
      ),
      spread("s2", pane("s2f", "full", [frame("c", "p_c", 0, 0, 50, 100), frame("d", "p_small", 52.5, 15, 45, 70)])),
    ],
    createdAt: 1_700_000_000_000,
    updatedAt: 1_700_000_000_000,
  };
}
