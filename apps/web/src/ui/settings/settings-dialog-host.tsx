import { lazy, Suspense } from "react";
import { useSession } from "../app-context";
import { useSettingsDialog } from "./settings-dialog-state";

/** Fetched the first time it opens; nothing is shown while it loads. */
const SettingsDialog = lazy(() => import("./settings-dialog"));

export function SettingsDialogHost() {
  const { open } = useSettingsDialog();
  const { user } = useSession();
  if (!open || !user) return null;
  return (
    <Suspense fallback={null}>
      <SettingsDialog />
    </Suspense>
  );
}
