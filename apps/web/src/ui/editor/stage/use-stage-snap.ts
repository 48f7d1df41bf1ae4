import {
  snapInPane,
  type AlbumSpec,
  type ElementType,
  type PaneBox,
  type PlacedBox,
  type SnapGap,
  type SnapGuide,
  type SnapPageLines,
} from "@quilmora/domain";
import { useCallback, useState } from "react";
import { useServices } from "../../app-context";
import { isMacPlatform } from "../../shortcuts";
import { useSettings } from "../../settings/use-settings";
import type { DragMode } from "./stage-gestures";

export interface SnapRequest {
  readonly box: PaneBox;
  readonly mode: DragMode;
  readonly rotation: number;
  readonly type: ElementType;
  readonly ox: number;
  readonly ow: number;
  readonly spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm" | "safeMm">;
  readonly spreadWidth: number;
  readonly spreadHeight: number;
  /** The same list for every move of one drag. */
  readonly others: readonly PlacedBox[];
  /** Ctrl (Cmd on a Mac) held during this move. */
  readonly flip: boolean;
  /** The cover sheet's lines while the cover is edited. */
  readonly lines?: SnapPageLines;
}

/** Snapping is on when the setting differs from whether the flip key is held. */
export function snapOn(setting: boolean, flip: boolean): boolean {
  return setting !== flip;
}

/** Snaps moves and corner resizes to page lines and other elements, keeping the guides for drawing. */
export function useStageSnap() {
  const { appInfo } = useServices();
  const settings = useSettings();
  const mac = isMacPlatform(appInfo.shell?.platform ?? null);
  const setting = settings.values["editor.snap"];
  const [marks, setMarks] = useState<{ guides: readonly SnapGuide[]; gaps: readonly SnapGap[] }>({
    guides: [],
    gaps: [],
  });
  const clear = useCallback(
    () => setMarks((last) => (last.guides.length || last.gaps.length ? { guides: [], gaps: [] } : last)),
    [],
  );

  const snap = useCallback(
    (request: SnapRequest): PaneBox => {
      const handle = request.mode === "pan" || request.mode === "rot" ? null : request.mode;
      if (!handle || !snapOn(setting, request.flip)) {
        clear();
        return request.box;
      }
      const result = snapInPane({
        box: request.box,
        rotation: request.rotation,
        type: request.type,
        ox: request.ox,
        ow: request.ow,
        spec: request.spec,
        stageWidthPx: request.spreadWidth,
        stageHeightPx: request.spreadHeight,
        handle,
        others: request.others,
        ...(request.lines ? { lines: request.lines } : {}),
      });
      if (!result) {
        clear();
        return request.box;
      }
      if (result.guides.length || result.gaps.length) setMarks({ guides: result.guides, gaps: result.gaps });
      else clear();
      return result.box;
    },
    [setting, clear],
  );

  return {
    snap,
    clear,
    guides: marks.guides,
    gaps: marks.gaps,
    mac,
  };
}
