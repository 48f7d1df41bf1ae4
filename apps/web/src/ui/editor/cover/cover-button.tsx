import { t } from "@quilmora/i18n";
import { IconButton } from "../../icon-button";
import { CoverIcon } from "../../icons";
import type { CoverMode } from "./use-cover-mode";

/** The toolbar's cover switch: opens cover mode (making a starter cover first) or goes back to the pages. */
export function CoverButton({ cover }: { readonly cover: CoverMode }) {
  return (
    <IconButton
      icon={CoverIcon}
      label={cover.on ? t("Đang sửa bìa. Bấm để về các trang") : t("Sửa bìa album: bìa trước, gáy, bìa sau")}
      short={t("Bìa")}
      active={cover.on}
      pressed={cover.on}
      onClick={cover.on ? cover.closeCover : cover.openCover}
    />
  );
}
