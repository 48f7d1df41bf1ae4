import type { SettingsValues } from "@quilmora/domain";
import { useSyncExternalStore } from "react";
import { useServices } from "./app-context";

/** The current settings values, redrawn on every change. */
export function useSettingsValues(): SettingsValues {
  const { settings } = useServices();
  return useSyncExternalStore(
    (listener) => settings.subscribe(listener),
    () => settings.snapshot(),
  ).values;
}
