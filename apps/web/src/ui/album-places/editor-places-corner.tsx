import { AlbumsElsewhereNote } from "./albums-elsewhere-note";
import { CarryOverSummary } from "./carry-over-gate";
import { MovedPortNote } from "./moved-port-note";
import { PlacesPlacementCtx, useEditorCorner } from "./places-note";

/** The notes about the albums' places in the editor's stage corner, in place of the page's corner. */
export function EditorPlacesCorner() {
  useEditorCorner();
  return (
    <PlacesPlacementCtx.Provider value="editor">
      <div className="places-corner">
        <MovedPortNote />
        <AlbumsElsewhereNote />
        <CarryOverSummary />
      </div>
    </PlacesPlacementCtx.Provider>
  );
}
