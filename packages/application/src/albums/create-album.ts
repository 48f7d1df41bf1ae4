import { SCHEMA_VERSION } from "@quilmora/domain";
import type { Album, Binding, Pane, PaneSide } from "@quilmora/domain";
import type { Clock } from "../ports/clock";
import type { IdGenerator } from "../ports/id-generator";

export interface CreateAlbumInput {
  readonly ownerId: string;
  readonly name: string;
  readonly widthCm: number;
  readonly heightCm: number;
  readonly binding: Binding;
  readonly bleedMm: number;
}

export interface CreateAlbumDeps {
  readonly id: IdGenerator;
  readonly clock: Clock;
}

export const UNTITLED_ALBUM = "Album chưa đặt tên";
export const MAX_ALBUM_NAME = 120;
const SAFE_MARGIN_MM = 6;

/** A new album: no photos and one spread of two blank pages. */
export function createAlbum(input: CreateAlbumInput, deps: CreateAlbumDeps): Album {
  const now = deps.clock.now();
  const albumId = deps.id();
  const spreadId = deps.id();
  const leftId = deps.id();
  const rightId = deps.id();
  return {
    schemaVersion: SCHEMA_VERSION,
    id: albumId,
    ownerId: input.ownerId,
    name: albumName(input.name),
    spec: {
      pageWidthMm: wholeMillimetres(input.widthCm),
      pageHeightMm: wholeMillimetres(input.heightCm),
      binding: input.binding,
      bleedMm: input.bleedMm,
      safeMm: SAFE_MARGIN_MM,
    },
    photos: [],
    spreads: [{ id: spreadId, panes: [blankPane(leftId, "left"), blankPane(rightId, "right")] }],
    createdAt: now,
    updatedAt: now,
  };
}

function albumName(name: string): string {
  const trimmed = name.trim() || UNTITLED_ALBUM;
  if (trimmed.length <= MAX_ALBUM_NAME) return trimmed;
  const cut = trimmed.slice(0, MAX_ALBUM_NAME);
  // Never leave half of a surrogate pair (an emoji) at the end.
  return /[\uD800-\uDBFF]$/.test(cut) ? cut.slice(0, -1) : cut;
}

/** Centimetres to whole millimetres, half up; the product is rounded first so that 12.35 cm gives 124 mm. */
function wholeMillimetres(cm: number): number {
  return Math.round(Number((cm * 10).toPrecision(12)));
}

function blankPane(id: string, side: PaneSide): Pane {
  return { id, side, layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements: [] };
}
