import { toAppError, type AppError, type DamagedAlbumSummary } from "@quilmora/application";
import { nameSlug } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useState } from "react";
import { useServices } from "../app-context";
import { ErrorNote } from "../error-note";
import { IconButton } from "../kit/icon-button";
import { Delete, SaveIcon } from "../kit/icons";

/** Long enough to tell files apart, short enough for any folder. */
const FILE_NAME_MAX = 60;

/** The saved copy's name: the album's name in plain letters, then its id. */
export function damagedAlbumFileName(entry: Pick<DamagedAlbumSummary, "id" | "name">): string {
  return `${nameSlug(entry.name, FILE_NAME_MAX)}_${nameSlug(entry.id, FILE_NAME_MAX)}.json`;
}

export interface DamagedAlbumCardProps {
  readonly entry: DamagedAlbumSummary;
  readonly onDelete: (entry: Pick<DamagedAlbumSummary, "id" | "name">) => void;
  readonly onSaved: (file: string) => void;
}

/**
 * An album whose stored record cannot be read: its error, and the two things left to do with it, deleting it or
 * keeping a copy exactly as stored (for support, as the error's hint asks).
 */
export function DamagedAlbumCard({ entry, onDelete, onSaved }: DamagedAlbumCardProps) {
  const { albums, exportDeps } = useServices();
  const [failure, setFailure] = useState<AppError | null>(null);
  const [saving, setSaving] = useState(false);
  const name = entry.name || t("Album không đọc được");

  const save = async () => {
    setSaving(true);
    setFailure(null);
    try {
      const file = damagedAlbumFileName(entry);
      const text = JSON.stringify(await albums.get(entry.id), null, 2) ?? "null";
      await exportDeps.saver.save(file, new Blob([text], { type: "application/json" }), "application/json");
      onSaved(file);
    } catch (error) {
      setFailure(toAppError(error, "QMR-404", name));
    } finally {
      setSaving(false);
    }
  };

  return (
    <article className="album-card card" data-damaged="">
      <span className="album-card-cover">
        <span className="album-card-blank" />
      </span>
      <div className="album-card-body">
        <h2 className="album-card-name" title={name}>
          {name}
        </h2>
        <div className="album-card-actions">
          <IconButton
            icon={SaveIcon}
            label={t("Lưu nguyên trạng ra file")}
            disabled={saving}
            onClick={() => void save()}
          />
          <IconButton icon={Delete} label={t("Xoá album")} danger onClick={() => onDelete({ id: entry.id, name })} />
        </div>
      </div>
      <ErrorNote error={entry.damage} />
      {failure ? <ErrorNote error={failure} onClose={() => setFailure(null)} /> : null}
    </article>
  );
}
