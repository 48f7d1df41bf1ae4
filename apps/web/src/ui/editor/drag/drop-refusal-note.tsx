import { ErrorNote } from "../../error-note";
import { importErrorTone } from "../../photos/photos-model";
import type { DropRefusals } from "./use-stage-drops";

/** The dropped photos the album did not take, in the notes the photos page shows for them. */
export function DropRefusalNote({ refused, onClose }: { readonly refused: DropRefusals | null; onClose(): void }) {
  if (!refused) return null;
  return (
    <div className="editor-errors">
      {refused.groups.map((group) => (
        <ErrorNote
          key={group.error.code}
          error={group.error}
          tone={importErrorTone(refused.groups, refused.total)}
          onClose={onClose}
        />
      ))}
    </div>
  );
}
