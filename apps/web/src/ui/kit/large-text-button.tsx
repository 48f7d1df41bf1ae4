import { t } from "@quilmora/i18n";
import { useSession } from "../app-context";
import { IconButton } from "./icon-button";
import { LargeText } from "./icons";

export function LargeTextButton() {
  const { largeText, setLargeText } = useSession();
  return (
    <IconButton
      icon={LargeText}
      label={largeText ? t("Chữ thường") : t("Chữ lớn, hiện tên các nút")}
      active={largeText}
      pressed={largeText}
      onClick={() => setLargeText(!largeText)}
    />
  );
}
