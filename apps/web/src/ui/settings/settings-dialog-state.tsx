import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from "react";

export interface SettingsDialogApi {
  readonly open: boolean;
  /** The group asked for, a group id or a slug, unchecked; null for none. */
  readonly group: string | null;
  openSettings(group?: string): void;
  closeSettings(): void;
}

const CLOSED: SettingsDialogApi = Object.freeze({
  open: false,
  group: null,
  openSettings: () => undefined,
  closeSettings: () => undefined,
});

const SettingsDialogCtx = createContext<SettingsDialogApi>(CLOSED);

/** Whether the settings dialog is open over the current screen, and on which group. */
export function SettingsDialogProvider({ children }: { children: ReactNode }) {
  const [state, setState] = useState<{ readonly group: string | null } | null>(null);
  // Without a group, an open dialog keeps the one it shows.
  const openSettings = useCallback(
    (group?: string) => setState((current) => ({ group: group ?? current?.group ?? null })),
    [],
  );
  const closeSettings = useCallback(() => setState(null), []);
  const api = useMemo<SettingsDialogApi>(
    () => ({ open: state !== null, group: state?.group ?? null, openSettings, closeSettings }),
    [state, openSettings, closeSettings],
  );
  return <SettingsDialogCtx.Provider value={api}>{children}</SettingsDialogCtx.Provider>;
}

/** Outside a provider: a closed dialog whose operations do nothing. */
export function useSettingsDialog(): SettingsDialogApi {
  return useContext(SettingsDialogCtx);
}
