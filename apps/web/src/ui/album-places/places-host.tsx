import { useCornerHost } from "../shell/corner-host";
import { AlbumsElsewhereNote } from "./albums-elsewhere-note";
import { CarryOverSummary } from "./carry-over-gate";
import { MovedPortNote } from "./moved-port-note";
import { PlacesPlacementCtx, type PlacesPlacement } from "./places-note";

/**
 * The notes about the albums' places where a screen keeps room for the page corner's notes, which stays empty
 * meanwhile: the editor's stage corner, or the flow of a screen's own content. The screen places the update card
 * beside them.
 */
export function PlacesHost({ placement }: { placement: Exclude<PlacesPlacement, "corner"> }) {
  useCornerHost();
  const notes = (
    <>
      <MovedPortNote />
      <AlbumsElsewhereNote />
      <CarryOverSummary />
    </>
  );
  return (
    <PlacesPlacementCtx.Provider value={placement}>
      {placement === "editor" ? <div className="places-corner">{notes}</div> : notes}
    </PlacesPlacementCtx.Provider>
  );
}
