import { newDecor, newTypo } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { DECORS, LINE_ORNAMENT_GROUPS, LINE_ORNAMENTS } from "@quilmora/library";
import { useServices } from "../../app-context";
import { addToActivePane } from "./add-element";
import type { BrowserTabProps } from "./browser-props";
import { MyAssetsSection } from "./my-assets-section";
import { QrAddSection } from "./qr-add-section";
import { ALL } from "./use-elements-browse";

const ORNAMENT_INK = "#1D1D1F";
/** Decoration heights are given for a 3 : 2 page. */
const DECOR_ASPECT = 2 / 3;

/** My images, the video QR code, ready-made decorations and fine-line ornaments. */
export function DecorTab({ view, browse, change }: BrowserTabProps) {
  const { id: newId } = useServices();
  const { editor } = view;
  const group = LINE_ORNAMENT_GROUPS.some((g) => g.id === browse.ornamentGroup) ? browse.ornamentGroup : ALL;
  const ornaments = group === ALL ? LINE_ORNAMENTS : LINE_ORNAMENTS.filter((entry) => entry.group === group);

  return (
    <div className="browser-sections">
      <MyAssetsSection editor={editor} />
      <QrAddSection editor={editor} />

      <h3>{t("Có sẵn")}</h3>
      <div className="browser-grid cols-3">
        {DECORS.map((decor) => (
          <button
            key={decor.id}
            type="button"
            className="browser-cell"
            aria-label={t("Thêm {name}", { name: t(decor.name) })}
            title={t(decor.name)}
            onClick={() =>
              addToActivePane(editor.current, (_pane, aspect) => [
                newDecor(newId(), decor.id, decor.w, (decor.h * aspect) / DECOR_ASPECT),
              ])
            }
          >
            <img src={decor.url} alt="" loading="lazy" draggable={false} />
          </button>
        ))}
      </div>

      <h3>{t("Hoạ tiết nét mảnh")}</h3>
      <select
        aria-label={t("Nhóm hoạ tiết")}
        value={group}
        onChange={(event) => change({ ornamentGroup: event.target.value })}
      >
        <option value={ALL}>{t("Mọi hoạ tiết ({n})", { n: LINE_ORNAMENTS.length })}</option>
        {LINE_ORNAMENT_GROUPS.map((g) => (
          <option key={g.id} value={g.id}>
            {`${t(g.label)} (${g.count})`}
          </option>
        ))}
      </select>
      <div className="browser-grid cols-3">
        {ornaments.map((entry) => (
          <button
            key={entry.id}
            type="button"
            className="browser-cell art"
            aria-label={t("Thêm hoạ tiết {name}", { name: t(entry.name) })}
            title={t(entry.name)}
            onClick={() =>
              addToActivePane(editor.current, (_pane, aspect) => [
                newTypo(newId(), entry.id, entry.ratio, aspect, ORNAMENT_INK),
              ])
            }
          >
            <img src={entry.url} alt="" loading="lazy" draggable={false} />
          </button>
        ))}
      </div>
    </div>
  );
}
