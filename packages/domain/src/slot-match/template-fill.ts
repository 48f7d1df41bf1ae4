import type { Album, Pane, PhotoRef } from "../album/album-types";
import { mapSpreads } from "../edit/map-panes";
import { DEFAULT_CROP } from "../elements/element-types";
import { orientationOf } from "../layout/orientation";
import type { SlotOrientation } from "../layout/layout-types";
import { cropForPlacedPhoto } from "./photo-placement";
import { BLURRED_AREA_SHARE } from "./slot-match";

/** An empty photo slot of the album; `area` in mm² on the real page, a blurred copy counting a fifth. */
export interface EmptyFrame {
  readonly spreadIndex: number;
  readonly paneId: string;
  readonly slot: number;
  readonly area: number;
  readonly orientation: SlotOrientation;
}

export interface FillResult {
  readonly album: Album;
  /** Slots filled. */
  readonly filled: number;
  /** Empty slots still left. */
  readonly emptyLeft: number;
  /** Ids of the photos not placed. */
  readonly unused: readonly string[];
}

/** Photos beyond a spread's empty slots that may still be picked for them. */
const LOOK_AHEAD = 2;

/**
 * The empty photo slots, spread by spread and pane by pane in slot-number order. All elements of a pane sharing a
 * slot number (such as a blurred copy behind the main photo) are one slot, filled when any of them shows a photo.
 */
export function emptyFrames(album: Album): EmptyFrame[] {
  const { pageWidthMm, pageHeightMm } = album.spec;
  const frames: EmptyFrame[] = [];
  album.spreads.forEach((spread, spreadIndex) => {
    for (const pane of spread.panes) {
      const width = pane.side === "full" ? pageWidthMm * 2 : pageWidthMm;
      const slots = new Map<number, { filled: boolean; area: number; w: number; h: number }>();
      for (const element of pane.elements) {
        if (element.type !== "photo") continue;
        const w = (element.w / 100) * width;
        const h = (element.h / 100) * pageHeightMm;
        const area = w * h * (element.blur > 0 ? BLURRED_AREA_SHARE : 1);
        const known = slots.get(element.slot);
        const size = !known || area > known.area ? { area, w, h } : known;
        slots.set(element.slot, { ...size, filled: (known?.filled ?? false) || element.photoId !== null });
      }
      for (const [slot, size] of [...slots.entries()].sort(([a], [b]) => a - b)) {
        if (size.filled || !(size.area > 0)) continue;
        frames.push({
          spreadIndex,
          paneId: pane.id,
          slot,
          area: size.area,
          orientation: orientationOf(size.w, size.h),
        });
      }
    }
  });
  return frames;
}

function fit(frame: EmptyFrame, photo: PhotoRef): number {
  const orientation = orientationOf(photo.width, photo.height);
  if (orientation === frame.orientation) return 2;
  return orientation === "square" || frame.orientation === "square" ? 1 : 0;
}

/**
 * Fills the empty slots of an album used as a template with photos in the wanted order: each spread looks a
 * little ahead for photos of the slots' orientation, and favourites take the largest slots. Filled slots, texts,
 * backgrounds and decorations are never touched.
 */
export function fillEmptyFrames(album: Album, photos: readonly PhotoRef[]): FillResult {
  const seen = new Set<string>();
  let queue = photos.filter((photo) => !seen.has(photo.id) && seen.add(photo.id));
  const frames = emptyFrames(album);
  const assigned = new Map<string, PhotoRef>();
  const key = (spreadIndex: number, paneId: string, slot: number) => `${spreadIndex}/${paneId}/${slot}`;

  for (let start = 0; start < frames.length && queue.length > 0;) {
    const spreadIndex = frames[start]!.spreadIndex;
    let end = start;
    while (end < frames.length && frames[end]!.spreadIndex === spreadIndex) end += 1;
    const spreadFrames = frames.slice(start, end);
    start = end;
    const window = queue.slice(0, spreadFrames.length + LOOK_AHEAD);
    const quota = Math.min(spreadFrames.length, window.length);
    const order = spreadFrames
      .map((frame, at) => ({ frame, at }))
      .sort((a, b) => b.frame.area - a.frame.area || a.at - b.at)
      .map(({ frame }) => frame);
    let done = 0;
    for (const frame of order) {
      if (done >= quota) break;
      const favourites = window.filter((photo) => photo.favorite === true);
      const candidates = favourites.length > 0 ? favourites : window.slice(0, Math.max(1, quota - done + LOOK_AHEAD));
      let best = candidates[0]!;
      for (const photo of candidates) if (fit(frame, photo) > fit(frame, best)) best = photo;
      assigned.set(key(frame.spreadIndex, frame.paneId, frame.slot), best);
      window.splice(window.indexOf(best), 1);
      queue = queue.filter((photo) => photo !== best);
      done += 1;
    }
  }

  const unused = queue.map((photo) => photo.id);
  if (assigned.size === 0) return { album, filled: 0, emptyLeft: frames.length, unused };

  const known = new Set(album.photos.map((photo) => photo.id));
  const placed = new Set([...assigned.values()].map((photo) => photo.id));
  const added = photos.filter((photo) => placed.has(photo.id) && !known.has(photo.id) && known.add(photo.id));
  const withPhotos: Album = added.length > 0 ? { ...album, photos: [...album.photos, ...added] } : album;
  const fillPane = (spreadIndex: number, pane: Pane): Pane => {
    let changed = false;
    const elements = pane.elements.map((element) => {
      if (element.type === "photo" && element.photoId === null) {
        const photo = assigned.get(key(spreadIndex, pane.id, element.slot));
        if (!photo) return element;
        changed = true;
        return { ...element, photoId: photo.id, crop: cropForPlacedPhoto(withPhotos, pane, element, photo) };
      }
      if (element.type === "text" && element.maskSlot !== null && element.maskPhotoId === null) {
        const photo = assigned.get(key(spreadIndex, pane.id, element.maskSlot));
        if (!photo) return element;
        changed = true;
        return { ...element, maskPhotoId: photo.id, maskCrop: DEFAULT_CROP };
      }
      return element;
    });
    return changed ? { ...pane, elements } : pane;
  };
  const filledAlbum = mapSpreads(withPhotos, (spread, index) => {
    let changed = false;
    const panes = spread.panes.map((pane) => {
      const next = fillPane(index, pane);
      if (next !== pane) changed = true;
      return next;
    });
    return changed ? { ...spread, panes } : spread;
  });
  return { album: filledAlbum, filled: assigned.size, emptyLeft: frames.length - assigned.size, unused };
}
