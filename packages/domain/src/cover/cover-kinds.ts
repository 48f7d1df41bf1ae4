import type { Album, AlbumCover, Background, Pane } from "../album/album-types";
import type { IdFactory } from "../edit/edit-types";
import type { Element } from "../elements/element-types";
import { newPhoto } from "../factories/factories";
import { hexToRgb, rgbToHex } from "../palette/color-math";
import { coverGeometry, currentCoverBasis } from "./cover-geometry";
import { applyCoverView, coverView } from "./cover-view";
import type { CoverGeometry, CoverKind, CoverMaterial, CoverPart, FoilColor } from "./cover-types";

export const MATERIAL_TYPES = ["leather", "linen", "velvet"] as const;
export const FOIL_COLORS = ["gold", "silver", "rose", "copper", "black", "white", "blind"] as const;

/** On-screen approximations; blind debossing has no colour of its own. */
export const FOIL_HEX: Readonly<Record<Exclude<FoilColor, "blind">, string>> = Object.freeze({
  gold: "#C9A54A",
  silver: "#C3C6CB",
  rose: "#D3A08C",
  copper: "#B87333",
  black: "#141414",
  white: "#F7F5F0",
});

/** Colours only illustrate; the workshop's own colour name goes on the cover data sheet. */
export const MATERIAL_SWATCHES: readonly { readonly name: string; readonly color: string }[] = Object.freeze([
  { name: "Đen", color: "#1E1C1B" },
  { name: "Nâu bò", color: "#6B4630" },
  { name: "Nâu socola", color: "#3E2A22" },
  { name: "Đỏ đô", color: "#5C1A22" },
  { name: "Kem", color: "#E8DCC6" },
  { name: "Trắng ngà", color: "#F2ECE1" },
  { name: "Xám lông chuột", color: "#7D7A75" },
  { name: "Xanh rêu", color: "#3F4A36" },
  { name: "Xanh navy", color: "#1F2A3A" },
  { name: "Hồng phấn", color: "#D9B8B0" },
]);

export const DEFAULT_COVER_MATERIAL: CoverMaterial = Object.freeze({ type: "leather", color: "#6B4630" });
export const DEFAULT_FOIL: FoilColor = "gold";
const BLIND_SHADE = 0.72;
const LINEN_INK_SHADE = 0.82;
const LINEN_TEXTURE = "p-linen";
const HEX6 = /^#[0-9a-fA-F]{6}$/;

/** Each channel times k, as upper-case #RRGGBB. */
export function shade(hex: string, k: number): string {
  const rgb = hexToRgb(hex) ?? { r: 0, g: 0, b: 0 };
  const channel = (value: number) => Math.min(255, Math.max(0, Math.round(value * k)));
  return rgbToHex({ r: channel(rgb.r), g: channel(rgb.g), b: channel(rgb.b) }).toUpperCase();
}

export function foilHex(foil: FoilColor, material: CoverMaterial): string {
  return foil === "blind" ? shade(material.color, BLIND_SHADE) : FOIL_HEX[foil];
}

export function materialBackground(material: CoverMaterial): Background {
  if (material.type === "linen") {
    return {
      type: "texture",
      assetId: LINEN_TEXTURE,
      tint: { ground: material.color.toUpperCase(), ink: shade(material.color, LINEN_INK_SHADE) },
    };
  }
  return { type: "color", color: material.color };
}

export function isFoilElement(element: Element): boolean {
  return element.type === "text" || element.type === "typo" || element.type === "design";
}

/** The part holding the element's horizontal centre. */
export function coverPartOf(element: Pick<Element, "x" | "w">, geometry: CoverGeometry): CoverPart {
  const cx = element.x + element.w / 2;
  if (cx >= geometry.x.spineEnd) return "front";
  if (cx >= geometry.x.spineStart) return "spine";
  return "back";
}

