import type { AlbumPlacesService, PlacesRefusal, PlacesSnapshot } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useSyncExternalStore } from "react";
import { useServices, useSession } from "../app-context";

const noSubscription = () => () => undefined;
const noSnapshot = () => null;

/**
 * The albums' places inside the shell, asked once per page load and read for the signed-in account; null outside
 * the shell.
 */
export function useAlbumPlaces(): { readonly service: AlbumPlacesService; readonly snapshot: PlacesSnapshot } | null {
  const { albumPlaces } = useServices();
  const account = useSession().user?.id ?? null;
  const subscribe = useCallback(
    (listener: () => void) => (albumPlaces ? albumPlaces.subscribe(listener) : noSubscription()),
    [albumPlaces],
  );
  const read = useCallback(() => (albumPlaces ? albumPlaces.snapshot() : noSnapshot()), [albumPlaces]);
  const snapshot = useSyncExternalStore(subscribe, read);
  useEffect(() => {
    albumPlaces?.signedIn(account);
  }, [albumPlaces, account]);
  useEffect(() => {
    void albumPlaces?.load();
  }, [albumPlaces]);
  return albumPlaces && snapshot ? { service: albumPlaces, snapshot } : null;
}

export function refusalText(refusal: PlacesRefusal): string {
  switch (refusal) {
    case "busy":
      return t("Đang xuất file nên Quilmora chưa mở lại. Đợi xuất xong rồi thử lại.");
    case "unsaved":
      return t("Album đang mở chưa lưu xong nên Quilmora chưa mở lại. Đợi vài giây rồi thử lại.");
    case "restart":
      return t("Quilmora chưa tự mở lại được. Hãy đóng rồi mở lại Quilmora.");
    default: {
      const unknown: never = refusal;
      return unknown;
    }
  }
}
