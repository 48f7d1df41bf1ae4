import { toAppError, type PhotoApp } from "@quilmora/application";
import { photoUsage, type Album, type PhotoRef, type PhotoUsage } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { useServices } from "../../app-context";
import { FolderIcon, Info, OpenDefaultIcon, OpenWithIcon } from "../../kit/icons";
import type { MenuEntry } from "../../menu/menu-model";
import { PhotoInfoDialog } from "./photo-info-dialog";

/** The toast after a failed file action: code, title and hint of the error. */
export function fileActionMessage(error: unknown): string {
  const shown = toAppError(error, "QMR-217");
  return `${shown.code}: ${shown.info.title}. ${shown.info.hint}`;
}

export interface PhotoFileMenu {
  /** "Photo info", and where the originals are on disk the folder and open-with entries. */
  entries(photo: PhotoRef, album: Album): MenuEntry[];
  /** The information dialog while one is open. */
  readonly dialog: ReactNode;
}

/** The file actions of a photo, shared by the photo tray and the stage's element menu. */
export function usePhotoFileMenu(notify: (message: string) => void): PhotoFileMenu {
  const { photoFiles } = useServices();
  const [apps, setApps] = useState<readonly PhotoApp[]>([]);
  const [info, setInfo] = useState<{ photo: PhotoRef; usage: PhotoUsage } | null>(null);

  // Listed once when the owner mounts, as the menu offers them.
  useEffect(() => {
    if (!photoFiles.external) return;
    let live = true;
    photoFiles.listApps().then(
      (list) => live && setApps(list),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [photoFiles]);

  const run = useCallback(
    (action: () => Promise<unknown>) => {
      action().catch((error: unknown) => notify(fileActionMessage(error)));
    },
    [notify],
  );

  const entries = useCallback(
    (photo: PhotoRef, album: Album): MenuEntry[] => {
      const id = photo.id;
      const external: MenuEntry[] = photoFiles.external
        ? [
            { label: t("Mở thư mục chứa ảnh"), icon: FolderIcon, onSelect: () => run(() => photoFiles.reveal(id)) },
            {
              label: t("Mở bằng ứng dụng mặc định"),
              icon: OpenDefaultIcon,
              onSelect: () => run(() => photoFiles.openDefault(id)),
            },
            ...apps.map((app) => ({
              label: t("Mở bằng {app}", { app: app.name }),
              icon: OpenWithIcon,
              onSelect: () => run(() => photoFiles.openWith(id, app.id)),
            })),
            {
              label: t("Chọn ứng dụng khác…"),
              onSelect: () =>
                run(async () => {
                  const app = await photoFiles.addApp();
                  if (!app) return;
                  setApps((list) => (list.some((known) => known.id === app.id) ? list : [...list, app]));
                  await photoFiles.openWith(id, app.id);
                }),
            },
          ]
        : [];
      return [
        { label: t("Thông tin ảnh"), icon: Info, onSelect: () => setInfo({ photo, usage: photoUsage(album, id) }) },
        ...external,
      ];
    },
    [apps, photoFiles, run],
  );

  const dialog = useMemo(
    () => (info ? <PhotoInfoDialog photo={info.photo} usage={info.usage} onClose={() => setInfo(null)} /> : null),
    [info],
  );
  return useMemo(() => ({ entries, dialog }), [entries, dialog]);
}
