import type { PlacesSnapshot } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useId, type ReactNode } from "react";
import { IconButton } from "../kit/icon-button";
import { Close, Ok, WarnIcon } from "../kit/icons";
import { Spinner } from "../kit/spinner";
import { refusalText } from "./use-album-places";

/** The corner note that every word about the albums' places takes: a title, a close button and the text. */
export function PlacesNote({
  title,
  done = false,
  onClose,
  children,
}: {
  title: string;
  /** A note of something done rather than a warning. */
  done?: boolean;
  onClose: () => void;
  children: ReactNode;
}) {
  const titleId = useId();
  return (
    <section className="moved-port-note" role="status" aria-labelledby={titleId}>
      <header className="moved-port-note-head">
        {done ? (
          <Ok aria-hidden="true" size={20} className="ic" />
        ) : (
          <WarnIcon aria-hidden="true" size={20} className="ic ic-filled" />
        )}
        <strong id={titleId}>{title}</strong>
        <IconButton icon={Close} label={t("Đóng")} size="sm" onClick={onClose} />
      </header>
      {children}
    </section>
  );
}

/** A note's buttons, or the wait while the window closes for a restart, and why a restart did not happen. */
export function PlacesActions({ snapshot, children }: { snapshot: PlacesSnapshot; children: ReactNode }) {
  return (
    <>
      {snapshot.restarting ? (
        <Spinner label={t("Quilmora đang mở lại…")} />
      ) : (
        <div className="places-note-actions">{children}</div>
      )}
      {snapshot.refusal ? (
        <p className="places-note-refusal" role="alert">
          {refusalText(snapshot.refusal)}
        </p>
      ) : null}
    </>
  );
}
