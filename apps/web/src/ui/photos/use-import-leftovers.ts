import { NO_LEFTOVERS, leftoversDismissed, leftoversSettled, type MissingFiles } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { useCallback, useEffect, useState } from "react";
import { useServices, useSession } from "../app-context";
import { importsRunningHere } from "./use-photo-import";

export interface ImportLeftoversView {
  /** Files of imports cut short that the album still lacks; null when none. */
  readonly missing: MissingFiles | null;
  dismiss(): void;
}

/**
 * The files an import into the shown album left out when it was cut short (by a departure, or by the page ending
 * mid-import), settled against the album as it is: files it holds by now, imported again, are missing no more.
 */
export function useImportLeftovers(album: Album | null | undefined): ImportLeftoversView {
  const { importLeftovers } = useServices();
  const userId = useSession().user?.id;
  const albumId = album?.id;
  const [leftovers, setLeftovers] = useState(NO_LEFTOVERS);
  useEffect(() => {
    if (!userId || !albumId) return;
    const read = () => setLeftovers(importLeftovers.read(userId, albumId));
    read();
    return importLeftovers.onChange(read);
  }, [importLeftovers, userId, albumId]);

  const photos = album?.photos;
  useEffect(() => {
    if (!userId || !albumId || !photos) return;
    const stored = importLeftovers.read(userId, albumId);
    const settled = leftoversSettled(stored, new Set(photos.map((photo) => photo.name)), importsRunningHere);
    if (settled !== stored) importLeftovers.write(userId, albumId, settled);
  }, [importLeftovers, userId, albumId, photos]);

  const dismiss = useCallback(() => {
    if (userId && albumId)
      importLeftovers.write(userId, albumId, leftoversDismissed(importLeftovers.read(userId, albumId)));
  }, [importLeftovers, userId, albumId]);
  return { missing: albumId ? leftovers.missing : null, dismiss };
}
