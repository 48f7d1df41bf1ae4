import {
  AppError,
  missingDismissed,
  NO_LEFTOVERS,
  refusalsDismissed,
  unsavedDismissed,
  type FileNote,
  type ImportLeftovers,
  type LeftFile,
  type PartnerOrigin,
  type RefusedFile,
} from "@quilmora/application";
import { useCallback, useMemo, useSyncExternalStore } from "react";
import { useServices, useSession } from "../app-context";
import { groupCause, importErrorGroups, type ImportErrorGroup } from "./photo-import";

/** Files picked on this computer that imports cut short left out, out of how many files were picked. */
export interface MissingFiles {
  readonly picked: number;
  readonly files: readonly LeftFile[];
}

/** Files of a partner download cut short, which the download fetches again. */
export interface PartnerMissing {
  readonly from: PartnerOrigin;
  readonly files: readonly LeftFile[];
}

/** The refused files, one note per cause, out of how many picked files. */
export interface RefusalNotes {
  readonly groups: readonly ImportErrorGroup[];
  readonly total: number;
}

export interface ImportLeftoversView {
  readonly missing: MissingFiles | null;
  readonly partnerMissing: readonly PartnerMissing[];
  readonly refused: RefusalNotes | null;
  /** The album's last save, as it closed with no screen showing it, failed. */
  readonly unsaved: AppError | null;
  /** Closes the note on this computer's missing files, or on one partner album's. */
  dismissMissing(partnerAlbumId?: string): void;
  dismissRefused(group: ImportErrorGroup): void;
  dismissUnsaved(): void;
}

function missingOf(note: FileNote<LeftFile> | null): Pick<ImportLeftoversView, "missing" | "partnerMissing"> {
  const files = note?.files ?? [];
  const local = files.filter((file) => !file.from);
  const partners = new Map<string, PartnerMissing>();
  for (const file of files) {
    if (!file.from) continue;
    const was = partners.get(file.from.albumId);
    partners.set(file.from.albumId, { from: was?.from ?? file.from, files: [...(was?.files ?? []), file] });
  }
  return {
    missing: note && local.length > 0 ? { picked: note.picked.length, files: local } : null,
    partnerMissing: [...partners.values()],
  };
}

function refusalsOf(note: FileNote<RefusedFile> | null): RefusalNotes | null {
  if (!note) return null;
  const failures = note.files.map((file) => ({
    error: new AppError(file.code, file.detail),
    name: file.name,
    ...(file.albumFull ? { albumFull: file.albumFull } : {}),
  }));
  return { groups: importErrorGroups(failures), total: note.picked.length };
}

/**
 * What the album's record tells of the imports into the shown album: files an import cut short never imported (a
 * departure, the page ending mid-import, a save that failed), files refused by imports that have ended, wherever
 * they ran, and a last save that failed with no screen showing the album; each told until the user closes it, or,
 * for files, until the album holds them.
 */
export function useImportLeftovers(albumId: string | undefined): ImportLeftoversView {
  const { importLeftovers } = useServices();
  const userId = useSession().user?.id;
  const leftovers = useSyncExternalStore(
    useCallback((changed) => importLeftovers.onChange(changed), [importLeftovers]),
    () => (userId && albumId ? importLeftovers.read(userId, albumId) : NO_LEFTOVERS),
  );
  const change = useCallback(
    (edit: (was: ImportLeftovers) => ImportLeftovers) => {
      if (!userId || !albumId) return;
      const was = importLeftovers.read(userId, albumId);
      const next = edit(was);
      if (next !== was) importLeftovers.write(userId, albumId, next);
    },
    [importLeftovers, userId, albumId],
  );
  const missing = useMemo(() => missingOf(leftovers.missing), [leftovers.missing]);
  const refused = useMemo(() => refusalsOf(leftovers.refused), [leftovers.refused]);
  const unsavedNote = leftovers.unsaved;
  const unsaved = useMemo(
    () => (unsavedNote ? new AppError(unsavedNote.code, unsavedNote.detail) : null),
    [unsavedNote],
  );
  return {
    ...missing,
    refused,
    unsaved,
    dismissMissing: (partnerAlbumId) => change((was) => missingDismissed(was, partnerAlbumId)),
    dismissRefused: (group) => change((was) => refusalsDismissed(was, groupCause(group))),
    dismissUnsaved: () => change(unsavedDismissed),
  };
}
