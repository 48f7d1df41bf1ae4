import { AppError } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useState } from "react";
import { useSession } from "../app-context";
import { ErrorNote } from "../error-note";
import { RetryIcon } from "../kit/icons";
import { SpinnerPage } from "../kit/spinner";

/**
 * Shown in place of a guarded screen while the service has not said in time whether anyone is signed in: the
 * visitor is not sent to the sign-in page, which could not work either.
 */
export function SessionOffline() {
  const { refresh } = useSession();
  const [asking, setAsking] = useState(false);
  if (asking) return <SpinnerPage label={t("Đang kiểm tra đăng nhập…")} />;
  const retry = () => {
    setAsking(true);
    void refresh().finally(() => setAsking(false));
  };
  return (
    <main className="page-center">
      <div className="page-narrow">
        <ErrorNote
          error={new AppError("QMR-501", "/api/auth/me")}
          action={
            <button type="button" className="ib ib-sm ib-text" onClick={retry}>
              <RetryIcon aria-hidden="true" size={16} className="ic" />
              {t("Thử lại")}
            </button>
          }
        />
      </div>
    </main>
  );
}
