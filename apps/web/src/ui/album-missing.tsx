import { AppError } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { Link } from "react-router";
import { ErrorNote } from "./error-note";
import { Back } from "./icons";

/** The page shown when an album cannot be opened. */
export function AlbumMissing({ error }: { error: AppError | null }) {
  const shown = error ?? new AppError("QMR-101", globalThis.location.pathname);
  return (
    <main className="page-center">
      <div className="page-narrow">
        <ErrorNote
          error={shown}
          action={
            <Link className="ib ib-sm ib-text" to="/album">
              <Back aria-hidden="true" size={16} className="ic" />
              {t("Về danh sách album")}
            </Link>
          }
        />
      </div>
    </main>
  );
}
