import { AppError, type OriginalsStatus } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { RelinkControls, RelinkResultNote, useRelink } from "../data-safety/relink";
import { nameList } from "../data-safety/name-list";
import { ErrorNote } from "../error-note";

export interface OriginalsNoticeProps {
  readonly status: OriginalsStatus | null;
  readonly missingNames: readonly string[];
  /** Asks again for permission where needed and checks again. */
  readonly allow: () => Promise<void>;
}

/** Before printing: originals that are gone, with the folder search, or that need the user's permission again. */
export function OriginalsNotice({ status, missingNames, allow }: OriginalsNoticeProps) {
  // Held even while nothing is missing, so "found 14/14" stays on show after the last one came back.
  const relink = useRelink(() => void allow());
  if (status && status.missing.length > 0) {
    return (
      <div className="originals-notice">
        <ErrorNote
          error={
            new AppError("QMR-408", t("{n} ảnh: {list}", { n: missingNames.length, list: nameList(missingNames) }))
          }
        />
        <RelinkControls relink={relink} ids={status.missing} names={missingNames} />
        <RelinkResultNote state={relink.state} />
      </div>
    );
  }
  if (status && status.needPermission > 0) {
    return (
      <div className="originals-notice set-warn">
        <p>
          {t("Ảnh gốc nằm trên máy bạn. Trình duyệt cần bạn cho phép đọc lại {n} ảnh gốc trước khi in (một lần bấm).", {
            n: status.needPermission,
          })}
        </p>
        <button type="button" className="btn btn-small" onClick={() => void allow()}>
          {t("Cho phép đọc ảnh gốc")}
        </button>
      </div>
    );
  }
  return <RelinkResultNote state={relink.state} />;
}
