import type { SettingsService } from "@quilmora/application";
import type { SettingKey, SettingsValues } from "@quilmora/domain";
import { useCallback, useMemo, useSyncExternalStore } from "react";
import { useServices } from "../app-context";

export interface UseSettings {
  readonly values: SettingsValues;
  /** Effective and stored at once; one undo step. */
  set<K extends SettingKey>(key: K, value: SettingsValues[K]): void;
  reset(key: SettingKey): void;
  resetAll(): void;
  /** The restored key, "all" after a reset of everything, or null when nothing is left. */
  undo(): SettingKey | "all" | null;
  readonly canUndo: boolean;
  /** Keys that differ from the default of this platform. */
  readonly modified: readonly SettingKey[];
}

/**
 * A live view of a settings service: a new record only when the service's snapshot changes, so a screen redraws
 * exactly when a setting does; the operations stay the same functions for as long as the service is the same.
 */
export function useSettingsOf(service: SettingsService): UseSettings {
  const subscribe = useCallback((listener: () => void) => service.subscribe(listener), [service]);
  const snapshot = useSyncExternalStore(subscribe, () => service.snapshot());
  const actions = useMemo(
    () => ({
      set: <K extends SettingKey>(key: K, value: SettingsValues[K]) => service.set(key, value),
      reset: (key: SettingKey) => service.reset(key),
      resetAll: () => service.resetAll(),
      undo: () => service.undo(),
    }),
    [service],
  );
  return useMemo(
    () => ({ values: snapshot.values, canUndo: snapshot.canUndo, modified: snapshot.modified, ...actions }),
    [snapshot, actions],
  );
}

export function useSettings(): UseSettings {
  return useSettingsOf(useServices().settings);
}

/** The current settings values, redrawn on every change. */
export function useSettingsValues(): SettingsValues {
  return useSettings().values;
}
