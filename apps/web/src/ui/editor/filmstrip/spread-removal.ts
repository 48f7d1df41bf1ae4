import { clearSpread, pagesOfSpread, removeSpread, type Album, type IdFactory } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

export type RemovalKind = "remove" | "clear";

/** A removal or clearing of one spread, with what it would lose. */
export interface RemovalRequest {
  readonly kind: RemovalKind;
  readonly spreadId: string;
  readonly index: number;
  /** Photo elements holding a photo. */
  readonly photos: number;
  /** Every element that is not a photo element; empty frames count in neither. */
  readonly others: number;
}

/** None for an unknown spread, or for removing the album's only spread. */
export function removalRequest(album: Album, kind: RemovalKind, spreadId: string): RemovalRequest | null {
  const index = album.spreads.findIndex((spread) => spread.id === spreadId);
  if (index < 0) return null;
  if (kind === "remove" && album.spreads.length <= 1) return null;
  let photos = 0;
  let others = 0;
  for (const pane of album.spreads[index]!.panes) {
    for (const element of pane.elements) {
      if (element.type !== "photo") others += 1;
      else if (element.photoId !== null) photos += 1;
    }
  }
  return { kind, spreadId, index, photos, others };
}

/** Nothing designed on it: cleared or removed without a question. */
export const needsConfirmation = (request: RemovalRequest): boolean => request.photos > 0 || request.others > 0;

export interface RemovalTexts {
  readonly title: string;
  readonly body: string;
  readonly confirm: string;
}

export function removalTexts(request: RemovalRequest, mac: boolean): RemovalTexts {
  const [a, b] = pagesOfSpread(request.index);
  const photos = request.photos > 0 ? t("{n} ảnh", { n: request.photos }) : null;
  const others = request.others > 0 ? t("{n} chữ hoặc trang trí", { n: request.others }) : null;
  const what = photos && others ? t("{a} và {b}", { a: photos, b: others }) : (photos ?? others ?? "");
  const body = t("Mặt này đang có {what} đã thiết kế. Nếu lỡ tay, bấm Ctrl + Z để lấy lại.", { what });
  const remove = request.kind === "remove";
  return {
    title: remove ? t("Xoá mặt trang {a}–{b}?", { a, b }) : t("Xoá trắng mặt trang {a}–{b}?", { a, b }),
    body: mac ? body.replace("Ctrl", "Cmd") : body,
    confirm: remove ? t("Xoá mặt") : t("Xoá trắng"),
  };
}

/** The current index after removing the spread at `removed`: the same spread stays in view. */
export function indexAfterRemoval(removed: number, current: number): number {
  return removed <= current ? Math.max(0, current - 1) : current;
}

/** Where a removal acts: the editor's album and `commit`, or for the filmstrip the real album and `commitBook`. */
export interface RemovalTarget {
  readonly album: Album | null | undefined;
  commit(edit: (album: Album) => Album): void;
  readonly spreadIndex: number;
  setSpreadIndex(index: number): void;
}

export function applyRemoval(target: RemovalTarget, request: RemovalRequest, newId: IdFactory): void {
  if (request.kind === "clear") {
    target.commit((album) => clearSpread(album, request.spreadId, newId));
    return;
  }
  let removed = false;
  target.commit((album) => {
    const next = removeSpread(album, request.spreadId);
    removed = next !== album;
    return next;
  });
  if (removed && request.index <= target.spreadIndex)
    target.setSpreadIndex(indexAfterRemoval(request.index, target.spreadIndex));
}
