import { t } from "@quilmora/i18n";
import { IconButton } from "../../icon-button";
import { SnapIcon } from "../../icons";
import { useServices } from "../../app-context";
import { isMacPlatform } from "../../shortcuts";
import { useSettings } from "../../use-settings";

/** The toolbar's switch for snapping while dragging. */
export function SnapToggle() {
  const { appInfo } = useServices();
  const settings = useSettings();
  const mac = isMacPlatform(appInfo.shell?.platform ?? null);
  const on = settings.values["editor.snap"];
  const label = mac
    ? t("Bắt dính: tự gióng thẳng hàng khi kéo (giữ Cmd để tạm đảo bật / tắt)")
    : t("Bắt dính: tự gióng thẳng hàng khi kéo (giữ Ctrl để tạm đảo bật / tắt)");
  return (
    <IconButton
      icon={SnapIcon}
      label={label}
      short={t("Bắt dính")}
      pressed={on}
      onClick={() => settings.set("editor.snap", !on)}
    />
  );
}
