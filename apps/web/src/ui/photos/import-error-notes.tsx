import { ErrorNote } from "../error-note";
import type { ImportErrorGroup } from "./photo-import";
import { importErrorTone, importNoteTexts } from "./photos-model";

/** An import's refused files, one note per cause, wherever photos come in. */
export function ImportErrorNotes({
  groups,
  total,
  onClose,
}: {
  readonly groups: readonly ImportErrorGroup[];
  readonly total: number;
  readonly onClose?: () => void;
}) {
  const tone = importErrorTone(groups, total);
  return groups.map((group) => (
    <ErrorNote
      key={`${group.error.code}${group.albumFull ? "-full" : ""}`}
      error={group.error}
      tone={tone}
      texts={importNoteTexts(group)}
      onClose={onClose}
    />
  ));
}
