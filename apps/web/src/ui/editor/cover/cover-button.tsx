import { t } from "@quilmora/i18n";
import { IconButton } from "../../kit/icon-button";
import { CoverIcon } from "../../kit/icons";

/** The toolbar's cover switch: opens cover mode (making a starter cover first) or goes back to the pages. */
export function CoverButton({
  on,
  onClick,
  disabled,
}: {
  readonly on: boolean;
  readonly onClick: () => void;
  readonly disabled?: boolean;
}) {
  return (
    <IconButton
      icon={CoverIcon}
      label={on ? t("Đang sửa bìa. Bấm để về các trang") : t("Sửa bìa album: bìa trước, gáy, bìa sau")}
      short={t("Bìa")}
      active={on}
      pressed={on}
      disabled={disabled}
      onClick={onClick}
    />
  );
}
