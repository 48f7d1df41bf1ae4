import type { PlacesSnapshot } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { createContext, useContext, useId, useState, type ReactNode } from "react";
import { IconButton } from "../kit/icon-button";
import { Close, Ok, WarnIcon } from "../kit/icons";
import { Spinner } from "../kit/spinner";
import { useCornerHosted } from "../shell/corner-host";
import { refusalText } from "./use-album-places";

/**
 * Where the notes show: the page's bottom-left corner; in the editor, its corner of notes beside the update card,
 * collapsed until opened so that they cover neither the photo tray nor the element library; or
 * in the flow of a screen that keeps room for them among its content (the album list), where they cover nothing.
 */
export type PlacesPlacement = "corner" | "editor" | "page";

export const PlacesPlacementCtx = createContext<PlacesPlacement>("corner");

/**
 * The note that every word about the albums' places takes: a title, a close button and the text; in the editor a
 * button with the title until it is opened.
 */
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
  const placement = useContext(PlacesPlacementCtx);
  const hosted = useCornerHosted();
  const [opened, setOpened] = useState(false);
  if (placement === "corner" && hosted) return null;
  if (placement === "editor" && !opened) {
    return (
      <button type="button" className="places-pill" aria-expanded={false} onClick={() => setOpened(true)}>
        {done ? (
          <Ok aria-hidden="true" size={16} className="ic" />
        ) : (
          <WarnIcon aria-hidden="true" size={16} className="ic ic-filled" />
        )}
        {title}
      </button>
    );
  }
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