/** Parts stamped in foil: all on a material cover; on acrylic the front is printed under the plate. */
export function isFoilPart(kind: CoverKind, part: CoverPart): boolean {
  if (kind === "material") return true;
  if (kind === "acrylic") return part !== "front";
  return false;
}

function recolour(element: Element, foil: FoilColor, hex: string): Element {
  switch (element.type) {
    case "text":
      return { ...element, color: hex, shadow: false };
    case "typo":
      return {
        ...element,
        color: hex,
        metal: foil === "gold" || foil === "silver" || foil === "rose" ? foil : null,
        shadow: false,
        glow: false,
      };
    case "design":
      return { ...element, color: hex, accent: hex, shadow: false };
    default:
      return element;
  }
}

/** Material background on every pane, foil colour on every foil element in a foil part. */
export function restyleCover(cover: AlbumCover): AlbumCover {
  const material = cover.material;
  if (cover.kind === "photo" || !material) return cover;
  const foil = cover.foil ?? DEFAULT_FOIL;
  const hex = foilHex(foil, material);
  const geometry = coverGeometry(cover.basis);
  const background = materialBackground(material);
  const panes: Pane[] = cover.spread.panes.map((pane) => ({
    ...pane,
    background,
    elements: pane.elements.map((element) =>
      isFoilElement(element) && isFoilPart(cover.kind, coverPartOf(element, geometry))
        ? recolour(element, foil, hex)
        : element,
    ),
  }));
  return { ...cover, spread: { ...cover.spread, panes } };
}

export function setCoverKind(album: Album, kind: CoverKind): Album {
  const cover = album.cover;
  if (!cover || cover.kind === kind) return album;
  if (kind === "photo") {
    const { material: _material, foil: _foil, ...rest } = cover;
    const panes = cover.spread.panes.map((pane) => ({
      ...pane,
      background: { type: "color", color: "#FFFFFF" } as const,
    }));
    return { ...album, cover: { ...rest, kind, spread: { ...cover.spread, panes } } };
  }
  const next: AlbumCover = {
    ...cover,
    kind,
    material: cover.material ?? DEFAULT_COVER_MATERIAL,
    foil: cover.foil ?? DEFAULT_FOIL,
  };
  return { ...album, cover: restyleCover(next) };
}

export function setCoverMaterial(album: Album, material: CoverMaterial): Album {
  const cover = album.cover;
  if (!cover || cover.kind === "photo" || !HEX6.test(material.color)) return album;
  return { ...album, cover: restyleCover({ ...cover, material: { type: material.type, color: material.color } }) };
}

export function setCoverFoil(album: Album, foil: FoilColor): Album {
  const cover = album.cover;
  if (!cover || cover.kind === "photo") return album;
  return { ...album, cover: restyleCover({ ...cover, foil }) };
}

/** An empty 3:2 frame on the front cover; on a material cover each front frame is a window the workshop cuts. */
export function addCoverWindow(album: Album, newId: IdFactory): Album {
  const view = coverView(album);
  const cover = album.cover;
  if (!view || !cover) return album;
  const geometry = coverGeometry(currentCoverBasis(album, cover));
  const wMm = 0.6 * geometry.pageWidthMm;
  const hMm = wMm / 1.5;
  const cxMm = ((geometry.front.x + geometry.front.w / 2) / 100) * geometry.widthMm;
  const cyMm = geometry.wrapMm + 0.42 * geometry.pageHeightMm;
  const frame = newPhoto(
    newId(),
    null,
    ((cxMm - wMm / 2) / geometry.widthMm) * 100,
    ((cyMm - hMm / 2) / geometry.heightMm) * 100,
    (wMm / geometry.widthMm) * 100,
    (hMm / geometry.heightMm) * 100,
  );
  const spread = view.spreads[0]!;
  const [pane, ...others] = spread.panes;
  if (!pane) return album;
  const edited = { ...spread, panes: [{ ...pane, elements: [...pane.elements, frame] }, ...others] };
  return applyCoverView(album, view, edited);
}
