import { useState } from "react";
import { ErrorNote } from "../error-note";
import type { ImportErrorGroup } from "./photo-import";
import { importErrorTone, importNoteTexts } from "./photos-model";

const causeOf = (group: ImportErrorGroup) => `${group.error.code}${group.albumFull ? "-full" : ""}`;

/**
 * An import's refused files, one note per cause, wherever photos come in. Each note closes on its own; `onClose` is
 * told when the last of them is closed. With `onDismiss` the owner of the notes closes each one itself.
 */
export function ImportErrorNotes({
  groups,
  total,
  onClose,
  onDismiss,
}: {
  readonly groups: readonly ImportErrorGroup[];
  readonly total: number;
  readonly onClose?: () => void;
  readonly onDismiss?: (group: ImportErrorGroup) => void;
}) {
  // The causes closed, for these groups only: another import's notes all show.
  const [closed, setClosed] = useState<{ of: readonly ImportErrorGroup[]; causes: ReadonlySet<string> }>({
    of: groups,
    causes: new Set(),
  });
  const shut = closed.of === groups ? closed.causes : new Set<string>();
  const close = (group: ImportErrorGroup) => {
    if (onDismiss) return onDismiss(group);
    const cause = causeOf(group);
    const causes = new Set(shut).add(cause);
    setClosed({ of: groups, causes });
    if (groups.every((other) => causes.has(causeOf(other)))) onClose?.();
  };
  const tone = importErrorTone(groups, total);
  return groups
    .filter((group) => !shut.has(causeOf(group)))
    .map((group) => (
      <ErrorNote
        key={causeOf(group)}
        error={group.error}
        tone={tone}
        texts={importNoteTexts(group)}
        onClose={onClose || onDismiss ? () => close(group) : undefined}
      />
    ));
}
