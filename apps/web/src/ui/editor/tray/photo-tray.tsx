import type { PickedPhoto } from "@quilmora/application";
import {
  addElement,
  newPhoto,
  photoById,
  photoComment,
  photoUseCounts,
  placePhoto,
  replacePhoto,
  setPhotoFavorite,
  spreadsUsingPhoto,
  type Album,
  type ElementPath,
  type PhotoRef,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type DragEvent,
  type MouseEvent,
} from "react";
import { useServices } from "../../app-context";
import { Hide, Show, SyncIcon, Upload } from "../../kit/icons";
import { useContextMenu } from "../../menu/context-menu";
import { SEPARATOR, type MenuEntry } from "../../menu/menu-model";
import { usePhotoImport } from "../../photos/use-photo-import";
import { AlbumImportNotes, hasImportNotes } from "../../photos/import-leftovers-note";
import { useImportLeftovers } from "../../photos/use-import-leftovers";
import { isMacPlatform } from "../../shortcuts";
import { PhotoViewer } from "../../views/photo-viewer";
import { isFilesDrag, setPhotoDrag } from "../drag/drag-data";
import { EditorNotes } from "../editor-notes";
import type { EditorApi } from "../editor-types";
import { PhotoTile, type TileHandlers } from "./photo-tile";
import { groupOf, newPhotoBox, pickRange, togglePick, usedElsewhereNote } from "./tray-model";
import { usePhotoFileMenu } from "./use-photo-file-menu";
import { ClientNotesToggle } from "../../varsheen/photo-marks";
import { VarsheenHostNotes } from "../../varsheen/varsheen-host";

const PHOTO_TYPES = "image/jpeg,image/png,image/webp";
/** A second click this soon after a placement withdraws it. */
const DOUBLE_CLICK_MS = 800;

export interface PhotoTrayProps {
  readonly editor: EditorApi;
  /**
   * Another tab of the left column is open. The tray stays mounted, only hidden, so that its picked photos,
   * filter and a running import survive tab changes.
   */
  readonly hidden?: boolean;
}

/** A placement by a single mouse click, remembered so that a double click can withdraw it. */
interface Placement {
  readonly photoId: string;
  readonly at: number;
  readonly before: ElementPath | null;
  /** The album the placement produced: withdrawn only while the album is still this value. */
  readonly produced: Album;
}

const sameCounts = (a: ReadonlyMap<string, number>, b: ReadonlyMap<string, number>) =>
  a.size === b.size && [...a].every(([id, count]) => b.get(id) === count);

/**
 * Use counts that keep their identity while the numbers stay the same, so that moving an element on the stage,
 * which changes the album on every pointer move, draws none of the thumbnails again.
 */
function useStableCounts(album: Album | null | undefined): ReadonlyMap<string, number> {
  const next = photoUseCounts(album);
  const [kept, setKept] = useState<ReadonlyMap<string, number>>(next);
  if (sameCounts(kept, next)) return kept;
  setKept(next);
  return next;
}

interface TrayListProps {
  readonly photos: readonly PhotoRef[];
  readonly counts: ReadonlyMap<string, number>;
  readonly picked: readonly string[];
  readonly mod: string;
  readonly handlers: TileHandlers;
}

const TrayList = memo(function TrayList({ photos, counts, picked, mod, handlers }: TrayListProps) {
  const order = new Map(picked.map((id, index) => [id, index + 1]));
  return (
    <ul className="tray-list" aria-label={t("Ảnh của album")}>
      {photos.map((photo) => (
        <PhotoTile
          key={photo.id}
          photo={photo}
          count={counts.get(photo.id) ?? 0}
          pickOrder={order.get(photo.id) ?? 0}
          mod={mod}
          handlers={handlers}
        />
      ))}
    </ul>
  );
});

