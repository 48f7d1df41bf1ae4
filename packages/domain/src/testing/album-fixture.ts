import type { Album, Pane, PhotoRef, Spread } from "../album/album-types";
import type { Element, PhotoElement, TextElement } from "../elements/element-types";

/** Small albums for the edit tests: ids are short and readable, every value a stored album could hold. */

const box = { x: 10, y: 10, w: 30, h: 20, rotation: 0, opacity: 1, locked: false } as const;

export const photoEl = (id: string, photoId: string | null, slot = 0, extra: Partial<PhotoElement> = {}): Element => ({
  ...box,
  id,
  type: "photo",
  photoId,
  slot,
  crop: { x: 30, y: 60, zoom: 1.5 },
  shape: "rect",
  blur: 0,
  grayscale: false,
  brightness: 1,
  border: 0,
  polaroid: false,
  shadow: false,
  ...extra,
});

export const textEl = (id: string, extra: Partial<TextElement> = {}): Element => ({
  ...box,
  id,
  type: "text",
  text: "Lan & Minh",
  font: "Inter",
  size: 5,
  color: "#222222",
  align: "center",
  italic: false,
  weight: 400,
  letterSpacing: 0,
  lineHeight: 1.2,
  vertical: false,
  maskSlot: null,
  maskPhotoId: null,
  maskCrop: { x: 20, y: 20, zoom: 2 },
  maskGrayscale: false,
  maskBrightness: 1,
  ...extra,
});

export const pane = (id: string, side: Pane["side"], elements: readonly Element[] = []): Pane => ({
  id,
  side,
  layoutId: null,
  background: { type: "color", color: "#FFFFFF" },
  elements,
});

export const spread = (id: string, ...panes: Pane[]): Spread => ({ id, panes });

export const photo = (id: string, extra: Partial<PhotoRef> = {}): PhotoRef => ({
  id,
  width: 6000,
  height: 4000,
  takenAt: 1_700_000_000_000,
  name: `${id}.jpg`,
  ...extra,
});

export function album(extra: Partial<Album> = {}): Album {
  return {
    schemaVersion: 1,
    id: "album1",
    ownerId: "user-1",
    name: "Cưới Lan & Minh",
    spec: { pageWidthMm: 300, pageHeightMm: 200, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: [photo("p1"), photo("p2"), photo("p3")],
    spreads: [
      spread("s1", pane("s1l", "left", [photoEl("e1", "p1"), textEl("e2")]), pane("s1r", "right")),
      spread("s2", pane("s2f", "full", [photoEl("e3", "p2")])),
      spread("s3", pane("s3l", "left"), pane("s3r", "right")),
    ],
    createdAt: 1_700_000_000_000,
    updatedAt: 1_700_000_000_000,
    ...extra,
  };
}

/** Ids "n1", "n2", … in the order they are drawn. */
export function idSequence(prefix = "n"): () => string {
  let next = 0;
  return () => `${prefix}${(next += 1)}`;
}
