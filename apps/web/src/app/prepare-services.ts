import { desktopShell } from "../infrastructure/desktop/desktop-shell";
import { hydrateSettingsFromShell } from "../infrastructure/desktop/settings-mirror";
import { installErrorJournal } from "../infrastructure/reporting/error-journal";
import { LocalSettingsStore } from "../infrastructure/settings/settings-local";
import { startCrashWatch } from "../infrastructure/crash/crash-watch";

/**
 * Before the services exist: the journal first, so failures during start are captured; then, inside the shell
 * and with a new web-view profile, the shell's copy of the settings (waited for at most 2000 ms); last the crash
 * watch, so a crash loop is known before the services are built.
 */
export async function prepareServices(): Promise<void> {
  installErrorJournal();
  if (desktopShell() !== null) await hydrateSettingsFromShell(new LocalSettingsStore("desktop"));
  await startCrashWatch();
}
