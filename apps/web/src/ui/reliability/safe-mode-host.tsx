import type { SafeModeControl } from "@quilmora/application";
import { albumIdOfPath, OPEN_ALBUM_BUSY_MS } from "@quilmora/domain";
import { useEffect } from "react";
import { useLocation } from "react-router";
import { useServices } from "../app-context";
import { SafeModeBanner } from "./safe-mode-banner";

/** Opening an album is busy for a while; moving between one album's pages is not a new opening. */
export function useOpenAlbumPhase(control: SafeModeControl, path: string): void {
  const albumId = albumIdOfPath(path);
  useEffect(() => {
    if (albumId === "") return;
    const end = control.begin("open-album");
    let ended = false;
    const done = () => {
      if (!ended) end();
      ended = true;
    };
    const timer = setTimeout(done, OPEN_ALBUM_BUSY_MS);
    return () => {
      clearTimeout(timer);
      done();
    };
  }, [control, albumId]);
}

/** Mounted once inside the router. */
export function SafeModeHost() {
  const { safeMode } = useServices();
  const { pathname } = useLocation();
  useOpenAlbumPhase(safeMode, pathname);
  return safeMode.on ? <SafeModeBanner control={safeMode} /> : null;
}
