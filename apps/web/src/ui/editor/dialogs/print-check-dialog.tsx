import { personalImageCheck } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useId, useMemo, useRef } from "react";
import { Link } from "react-router";
import { IconButton } from "../../kit/icon-button";
import * as Icons from "../../kit/icons";
import { Modal } from "../../kit/modal";
import { usePersonalAssets } from "../../account/use-personal-assets";
import { useSettings } from "../../settings/use-settings";
import { PrintCheckList, type CheckPlace } from "../../export/print-check-list";
import { placeLabel } from "../../export/print-check-text";
import { usePrintCheck } from "../../export/use-print-check";
import type { EditorApi } from "../editor-types";
import "./dialogs.css";

export type PrintCheckEditor = Pick<EditorApi, "book" | "setSpreadIndex" | "setPanel" | "cover">;

/** The pre-print check of the real album, each place with a way to it. */
export function PrintCheckDialog({ editor }: { editor: PrintCheckEditor }) {
  const heading = useId();
  const settings = useSettings();
  const { lookup } = usePersonalAssets();
  const personal = useMemo(() => (lookup ? personalImageCheck(lookup) : undefined), [lookup]);
  const check = usePrintCheck(editor.book ?? null, {
    active: true,
    colorSpace: settings.values["color.outputSpace"],
    ...(personal ? { personal } : {}),
  });
  const region = useRef<HTMLElement>(null);
  const focused = useRef(false);
  const ready = check.report !== null;

  useEffect(() => {
    const element = region.current;
    if (!ready || focused.current || !element) return;
    focused.current = true;
    (element.querySelector<HTMLElement>("button:not(:disabled)") ?? element).focus({ preventScroll: true });
  }, [ready]);

  const close = () => editor.setPanel(null);
  const goTo = (place: CheckPlace) => {
    close();
    if (place.kind === "cover") editor.cover?.openCover();
    else {
      editor.cover?.closeCover();
      editor.setSpreadIndex(place.index);
    }
  };
  const action = (place: CheckPlace) => (
    <button
      type="button"
      className="btn btn-small"
      aria-label={t("Đi tới {place}", { place: placeLabel(place) })}
      onClick={() => goTo(place)}
    >
      {t("Đi tới")}
    </button>
  );

  return (
    <Modal onClose={close} labelledBy={heading} className="print-check-dialog">
      <div className="dialog-head">
        <h2 id={heading} className="dialog-title">
          {t("Kiểm tra trước khi in")}
        </h2>
        <IconButton icon={Icons.Close} label={t("Đóng (Esc)")} size="sm" onClick={close} />
      </div>
      <section ref={region} className="print-check-result" aria-label={t("Kết quả kiểm tra")} tabIndex={-1}>
        <PrintCheckList report={check.report} checking={check.checking} action={action} />
      </section>
      <div className="dialog-actions">
        <p className="muted">{t("Đây là lời nhắc: bạn vẫn xuất file được.")}</p>
        {editor.book ? (
          <Link className="btn" to={`/album/${editor.book.id}/xuat`} onClick={close}>
            {t("Sang Xuất file")}
          </Link>
        ) : null}
        <button type="button" className="btn" onClick={close}>
          {t("Đóng")}
        </button>
      </div>
    </Modal>
  );
}
