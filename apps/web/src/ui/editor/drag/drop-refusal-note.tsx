import { ImportErrorNotes } from "../../photos/import-error-notes";
import { EditorNotes } from "../editor-notes";
import type { DropRefusals } from "./use-stage-drops";

/** The dropped photos the album did not take, in the notes the photos page shows for them. */
export function DropRefusalNote({ refused, onClose }: { readonly refused: DropRefusals | null; onClose(): void }) {
  if (!refused) return null;
  return (
    <EditorNotes>
      <ImportErrorNotes groups={refused.groups} total={refused.total} onClose={onClose} />
    </EditorNotes>
  );
}
