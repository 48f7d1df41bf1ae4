import {
  albumPageCount,
  applyCoverTemplate,
  applyCoverView,
  autoSpineMm,
  coverGeometry,
  coverView,
  currentCoverBasis,
  placePhotosOnCover,
  removeCover,
  updateCoverSettings,
  type Album,
  type AlbumCover,
  type CoverGeometry,
  type CoverSettingsPatch,
  type CoverTemplate,
} from "@quilmora/domain";
import { libraryName, t } from "@quilmora/i18n";
import { defaultCoverTemplate } from "@quilmora/library";
import { useCallback, useMemo, useState } from "react";
import { kbd } from "../../shortcuts";
import type { EditorChanges } from "../editor-changes";

/** What cover mode knows of the real album's cover while it is open. */
export interface CoverSession {
  readonly cover: AlbumCover;
  readonly geometry: CoverGeometry;
  readonly autoSpineMm: number;
  readonly pages: number;
}

/** Cover mode's state and its operations; each operation is one undo step unless it says otherwise. */
export interface CoverMode {
  readonly on: boolean;
  /** The album seen through its cover while the mode is on. */
  readonly view: Album | null;
  readonly session: CoverSession | null;
  openCover(): void;
  closeCover(): void;
  dropOnCover(photoIds: readonly string[]): void;
  setCoverSettings(patch: CoverSettingsPatch): void;
  /** One typing session in a settings field: `begin` once, then `live` for every change. */
  beginSettings(): void;
  liveSettings(patch: CoverSettingsPatch): void;
  deleteCover(): void;
  applyTemplate(template: CoverTemplate): void;
  /** A change of the real album (kind, material, foil, window), one undo step. */
  commitBook(edit: (album: Album) => Album): void;
}

/** Values for the variables a cover template needs and the album has left blank. */
export function coverDefaults(): Readonly<Record<string, string>> {
  return { coverQuote: t("Nơi nào có em, nơi đó là nhà.") };
}

export function coverSession(book: Album): CoverSession | null {
  const cover = book.cover;
  if (!cover) return null;
  return {
    cover,
    geometry: coverGeometry(currentCoverBasis(book, cover)),
    autoSpineMm: autoSpineMm(book, cover.leafThicknessMm),
    pages: albumPageCount(book),
  };
}

/** The message after photos were dropped on the cover's empty area. */
export function dropMessage(used: number): string {
  return used > 0
    ? t("Đã đặt {n} ảnh vào ô trống trên bìa.", { n: used })
    : t("Bìa không còn ô ảnh trống. Thả ảnh đúng vào một ô ảnh để thay.");
}

interface CoverModeDeps {
  readonly book: Album | null | undefined;
  readonly changes: EditorChanges;
  /** The newest real album, never the one last drawn. */
  readonly latest: () => Album | null;
  readonly newId: () => string;
  readonly notify: (message: string) => void;
  readonly clearSelection: () => void;
}

/** Cover mode over the editor's album; the mode turns itself off whenever the album has no cover. */
export function useCoverMode({ book, changes, latest, newId, notify, clearSelection }: CoverModeDeps): CoverMode {
  const [wanted, setWanted] = useState(false);
  const hasCover = Boolean(book?.cover);
  const on = wanted && hasCover;
  // After an undo past the cover's creation the mode stays off, even when a redo brings the cover back.
  if (wanted && book && !book.cover) setWanted(false);

  const view = useMemo(() => (on && book ? coverView(book) : null), [on, book]);
  const session = useMemo(() => (on && book ? coverSession(book) : null), [on, book]);

  const commitBook = useCallback((edit: (album: Album) => Album) => void changes.commit(edit), [changes]);

  const openCover = useCallback(() => {
    const current = latest();
    if (!current) return;
    if (!current.cover) {
      changes.commit((album) =>
        album.cover ? album : applyCoverTemplate(album, defaultCoverTemplate(), newId, coverDefaults()),
      );
      notify(t("Đã tạo bìa mẫu. Điền tên và ngày ở cột phải, bìa và các trang tự đổi theo."));
    }
    clearSelection();
    setWanted(true);
  }, [changes, latest, newId, notify, clearSelection]);

  const closeCover = useCallback(() => {
    clearSelection();
    setWanted(false);
  }, [clearSelection]);

  const dropOnCover = useCallback(
    (photoIds: readonly string[]) => {
      let used = 0;
      changes.commit((album) => {
        const shown = coverView(album);
        const spread = shown?.spreads[0];
        if (!shown || !spread) return album;
        const placed = placePhotosOnCover(spread, photoIds);
        used = placed.used;
        return used === 0 ? album : applyCoverView(album, shown, placed.spread);
      });
      clearSelection();
      notify(dropMessage(used));
    },
    [changes, notify, clearSelection],
  );

  const setCoverSettings = useCallback(
    (patch: CoverSettingsPatch) => void changes.commit((album) => updateCoverSettings(album, patch)),
    [changes],
  );
  const beginSettings = useCallback(() => changes.begin(), [changes]);
  const liveSettings = useCallback(
    (patch: CoverSettingsPatch) => changes.live((album) => updateCoverSettings(album, patch)),
    [changes],
  );

  const deleteCover = useCallback(() => {
    clearSelection();
    setWanted(false);
    changes.commit(removeCover);
    notify(kbd(t("Đã xoá bìa. Bấm Ctrl + Z nếu lỡ tay.")));
  }, [changes, notify, clearSelection]);

  const applyTemplate = useCallback(
    (template: CoverTemplate) => {
      clearSelection();
      changes.commit((album) => applyCoverTemplate(album, template, newId, coverDefaults()));
      notify(kbd(t('Đã đổi sang mẫu bìa "{name}". Bấm Ctrl + Z để quay lại.', { name: libraryName(template.name) })));
    },
    [changes, newId, notify, clearSelection],
  );

  return {
    on,
    view,
    session,
    openCover,
    closeCover,
    dropOnCover,
    setCoverSettings,
    beginSettings,
    liveSettings,
    deleteCover,
    applyTemplate,
    commitBook,
  };
}
