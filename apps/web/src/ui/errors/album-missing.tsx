import { AppError } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { Link } from "react-router";
import { ErrorNote } from "../error-note";
import { Back } from "../kit/icons";
import { AppHeader } from "../menu/menu-bar";
import { SpinnerPage } from "../kit/spinner";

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

/** An album page's whole frame while its album loads (`undefined`) or when it cannot be opened (`null`). */
export function AlbumNotOpen({ album, error }: { album: null | undefined; error: AppError | null }) {
  return (
    <div className="app-frame">
      <AppHeader />
      {album === undefined ? <SpinnerPage label={t("Đang mở album…")} /> : <AlbumMissing error={error} />}
    </div>
  );
}
