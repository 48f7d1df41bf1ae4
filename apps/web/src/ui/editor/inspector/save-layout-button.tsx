import { addCustomLayout, layoutLimitNote, templateFromPane, type Album, type Pane } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useState } from "react";
import { useServices } from "../../app-context";
import { IconButton } from "../../kit/icon-button";
import { SaveLayout } from "../../kit/icons";
import { NameDialog } from "../../kit/name-dialog";
import { useLayoutPrefs } from "../../account/use-layout-prefs";

export interface SaveLayoutButtonProps {
  readonly album: Album;
  readonly pane: Pane;
  /** Width / height of the pane. */
  readonly aspect: number;
}

/** Saves the pane's arrangement, without its photos, among the user's own layouts. */
export function SaveLayoutButton({ album, pane, aspect }: SaveLayoutButtonProps) {
  const services = useServices();
  const { prefs, change } = useLayoutPrefs();
  const [naming, setNaming] = useState(false);
  const [line, setLine] = useState<string | null>(null);
  const panes = album.spreads.reduce((sum, spread) => sum + spread.panes.length, 0);

  const save = (name: string) => {
    setNaming(false);
    const template = templateFromPane(pane, aspect, `u-${services.id()}`, name);
    if (!template) return;
    const full = layoutLimitNote(prefs, "save", template.id);
    if (full) {
      setLine(t(full));
      return;
    }
    change((current) => addCustomLayout(current, template));
    setLine(t('Đã lưu "{name}" vào Mẫu của tôi.', { name: template.name }));
  };

  return (
    <>
      <IconButton
        icon={SaveLayout}
        label={pane.side === "full" ? t("Lưu mặt mở này thành mẫu") : t("Lưu trang này thành mẫu")}
        onClick={() => {
          setLine(null);
          setNaming(true);
        }}
      >
        {pane.side === "full" ? t("Lưu mặt mở này thành mẫu") : t("Lưu trang này thành mẫu")}
      </IconButton>
      {line ? (
        <p className="insp-note" role="status">
          {line}
        </p>
      ) : null}
      {naming ? (
        <NameDialog
          title={t("Lưu thành mẫu của tôi")}
          label={t("Tên mẫu")}
          initial={t("Mẫu của tôi {n}", { n: panes })}
          confirm={t("Lưu mẫu")}
          onConfirm={save}
          onCancel={() => setNaming(false)}
        />
      ) : null}
    </>
  );
}
