import { flipAnimationOn, motionReduced } from "@quilmora/domain";
import { useSyncExternalStore } from "react";
import { useServices } from "../app-context";
import { useSettingsValues } from "../settings/use-settings";

const QUERY = "(prefers-reduced-motion: reduce)";

function subscribeSystem(listener: () => void): () => void {
  const query = globalThis.matchMedia?.(QUERY);
  query?.addEventListener("change", listener);
  return () => query?.removeEventListener("change", listener);
}

const systemReduced = (): boolean => globalThis.matchMedia?.(QUERY).matches ?? false;

/** The setting decides; "system" follows the system's preference, watched while the page runs. */
export function useReducedMotion(): boolean {
  const values = useSettingsValues();
  const system = useSyncExternalStore(subscribeSystem, systemReduced);
  return motionReduced(values["appearance.motion"], system);
}

/** Whether the page-flip animation runs, and the explicit choice. */
export function useFlipAnimation(): [boolean, (on: boolean) => void] {
  const { settings } = useServices();
  const values = useSettingsValues();
  const system = useSyncExternalStore(subscribeSystem, systemReduced);
  return [flipAnimationOn(values, system), (on) => settings.set("appearance.flipAnimation", on ? "on" : "off")];
}
