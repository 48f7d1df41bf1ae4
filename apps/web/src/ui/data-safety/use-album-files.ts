import {
  AppError,
  albumAsTemplate,
  backupAlbum,
  duplicateAlbum,
  loadAlbum,
  restoreAlbumBackup,
  toAppError,
  type AlbumSummary,
  type ErrorCode,
} from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useCallback, useState } from "react";
import { useNavigate } from "react-router";
import { useServices, useSession } from "../app-context";

export interface AlbumFileJob {
  readonly kind: "backup" | "restore";
  /** The album's name for a backup, the file's for a restore. */
  readonly name: string;
  readonly done: number;
  readonly total: number;
}

export interface UseAlbumFiles {
  readonly job: AlbumFileJob | null;
  readonly error: AppError | null;
  clearError(): void;
  backup(summary: AlbumSummary): Promise<void>;
  restore(file: File): Promise<void>;
  duplicate(summary: AlbumSummary): Promise<void>;
  asTemplate(summary: AlbumSummary): Promise<void>;
}

/** Whole-album file work for the album list: back up, open a backup, duplicate, start from a design. */
export function useAlbumFiles(reload: () => void, notify: (message: string) => void): UseAlbumFiles {
  const { albums, dataSafety, id, clock } = useServices();
  const { user } = useSession();
  const navigate = useNavigate();
  const [job, setJob] = useState<AlbumFileJob | null>(null);
  const [error, setError] = useState<AppError | null>(null);
  const userId = user?.id;

  const fail = useCallback((failure: unknown, code: ErrorCode, detail: string) => {
    const appError = toAppError(failure, code, detail);
    console.error(`[${appError.code}]`, appError.message);
    setError(appError);
  }, []);

  const progressOf = useCallback(
    (done: number, total: number) => setJob((current) => (current ? { ...current, done, total } : current)),
    [],
  );

  const backup = useCallback(
    async (summary: AlbumSummary) => {
      if (!userId) return;
      setError(null);
      setJob({ kind: "backup", name: summary.name, done: 0, total: summary.photoCount });
      try {
        const album = await loadAlbum(albums, summary.id, userId);
        if (!album) throw new AppError("QMR-101", summary.id);
        const file = await backupAlbum(album, dataSafety.backup, clock, ({ done, total }) => progressOf(done, total));
        notify(
          t('Đã lưu "{file}" vào thư mục Tải về. File chứa album và ảnh xem trước, không chứa ảnh gốc.', { file }),
        );
      } catch (failure) {
        fail(failure, "QMR-404", t("sao lưu album {name}", { name: summary.name }));
      } finally {
        setJob(null);
      }
    },
    [albums, dataSafety, clock, userId, notify, fail, progressOf],
  );

  const restore = useCallback(
    async (file: File) => {
      if (!userId) return;
      setError(null);
      setJob({ kind: "restore", name: file.name, done: 0, total: 0 });
      try {
        const result = await restoreAlbumBackup(
          file,
          {
            ...dataSafety.backup,
            albums,
            ownerId: userId,
            id,
            clock,
            renamedName: (name: string) => t("{name} (khôi phục)", { name }),
          },
          ({ done, total }) => progressOf(done, total),
        );
        const name = result.album.name;
        notify(
          result.renamed
            ? t('Đã mở "{name}" thành album mới (album này đã có trên máy, không bị ghi đè).', { name })
            : t('Đã mở album "{name}" từ file sao lưu.', { name }),
        );
        reload();
      } catch (failure) {
        fail(failure, "QMR-105", file.name);
      } finally {
        setJob(null);
      }
    },
    [albums, dataSafety, id, clock, userId, notify, reload, fail, progressOf],
  );

  const duplicate = useCallback(
    async (summary: AlbumSummary) => {
      if (!userId) return;
      setError(null);
      try {
        await duplicateAlbum(albums, summary.id, userId, t("{name} (bản sao)", { name: summary.name }), { id, clock });
        notify(t('Đã nhân bản album "{name}".', { name: summary.name }));
        reload();
      } catch (failure) {
        fail(failure, "QMR-302", t("nhân bản album {name}", { name: summary.name }));
      }
    },
    [albums, id, clock, userId, notify, reload, fail],
  );

  const asTemplate = useCallback(
    async (summary: AlbumSummary) => {
      if (!userId) return;
      setError(null);
      try {
        const created = await albumAsTemplate(albums, summary.id, userId, t("Mẫu từ {name}", { name: summary.name }), {
          id,
          clock,
        });
        void navigate(`/album/${created.id}/anh`);
      } catch (failure) {
        fail(failure, "QMR-302", t("dùng album {name} làm mẫu", { name: summary.name }));
      }
    },
    [albums, id, clock, userId, navigate, fail],
  );

  const clearError = useCallback(() => setError(null), []);
  return { job, error, clearError, backup, restore, duplicate, asTemplate };
}
