import type { PlacesSnapshot } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import type { ReactNode } from "react";
import { Spinner } from "../spinner";
import { refusalText } from "./use-album-places";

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
