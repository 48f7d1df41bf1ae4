import {
  frameSizeMm,
  isQrLink,
  QR_LINK_MAX,
  qrContrastOk,
  qrMinSizeMm,
  qrScannable,
  updateElement,
  VIDEO_SOURCE_NAMES,
  videoSource,
  type QrElement,
} from "@quilmora/domain";
import { fmtNumber, t } from "@quilmora/i18n";
import { useId, useState } from "react";
import { useServices } from "../../app-context";
import { OpenDefaultIcon } from "../../kit/icons";
import type { ElementView } from "./element-view";
import { Section } from "./property-controls";

/** Dark only, so that phones can read the code. */
export const QR_COLORS: readonly string[] = ["#1D1D1F", "#1F2A3A", "#15241C", "#3A0810", "#5C2B2B", "#4A3B2A"];

const WHITE = "#FFFFFF";

interface Draft {
  /** The element and link the draft was typed over; another one starts from its own link. */
  readonly of: string;
  readonly text: string;
  readonly invalid: boolean;
}

export function QrProperties(view: ElementView<QrElement>) {
  const { element, pane, patch, spec, paneWidth, editor, path } = view;
  const { qrMatrix } = useServices();
  const id = useId();
  const alert = useId();
  const of = `${element.id}|${element.url}`;
  const [draft, setDraft] = useState<Draft>({ of, text: element.url, invalid: false });
  const shown = draft.of === of ? draft : { of, text: element.url, invalid: false };

  const paper = pane.background.type === "color" ? pane.background.color : WHITE;
  const size = frameSizeMm(spec, paneWidth > spec.pageWidthMm, element);
  const now = fmtNumber(Math.round(Math.min(size.width, size.height)) / 10);
  const min = fmtNumber(Math.ceil(qrMinSizeMm(element.size)) / 10);

  const settle = async () => {
    const link = shown.text.trim();
    if (link === element.url) return;
    if (!isQrLink(link)) {
      setDraft({ ...shown, invalid: true });
      return;
    }
    setDraft({ ...shown, invalid: false });
    const matrix = await qrMatrix(link);
    editor.commit((album) => updateElement(album, path, { url: link, size: matrix.size, modules: matrix.modules }));
  };

  return (
    <Section title={t("Mã QR")}>
      <div className="insp-row insp-text">
        <label htmlFor={id}>
          {t("Link video ({source})", { source: VIDEO_SOURCE_NAMES[videoSource(shown.text)] })}
        </label>
        <input
          id={id}
          type="url"
          value={shown.text}
          maxLength={QR_LINK_MAX}
          aria-invalid={shown.invalid}
          aria-describedby={shown.invalid ? alert : undefined}
          onChange={(event) => setDraft({ of, text: event.target.value, invalid: false })}
          onBlur={() => void settle()}
          onKeyDown={(event) => {
            if (event.key === "Enter") void settle();
          }}
        />
        {shown.invalid ? (
          <p id={alert} className="insp-badge warn" role="alert">
            {t("Link chưa đúng. Dán link bắt đầu bằng https://")}
          </p>
        ) : null}
      </div>
      {isQrLink(element.url) ? (
        // A new browsing context without an opener: the opened page gets no handle back to this one.
        <a className="btn insp-wide" href={element.url} target="_blank" rel="noopener noreferrer">
          <OpenDefaultIcon aria-hidden="true" size={16} className="ic" />
          {t("Mở link để thử")}
        </a>
      ) : null}
      <div className="insp-row insp-colors" role="group" aria-label={t("Mã QR")}>
        {QR_COLORS.map((color) => (
          <button
            key={color}
            type="button"
            className="insp-swatch"
            style={{ background: color }}
            aria-label={t("Màu {c}", { c: color })}
            data-tip={t("Màu {c}", { c: color })}
            aria-pressed={element.color.toUpperCase() === color}
            onClick={() => patch({ color })}
          />
        ))}
      </div>
      <div className="insp-row insp-check">
        <input
          id={`${id}-bg`}
          type="checkbox"
          checked={element.bg !== null}
          onChange={() => patch({ bg: element.bg === null ? WHITE : null })}
        />
        <label htmlFor={`${id}-bg`}>{t("Nền trắng sau mã (dễ quét hơn)")}</label>
      </div>
      {qrScannable(element, size.width, size.height) ? (
        <p className="insp-badge">{t("In cỡ {now} cm: điện thoại quét được.", { now })}</p>
      ) : (
        <p className="insp-badge warn" role="alert">
          {t("In cỡ {now} cm, nhỏ quá để quét. Phóng to tối thiểu {min} cm.", { now, min })}
        </p>
      )}
      {qrContrastOk(element.color, element.bg, paper) ? null : (
        <p className="insp-badge warn" role="alert">
          {t("Mã và nền gần màu nhau, máy có thể không quét được. Bật nền trắng hoặc chọn màu mã đậm hơn.")}
        </p>
      )}
    </Section>
  );
}
