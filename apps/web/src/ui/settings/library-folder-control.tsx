import { toAppError, type AppError, type LibraryFolderPicker } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useEffect, useState } from "react";
import { useServices } from "../app-context";
import { ErrorNote } from "../error-note";
import { IconButton } from "../kit/icon-button";
import { FolderIcon } from "../kit/icons";

interface ControlProps {
  readonly value: string;
  readonly onChange: (id: string) => void;
}

/** The folder copied originals go to; the setting holds the shell's folder id, never a path. */
export function LibraryFolderControl(props: ControlProps) {
  const { libraryFolder } = useServices();
  // The dialog leaves the row out where no picker exists.
  return libraryFolder ? <FolderChooser {...props} libraryFolder={libraryFolder} /> : null;
}

function FolderChooser({
  value,
  onChange,
  libraryFolder,
}: ControlProps & { readonly libraryFolder: LibraryFolderPicker }) {
  // A name belongs to the id it was asked for; an answer for an older value is never shown.
  const [known, setKnown] = useState<{ readonly id: string; readonly name: string | null } | null>(null);
  const [error, setError] = useState<AppError | null>(null);
  const name = known?.id === value ? known.name : null;

  useEffect(() => {
    if (value === "") return;
    let current = true;
    void libraryFolder.name(value).then(
      (found) => current && setKnown({ id: value, name: found }),
      () => current && setKnown({ id: value, name: null }),
    );
    return () => {
      current = false;
    };
  }, [libraryFolder, value]);

  const pick = async () => {
    setError(null);
    try {
      const folder = await libraryFolder.pick();
      if (!folder) return;
      setKnown({ id: folder.id, name: folder.name });
      onChange(folder.id);
    } catch (failure) {
      setError(toAppError(failure, "QMR-216", t("chọn thư mục")));
    }
  };

  const shown = value === "" ? t("Thư mục dữ liệu của app") : (name ?? t("Thư mục đã mất, hãy chọn lại"));
  return (
    <div className="set-folder">
      <span className="set-folder-name" aria-live="polite">
        {shown}
      </span>
      <IconButton icon={FolderIcon} label={t("Chọn thư mục…")} size="sm" onClick={() => void pick()}>
        {t("Chọn thư mục…")}
      </IconButton>
      {error ? <ErrorNote error={error} tone="warn" onClose={() => setError(null)} /> : null}
    </div>
  );
}