/** The album's photos in the editor's left column: place, pick, drag, add and look after their files. */
export function PhotoTray({ editor, hidden = false }: PhotoTrayProps) {
  const services = useServices();
  const { album } = editor;
  const latest = useRef(editor);
  useLayoutEffect(() => {
    latest.current = editor;
  });

  const [hideUsed, setHideUsed] = useState(false);
  const [picked, setPicked] = useState<readonly string[]>([]);
  const [large, setLarge] = useState<string | null>(null);
  const [filesOver, setFilesOver] = useState(false);
  const anchor = useRef<string | null>(null);
  const placement = useRef<Placement | null>(null);
  const dragDepth = useRef(0);
  const waitingReplace = useRef<string | null>(null);
  const addField = useRef<HTMLInputElement>(null);
  const replaceField = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const { menu, openMenu } = useContextMenu();
  const files = usePhotoFileMenu(editor.notify);
  const mod = isMacPlatform(services.appInfo.shell?.platform ?? null) ? "Cmd" : "Ctrl";

  const imports = usePhotoImport(() => latest.current.hold?.() ?? null);
  const leftovers = useImportLeftovers(editor.book?.id);
  const importFiles = imports.importFiles;
  const running = imports.state.running;

  const counts = useStableCounts(album);
  const photos = album?.photos;
  const shown = useMemo(
    () => (photos ?? []).filter((photo) => !hideUsed || (counts.get(photo.id) ?? 0) === 0),
    [photos, hideUsed, counts],
  );
  const shownIds = useRef<readonly string[]>([]);
  const pickedRef = useRef(picked);
  useLayoutEffect(() => {
    shownIds.current = shown.map((photo) => photo.id);
    pickedRef.current = picked;
  });

  /** Puts the photo on the page; returns the album it produced, or null when nothing changed. */
  const placePhotoOf = useCallback(
    (photoId: string): Album | null => {
      const current = latest.current;
      const book = current.album;
      const photo = book ? photoById(book, photoId) : undefined;
      if (!book || !photo || !current.spread) return null;
      const note = usedElsewhereNote(spreadsUsingPhoto(book, photoId, current.spreadIndex));
      const { selected, selection } = current;
      let produced: Album | null = null;
      if (selected?.type === "photo" && selection) {
        if (selected.photoId === photoId) return null;
        if (note) current.notify(note);
        current.commit((album) => {
          const next = placePhoto(album, selection, photoId);
          produced = next === album ? null : next;
          return next;
        });
        return produced;
      }
      const pane = current.activePane;
      if (!pane) return null;
      const box = newPhotoBox(photo, current.aspectOf(pane));
      const id = services.id();
      const spreadId = current.spread.id;
      if (note) current.notify(note);
      current.commit((album) => {
        const next = addElement(album, spreadId, pane.id, newPhoto(id, photoId, box.x, box.y, box.w, box.h));
        produced = next === album ? null : next;
        return next;
      });
      if (produced) current.setSelection({ spreadId, paneId: pane.id, elementId: id });
      return produced;
    },
    [services],
  );

  const arrange = useCallback((ids: readonly string[]) => {
    latest.current.arrangePhotos(ids, ids.length >= 2 ? "replace" : "add");
    setPicked([]);
  }, []);

  // Partner changes made in the editor are undo steps like any other edit.
  const commitSync = useCallback((edit: (album: Album) => Album) => latest.current.commit(edit), []);

  const toggleFavorite = useCallback((ids: readonly string[], favorite: boolean) => {
    latest.current.commit((album) => setPhotoFavorite(album, ids, favorite));
  }, []);

  const replaceWith = useCallback(
    async (oldId: string, entry: File | PickedPhoto) => {
      const file = entry instanceof File ? entry : entry.file;
      const source = entry instanceof File ? undefined : entry.source;
      try {
        const next = await services.importPhoto(file, source);
        latest.current.commitBook((album) => replacePhoto(album, oldId, next));
      } catch (error) {
        console.error("[QMR-202]", error);
        // The normal import shows the reason in its error note.
        void importFiles([entry]);
      }
    },
    [services, importFiles],
  );

  const startReplace = useCallback(
    async (photoId: string) => {
      let chosen: PickedPhoto[] | null = null;
      try {
        chosen = await services.pickPhotos(false);
      } catch {
        // A failing picker falls back to the file field.
      }
      if (chosen === null) {
        waitingReplace.current = photoId;
        replaceField.current?.click();
        return;
      }
      const first = chosen[0];
      if (first) await replaceWith(photoId, first);
    },
    [services, replaceWith],
  );

  const addFromComputer = async () => {
    let chosen: PickedPhoto[] | null = null;
    try {
      chosen = await services.pickPhotos(true);
    } catch {
      // A failing picker falls back to the file field.
    }
    if (chosen === null) addField.current?.click();
    else if (chosen.length > 0) void importFiles(chosen);
  };

  const photoMenu = useCallback(
    (photoId: string): MenuEntry[] => {
      const current = latest.current;
      const book = current.album;
      const photo = book ? photoById(book, photoId) : undefined;
      if (!book || !photo) return [];
      const set = pickedRef.current;
      const group = groupOf(set, photoId);
      const isPicked = set.includes(photoId);
      const frameSelected = current.selected?.type === "photo";
      const useCounts = photoUseCounts(book);
      return [
        { label: t("Xem ảnh lớn"), shortcut: t("Bấm đúp"), onSelect: () => setLarge(photoId) },
        SEPARATOR,
        {
          label: frameSelected ? t("Thay ảnh trong ô đang chọn") : t("Đưa vào trang"),
          onSelect: () => void placePhotoOf(photoId),
        },
        {
          label:
            group.length >= 2
              ? t("Dàn {n} ảnh đã chọn vào mặt này", { n: group.length })
              : t("Thêm vào mặt này và dàn lại"),
          onSelect: () => arrange(group),
        },
        SEPARATOR,
        {
          label: isPicked ? t("Bỏ chọn ảnh này") : t("Chọn ảnh này"),
          shortcut: mod === "Ctrl" ? t("Ctrl + bấm") : t("Ctrl + bấm").replace("Ctrl", mod),
          onSelect: () => {
            anchor.current = photoId;
            setPicked((now) => togglePick(shownIds.current, now, photoId));
          },
        },
        set.length > 0 && { label: t("Bỏ chọn tất cả"), shortcut: "Esc", onSelect: () => setPicked([]) },
        {
          label: t("Chọn mọi ảnh chưa dùng"),
          onSelect: () => setPicked(book.photos.filter((one) => !useCounts.get(one.id)).map((one) => one.id)),
        },
        SEPARATOR,
        {
          label: photo.favorite
            ? t("Bỏ yêu thích")
            : group.length >= 2
              ? t("Đánh dấu yêu thích {n} ảnh", { n: group.length })
              : t("Đánh dấu yêu thích"),
          onSelect: () => toggleFavorite(group, !photo.favorite),
        },
        { label: t("Thay bằng file khác…"), onSelect: () => void startReplace(photoId) },
        SEPARATOR,
        ...files.entries(photo, book),
        SEPARATOR,
        {
          label: hideUsed ? t("Hiện cả ảnh đã dùng") : t("Ẩn ảnh đã dùng"),
          onSelect: () => setHideUsed((on) => !on),
        },
      ];
    },
    [arrange, files, hideUsed, mod, startReplace, toggleFavorite, placePhotoOf],
  );
  const photoMenuRef = useRef(photoMenu);
  useLayoutEffect(() => {
    photoMenuRef.current = photoMenu;
  });

  // One object for the tray's life: every tile keeps it, and reads the newest state through the refs.
  const handlers = useMemo<TileHandlers>(
    () => ({
      click(photoId, event: MouseEvent) {
        if (event.detail >= 2) return;
        if (event.shiftKey && anchor.current !== null) {
          const from = anchor.current;
          setPicked((now) => pickRange(shownIds.current, now, from, photoId));
          return;
        }
        if (event.ctrlKey || event.metaKey || event.shiftKey) {
          anchor.current = photoId;
          setPicked((now) => togglePick(shownIds.current, now, photoId));
          return;
        }
        setPicked([]);
        const before = latest.current.selection;
        const produced = placePhotoOf(photoId);
        placement.current =
          produced && event.detail === 1 ? { photoId, at: services.clock.now(), before, produced } : null;
      },
      doubleClick(photoId) {
        const last = placement.current;
        placement.current = null;
        const current = latest.current;
        if (last && services.clock.now() - last.at < DOUBLE_CLICK_MS && current.book === last.produced) {
          current.retract();
          current.setSelection(last.before);
          // The list may have shifted under the pointer when used photos are hidden.
          setLarge(last.photoId);
          return;
        }
        setLarge(photoId);
      },
      menu(photoId, event) {
        openMenu(event, photoMenuRef.current(photoId));
      },
      dragStart(photoId, event: DragEvent) {
        setPhotoDrag(event.dataTransfer, groupOf(pickedRef.current, photoId));
      },
      dragEnd(event: DragEvent) {
        if (event.dataTransfer.dropEffect !== "none") setPicked([]);
      },
    }),
    [openMenu, services, placePhotoOf],
  );

  useEffect(() => {
    if (picked.length === 0 || hidden) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") setPicked([]);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [picked.length, hidden]);

  const closeLarge = (shownId: string) => {
    setLarge(null);
    const root = list.current;
    const thumb =
      root?.querySelector<HTMLElement>(`[data-photo-id="${CSS.escape(shownId)}"]`) ??
      root?.querySelector<HTMLElement>("[data-photo-id]");
    thumb?.focus({ preventScroll: false });
  };

  const onDragEnter = (event: DragEvent) => {
    if (!isFilesDrag([...event.dataTransfer.types])) return;
    dragDepth.current += 1;
    setFilesOver(true);
  };
  const onDragOver = (event: DragEvent) => {
    if (!isFilesDrag([...event.dataTransfer.types])) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onDragLeave = (event: DragEvent) => {
    if (!isFilesDrag([...event.dataTransfer.types])) return;
    dragDepth.current = Math.max(0, dragDepth.current - 1);
    if (dragDepth.current === 0) setFilesOver(false);
  };
  const onDrop = (event: DragEvent) => {
    dragDepth.current = 0;
    setFilesOver(false);
    if (!isFilesDrag([...event.dataTransfer.types])) return;
    event.preventDefault();
    // Asked within the drop event: the links to the original files are gone once it ends.
    void services.photosFromDrop(event.dataTransfer).then((entries) => importFiles(entries));
  };

  if (!album) return null;
  const noteCount = album.photos.filter((photo) => photoComment(photo) !== null).length;
  const usedCount = album.photos.reduce((sum, photo) => sum + ((counts.get(photo.id) ?? 0) > 0 ? 1 : 0), 0);
  const { waiting, regrant } = editor.sourceSync;
  const largePhotos = shown.some((photo) => photo.id === large)
    ? shown
    : album.photos.filter((photo) => photo.id === large);

  return (
    <section
      className={filesOver ? "photo-tray files-over" : "photo-tray"}
      hidden={hidden}
      data-tour="photos"
      onDragEnter={onDragEnter}
      onDragOver={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
    >
      <div className="tray-tools">
        <button type="button" className="btn btn-small" disabled={running} onClick={() => void addFromComputer()}>
          <Upload aria-hidden="true" size={16} />
          {t("Thêm ảnh từ máy")}
        </button>
        <button
          type="button"
          className="btn btn-small"
          aria-pressed={hideUsed}
          onClick={() => setHideUsed((on) => !on)}
        >
          {hideUsed ? <Show aria-hidden="true" size={16} /> : <Hide aria-hidden="true" size={16} />}
          {hideUsed ? t("Hiện cả ảnh đã dùng") : t("Ẩn ảnh đã dùng")}
        </button>
        {picked.length > 0 ? (
          <>
            <button type="button" className="btn btn-small btn-primary" onClick={() => arrange(picked)}>
              {t("Dàn {n} ảnh đã chọn vào mặt này", { n: picked.length })}
            </button>
            <button type="button" className="btn btn-small" onClick={() => setPicked([])}>
              {t("Bỏ chọn (Esc)")}
            </button>
            <span className="tray-status" role="status">
              {t("{n} ảnh", { n: picked.length })}
            </span>
          </>
        ) : (
          <span className="tray-status" title={t("Ảnh đã dùng trên tổng số ảnh")}>
            {usedCount} / {album.photos.length}
          </span>
        )}
        <ClientNotesToggle count={noteCount} />
        {waiting > 0 ? (
          <button type="button" className="btn btn-small" onClick={() => void regrant()}>
            <SyncIcon aria-hidden="true" size={16} />
            {t("Cho tự cập nhật {n} ảnh: trình duyệt cần bạn cho phép đọc lại file gốc", { n: waiting })}
          </button>
        ) : null}
      </div>
      <VarsheenHostNotes album={album} apply={commitSync} importFiles={importFiles} />
      <div ref={list} className="tray-scroll">
        {running ? (
          <p className="tray-progress" role="status">
            {imports.state.done} / {imports.state.total}
          </p>
        ) : null}
        {shown.length === 0 ? (
          <p className="tray-empty muted">
            {hideUsed
              ? t("Ảnh nào cũng đã dùng.")
              : t("Bấm nút tải lên hoặc kéo file ảnh từ máy thả vào đây để thêm ảnh.")}
          </p>
        ) : (
          <TrayList photos={shown} counts={counts} picked={picked} mod={mod} handlers={handlers} />
        )}
      </div>
      {filesOver ? (
        <div className="tray-drop-note" aria-hidden="true">
          {t("Thả ảnh vào đây để thêm vào album")}
        </div>
      ) : null}
      {hasImportNotes(leftovers) ? (
        <EditorNotes>
          <AlbumImportNotes leftovers={leftovers} busy={running} onPickAgain={() => void addFromComputer()} />
        </EditorNotes>
      ) : null}
      <input
        ref={addField}
        type="file"
        multiple
        accept={PHOTO_TYPES}
        hidden
        data-testid="tray-file-field"
        onChange={(event) => {
          const chosen = [...(event.currentTarget.files ?? [])];
          // Emptied at once, so that choosing the same files again works.
          event.currentTarget.value = "";
          if (chosen.length > 0) void importFiles(chosen);
        }}
      />
      <input
        ref={replaceField}
        type="file"
        accept={PHOTO_TYPES}
        hidden
        data-testid="tray-replace-field"
        onChange={(event) => {
          const file = event.currentTarget.files?.[0];
          event.currentTarget.value = "";
          const photoId = waitingReplace.current;
          waitingReplace.current = null;
          if (file && photoId) void replaceWith(photoId, file);
        }}
      />
      {large !== null && largePhotos.length > 0 ? (
        <PhotoViewer
          photos={largePhotos}
          startId={large}
          usedCount={counts}
          onToggleFavorite={(photo) => toggleFavorite([photo.id], !photo.favorite)}
          onClose={closeLarge}
        />
      ) : null}
      {menu}
      {files.dialog}
    </section>
  );
}
