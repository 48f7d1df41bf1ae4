import { ErrorNote } from "../error-note";
import { groupCause, type ImportErrorGroup } from "./photo-import";
import { importErrorTone, importNoteTexts } from "./photos-model";

/** Refused files, one note per cause, out of `total` picked; the owner of the notes closes each one. */
export function ImportErrorNotes({
  groups,
  total,
  onClose,
}: {
  readonly groups: readonly ImportErrorGroup[];
  readonly total: number;
  readonly onClose: (group: ImportErrorGroup) => void;
}) {
  const tone = importErrorTone(groups, total);
  return groups.map((group) => (
    <ErrorNote
      key={groupCause(group)}
      error={group.error}
      tone={tone}
      texts={importNoteTexts(group)}
      onClose={() => onClose(group)}
    />
  ));
}
