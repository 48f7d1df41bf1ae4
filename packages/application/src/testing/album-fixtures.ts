import type { Album, Element, Pane, PhotoRef } from "@quilmora/domain";

/** Test fixtures: a small valid album, and one that fills every optional field of the document. */

const base = { x: 10, y: 10, w: 30, h: 20, rotation: 0, opacity: 1, locked: false } as const;
const crop = { x: 50, y: 40, zoom: 1 } as const;

export const photoElement = (id: string, photoId: string | null, extra: Partial<Element> = {}): Element =>
  ({
    ...base,
    id,
    type: "photo",
    photoId,
    slot: 0,
    crop,
    shape: "rect",
    blur: 0,
    grayscale: false,
    brightness: 1,
    border: 0,
    polaroid: false,
    shadow: false,
    ...extra,
  }) as Element;

export const textElement = (id: string, extra: Partial<Element> = {}): Element =>
  ({
    ...base,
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
    maskCrop: crop,
    maskGrayscale: false,
    maskBrightness: 1,
    ...extra,
  }) as Element;

export const pane = (id: string, side: Pane["side"], elements: readonly Element[] = []): Pane => ({
  id,
  side,
  layoutId: null,
  background: { type: "color", color: "#FFFFFF" },
  elements,
});

export const photo = (id: string, extra: Partial<PhotoRef> = {}): PhotoRef => ({
  id,
  width: 6000,
  height: 4000,
  takenAt: 1_700_000_000_000,
  name: `${id}.jpg`,
  ...extra,
});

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
        panes: [pane("l1", "left", [photoElement("e1", "p_1")]), pane("r1", "right", [textElement("e2")])],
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
    photoElement("e-photo", "p_1", {
      groupId: "g1",
      flipX: true,
      rotate90: 3,
      contrast: 1.2,
      saturation: 0.5,
      warmth: -0.3,
    } as Partial<Element>),
    textElement("e-text", {
      groupId: "g1",
      caps: true,
      paraSpacing: 0.5,
      shadow: true,
      maskSlot: 2,
      maskPhotoId: "p_2",
      maskTint: { kind: "gradient", from: "#000", to: "rgba(0, 0, 0, 0.5)", angle: 90, opacity: 0.4 },
    } as Partial<Element>),
    textElement("e-text-2", { maskTint: { kind: "solid", color: "#FFAA00", opacity: 1 } } as Partial<Element>),
    {
      ...base,
      id: "e-typo",
      type: "typo",
      assetId: "love-01",
      color: "original",
      ratio: 0.4,
      shadow: true,
      glow: false,
      metal: "gold",
    },
    { ...base, id: "e-decor", type: "decor", assetId: "leaf_2", shadow: false },
    { ...base, id: "e-box", type: "box", fill: "#FFFFFFCC", radius: "circle", shadow: false, solidEdge: "bottom" },
    {
      ...base,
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
      ...base,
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
      ...base,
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
      spread: { id: "cover", panes: [pane("cover-pane", "full", [photoElement("c1", "p_2")])] },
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
