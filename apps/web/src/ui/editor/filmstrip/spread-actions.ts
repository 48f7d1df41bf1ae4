import {
  addSpread,
  blankPane,
  duplicateSpread,
  MAX_SPREADS,
  moveSpread,
  type Album,
  type IdFactory,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";

/** The album and the change operations a spread action works through. */
export interface SpreadTarget {
  readonly album: Album | null | undefined;
  commit(edit: (album: Album) => Album): void;
  setSpreadIndex(index: number): void;
  notify(message: string): void;
}

function addAt(target: SpreadTarget, index: number, add: (album: Album) => Album): void {
  let added = false;
  let full = false;
  target.commit((album) => {
    const next = add(album);
    added = next !== album;
    full = !added && album.spreads.length >= MAX_SPREADS;
    return next;
  });
  if (added) target.setSpreadIndex(index);
  else if (full)
    target.notify(t("Album đã có {n} mặt mở, nhiều nhất có thể: không thêm được mặt nữa.", { n: MAX_SPREADS }));
}

/** A spread with a blank left and right page after `index`, opened. */
export function addBlankAfter(target: SpreadTarget, index: number, ids: IdFactory): void {
  addAt(target, index + 1, (album) =>
    addSpread(album, { id: ids(), panes: [blankPane("left", ids), blankPane("right", ids)] }, index),
  );
}

/** A blank spread at the end; the current spread stays. */
export function appendBlank(target: SpreadTarget, ids: IdFactory): void {
  let full = false;
  target.commit((album) => {
    const next = addSpread(album, { id: ids(), panes: [blankPane("left", ids), blankPane("right", ids)] });
    full = next === album && album.spreads.length >= MAX_SPREADS;
    return next;
  });
  if (full) target.notify(t("Album đã có {n} mặt mở, nhiều nhất có thể: không thêm được mặt nữa.", { n: MAX_SPREADS }));
}

export function duplicateAt(target: SpreadTarget, index: number, ids: IdFactory): void {
  const id = target.album?.spreads[index]?.id;
  if (id) addAt(target, index + 1, (album) => duplicateSpread(album, id, ids));
}

/** One place earlier or later; the moved spread stays the current one. */
export function moveBy(target: SpreadTarget, index: number, delta: -1 | 1): void {
  const id = target.album?.spreads[index]?.id;
  if (!id) return;
  let moved = false;
  target.commit((album) => {
    const next = moveSpread(album, id, delta);
    moved = next !== album;
    return next;
  });
  if (moved) target.setSpreadIndex(index + delta);
}
