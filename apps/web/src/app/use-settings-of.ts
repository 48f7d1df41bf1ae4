import type { SettingsService } from "@quilmora/application";
import type { SettingsValues } from "@quilmora/domain";
import { useSyncExternalStore } from "react";

export function useSettingsValuesOf(settings: SettingsService): SettingsValues {
  return useSyncExternalStore(
    (listener) => settings.subscribe(listener),
    () => settings.snapshot(),
  ).values;
}
