import { useEffect, useRef, type ReactNode } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { useSettingsDialog } from "./settings-dialog-state";

/**
 * "/cai-dat?nhom=…": the screen beneath with the settings dialog open on the named group; once the dialog has
 * been open and closes, the address becomes "/album" without a new history entry.
 */
export function SettingsAddress({ children }: { children: ReactNode }) {
  const [params] = useSearchParams();
  const group = params.get("nhom");
  const { open, openSettings } = useSettingsDialog();
  const navigate = useNavigate();
  const wasOpen = useRef(false);

  useEffect(() => {
    openSettings(group ?? undefined);
  }, [group, openSettings]);

  useEffect(() => {
    if (open) wasOpen.current = true;
    else if (wasOpen.current) void navigate("/album", { replace: true });
  }, [open, navigate]);

  return children;
}
