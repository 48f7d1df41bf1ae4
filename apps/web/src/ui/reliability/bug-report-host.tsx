import { t } from "@quilmora/i18n";
import { useEffect, useState } from "react";
import { useOptionalServices } from "../app-context";
import { BugIcon } from "../kit/icons";
import { BugReportDialog } from "./bug-report-dialog";
import { onOpenBugReport, openBugReport, type BugReportOpen } from "./open-bug-report";

/** Outside the screens' error boundary, so a broken screen can still be reported. */
export function BugReportHost() {
  const services = useOptionalServices();
  const [shown, setShown] = useState<{ key: number; open: BugReportOpen } | null>(null);
  useEffect(() => {
    if (!services) return;
    let count = 0;
    return onOpenBugReport((open) => setShown({ key: ++count, open }));
  }, [services]);
  if (!services || !shown) return null;
  return <BugReportDialog key={shown.key} open={shown.open} onClose={() => setShown(null)} />;
}

/** On the right of the main menu bar: always icon and text. */
export function BugReportButton() {
  return (
    <button
      type="button"
      className="btn btn-small bug-report-button"
      title={t("Gửi báo lỗi cho đội Quilmora")}
      onClick={() => openBugReport()}
    >
      <BugIcon aria-hidden="true" size={16} className="ic" />
      {t("Báo lỗi")}
    </button>
  );
}

/** For pages without a menu bar. */
export function BugReportLink() {
  return (
    <button type="button" className="btn-link bug-report-link" onClick={() => openBugReport()}>
      <BugIcon aria-hidden="true" size={14} className="ic" />
      {t("Báo lỗi")}
    </button>
  );
}
