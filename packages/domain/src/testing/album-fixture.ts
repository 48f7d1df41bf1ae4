import type { Album, Pane, PhotoRef, Spread } from "../album/album-types";
import type { Element, PhotoElement, TextElement } from "../elements/element-types";

/**
 * The album fixture of every layer's tests (domain, application, the page, the end-to-end tests and benchmarks):
 * builders with short readable ids, every value one a stored album could hold.
 */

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

/**
 * A small valid album as the stores keep it (a 16-hex id, one spread of a photo and a text), and one that fills every
 * optional field of the document: the schema and use-case tests start from these.
 */
const centred = { x: 50, y: 40, zoom: 1 } as const;

export function smallAlbum(extra: Partial<Album> = {}): Album {
  return {
    schemaVersion: 1,
    id: "a1b2c3d4e5f60718",
    ownerId: "user-1",
    name: "Cưới Lan & Minh",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: [photo("p_1"), photo("p_2")],
    spreads: [
      {
        id: "s1",
        panes: [
          pane("l1", "left", [photoEl("e1", "p_1", 0, { crop: centred })]),
          pane("r1", "right", [textEl("e2", { maskCrop: centred })]),
        ],
      },
    ],
    createdAt: 1_700_000_000_000,
    updatedAt: 1_700_000_000_000,
    ...extra,
  };
}

const hash64 = "0123456789abcdef".repeat(4);

/** Every element kind and every optional field, each at a legal value. */
export function fullAlbum(): Album {
  const elements: Element[] = [
    photoEl("e-photo", "p_1", 0, {
      crop: centred,
      groupId: "g1",
      flipX: true,
      rotate90: 3,
      contrast: 1.2,
      saturation: 0.5,
      warmth: -0.3,
    }),
    textEl("e-text", {
      maskCrop: centred,
      groupId: "g1",
      caps: true,
      paraSpacing: 0.5,
      shadow: true,
      maskSlot: 2,
      maskPhotoId: "p_2",
      maskTint: { kind: "gradient", from: "#000", to: "rgba(0, 0, 0, 0.5)", angle: 90, opacity: 0.4 },
    }),
    textEl("e-text-2", { maskCrop: centred, maskTint: { kind: "solid", color: "#FFAA00", opacity: 1 } }),
    {
      ...box,
      id: "e-typo",
      type: "typo",
      assetId: "love-01",
      color: "original",
      ratio: 0.4,
      shadow: true,
      glow: false,
      metal: "gold",
    },
    { ...box, id: "e-decor", type: "decor", assetId: "leaf_2", shadow: false },
    { ...box, id: "e-box", type: "box", fill: "#FFFFFFCC", radius: "circle", shadow: false, solidEdge: "bottom" },
    {
      ...box,
      id: "e-design",
      type: "design",
      designId: "mono-1",
      fields: { bride: "Lan", groom: "Minh" },
      color: "#333",
      accent: "#B08D57",
      ratio: 1,
      shadow: true,
    },
    {
      ...box,
      id: "e-asset",
      type: "asset",
      assetId: hash64,
      name: "logo.png",
      ratio: 0.5,
      shadow: false,
      flipX: true,
      flipY: false,
    },
    {
      ...box,
      id: "e-qr",
      type: "qr",
      url: "HTTPS://example.com/video",
      size: 21,
      modules: "ff00",
      color: "#000000",
      bg: null,
      ratio: 1,
    },
  ];
  return {
    ...smallAlbum(),
    photos: [
      photo("p_1", {
        color: "adobe-rgb",
        favorite: true,
        analysis: {
          v: 2,
          hash: "00ff00ff00ff00ff",
          sharp: 12.5,
          faces: [{ x: 0.1, y: 0.2, w: 0.3, h: 0.3, s: 0.9 }],
          palette: ["#AABBCC"],
        },
        varsheen: { photoId: "vs-1", liked: true, recommended: false, comment: "Đẹp", unpicked: false },
      }),
      photo("p_2"),
    ],
    spreads: [
      {
        id: "s1",
        panes: [
          {
            id: "full1",
            side: "full",
            layoutId: "wedding-3",
            background: { type: "gradient", from: "#FFF", to: "#EEE", angle: -45, radial: true },
            elements,
          },
        ],
      },
      {
        id: "s2",
        panes: [
          {
            ...pane("l2", "left"),
            background: { type: "texture", assetId: "paper-1", tint: { ground: "#FFFFFF", ink: "#C0A060" } },
          },
          pane("r2", "right"),
        ],
      },
    ],
    review: {
      receivedAt: 5,
      from: "Lan",
      message: "Ổn",
      items: [{ spreadId: "s1", ok: false, note: "Đổi ảnh", done: true }],
    },
    cover: {
      kind: "material",
      spread: { id: "cover", panes: [pane("cover-pane", "full", [photoEl("c1", "p_2", 0, { crop: centred })])] },
      spineMm: 12,
      leafThicknessMm: 0.6,
      wrapMm: 15,
      basis: { pageWidthMm: 300, pageHeightMm: 300, spineMm: 12, wrapMm: 15 },
      templateId: "cover-1",
      material: { type: "linen", color: "#336699" },
      foil: "gold",
    },
    vars: { brideName: "Lan", groomName: "Minh" },
    yearbook: { members: [{ id: "1", name: "An", role: "Lớp trưởng", quote: "Cố lên", photo: "an.jpg" }], min: 2 },
    varsheen: { albumId: "vs-album", pick: "liked", source: "google_drive", linkedAt: 1, syncedAt: 2 },
    varsheenProof: {
      round: 1,
      name: "Bản duyệt 1",
      path: null,
      savedAt: 3,
      pages: [{ spreadId: "s1", file: "01.jpg" }],
      varsheenAlbumId: "vs-album",
      checkedAt: 4,
    },
  };
}

/** Ids "n1", "n2", … in the order they are drawn. */
export function idSequence(prefix = "n"): () => string {
  let next = 0;
  return () => `${prefix}${(next += 1)}`;
}
