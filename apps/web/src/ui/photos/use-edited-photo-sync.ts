import { collectEditedPhotos } from "@quilmora/application";
import { replacePhoto, type Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useServices } from "../app-context";

/** How often the open album's originals are checked while the page is shown. */
export const EDITED_CHECK_MS = 2500;

export interface UseEditedPhotoSync {
  readonly supported: boolean;
  /** Linked originals that need the user's permission again. */
  readonly waiting: number;
  /** Inside a user's click. */
  regrant(): Promise<void>;
}

/** The message after replacing photos whose originals were edited on disk. */
export function editedMessage(album: Album, edited: readonly { oldId: string; ref: { name: string } }[]): string {
  if (edited.length === 1) {
    const [only] = edited;
    const name = album.photos.find((photo) => photo.id === only!.oldId)?.name ?? only!.ref.name;
    return t("Đã cập nhật ảnh {name} theo bản vừa sửa trên máy.", { name });
  }
  return t("Đã cập nhật {n} ảnh theo bản vừa sửa trên máy.", { n: edited.length });
}

/** Keeps the open album's photos in step with originals edited outside the program. */
export function useEditedPhotoSync(
  album: Album | null | undefined,
  apply: (edit: (album: Album) => Album) => void,
  notify: (message: string) => void,
): UseEditedPhotoSync {
  const { photoSources, importPhoto } = useServices();
  const supported = photoSources.supported;
  const [waiting, setWaiting] = useState(0);
  const latest = useRef({ album, apply, notify });
  useLayoutEffect(() => {
    latest.current = { album, apply, notify };
  });
  const checking = useRef(false);

  const check = useCallback(async () => {
    const current = latest.current.album;
    if (!current || checking.current || (typeof document !== "undefined" && document.hidden)) return;
    checking.current = true;
    try {
      const ids = current.photos.map((photo) => photo.id);
      const edited = await collectEditedPhotos(ids, photoSources, (file) => importPhoto(file));
      if (edited.length > 0) {
        latest.current.apply((value) => edited.reduce((next, e) => replacePhoto(next, e.oldId, e.ref), value));
        latest.current.notify(editedMessage(current, edited));
      }
      setWaiting(await photoSources.needsPermission(ids));
    } catch (error) {
      console.warn("[QMR] kiểm tra file gốc", error);
    } finally {
      checking.current = false;
    }
  }, [photoSources, importPhoto]);

  const open = Boolean(album);
  useEffect(() => {
    if (!supported || !open) return;
    void check();
    const timer = setInterval(() => void check(), EDITED_CHECK_MS);
    const again = () => void check();
    window.addEventListener("focus", again);
    document.addEventListener("visibilitychange", again);
    return () => {
      clearInterval(timer);
      window.removeEventListener("focus", again);
      document.removeEventListener("visibilitychange", again);
    };
  }, [supported, open, check]);

  const regrant = useCallback(async () => {
    const ids = latest.current.album?.photos.map((photo) => photo.id) ?? [];
    await photoSources.regrant(ids);
    await check();
  }, [photoSources, check]);

  return { supported, waiting, regrant };
}
