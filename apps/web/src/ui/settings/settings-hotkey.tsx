import { useEffect } from "react";
import { isSettingsHotkey, isTypingTarget } from "../shortcuts";
import { useSettingsDialog } from "./settings-dialog-state";

/** Ctrl (⌘ on a Mac) with "," opens the settings from any screen, except while typing into a field. */
export function SettingsHotkey() {
  const { openSettings } = useSettingsDialog();
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isSettingsHotkey(event) || isTypingTarget(event.target)) return;
      event.preventDefault();
      openSettings();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [openSettings]);
  return null;
}
