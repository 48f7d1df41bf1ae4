import { withChosenLocalFaces } from "@quilmora/application";
import { remapTemplateFonts, type Album, type AlbumSpec, type LayoutKind, type PhotoRef } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { FONT_FACES } from "@quilmora/library";
import { memo, useMemo, type KeyboardEvent } from "react";
import { ErrorIcon } from "../../kit/icons";
import { LayoutPreview } from "../elements/layout-preview";
import { chosenFamily, replacedFonts, ROW_NAME_MAX, rowStatus, type BatchRow } from "./psd-batch-rows";
import { PsdFontChoice, type MachineFonts } from "./psd-font-choice";

/** CSS width of the preview: 96 px for a spread, 56 px for a page. */
const SPREAD_PREVIEW = 96;
const PAGE_PREVIEW = 56;

export interface PreviewView {
  readonly spec: AlbumSpec;
  readonly photos: readonly PhotoRef[];
  readonly vars: Album["vars"];
}

export interface PsdBatchRowProps {
  readonly row: BatchRow;
  readonly view: PreviewView;
  readonly local: MachineFonts;
  readonly shared: ReadonlySet<string>;
  /** Saving: every control waits. */
  readonly busy: boolean;
  readonly onChange: (index: number, patch: Partial<Pick<BatchRow, "checked" | "name" | "kind" | "fontMap">>) => void;
  readonly onApplyAll: (from: string, family: string) => void;
  readonly onCheckboxKey: (index: number, event: KeyboardEvent<HTMLInputElement>) => void;
}

/** The template as it will be saved: the row's kind and font choices applied. */
function RowPreview({ row, view }: Pick<PsdBatchRowProps, "row" | "view">) {
  const item = row.item;
  const template = useMemo(() => {
    if (!item?.ok) return null;
    const fonts = withChosenLocalFaces(FONT_FACES, row.fontMap);
    const remapped = remapTemplateFonts(item.template, item.fontUses, row.fontMap, fonts);
    return remapped.kind === row.kind ? remapped : { ...remapped, kind: row.kind };
  }, [item, row.fontMap, row.kind]);
  if (template) {
    const pageWidth = row.kind === "spread" ? SPREAD_PREVIEW / 2 : PAGE_PREVIEW;
    return (
      <LayoutPreview layout={template} spec={view.spec} photos={view.photos} vars={view.vars} pageWidth={pageWidth} />
    );
  }
  if (item && !item.ok) return <ErrorIcon aria-hidden="true" size={24} className="psd-row-icon ic-err" />;
  return <span className={row.reading ? "spinner psd-row-icon" : "psd-row-icon"} aria-hidden="true" />;
}

export const PsdBatchRow = memo(function PsdBatchRow({
  row,
  view,
  local,
  shared,
  busy,
  onChange,
  onApplyAll,
  onCheckboxKey,
}: PsdBatchRowProps) {
  const item = row.item;
  const ok = item?.ok === true;
  const enabled = ok && row.save !== "saved" && row.save !== "saving" && !busy;
  const fileName = row.file.name;
  return (
    <li className={row.reading ? "psd-row reading" : "psd-row"} aria-busy={row.reading}>
      <input
        type="checkbox"
        className="psd-row-check"
        aria-label={t('Thêm mẫu "{name}"', { name: fileName })}
        checked={row.checked}
        disabled={!enabled}
        onChange={(event) => onChange(row.index, { checked: event.target.checked })}
        onKeyDown={(event) => onCheckboxKey(row.index, event)}
      />
      <div className="psd-row-thumb">
        <RowPreview row={row} view={view} />
      </div>
      <div className="psd-row-body">
        {ok ? (
          <input
            type="text"
            className="psd-row-name"
            aria-label={t("Tên mẫu")}
            value={row.name}
            maxLength={ROW_NAME_MAX}
            disabled={busy}
            onFocus={(event) => event.target.select()}
            onChange={(event) => onChange(row.index, { name: event.target.value })}
          />
        ) : (
          <span className="psd-row-file">{fileName}</span>
        )}
        <span className="psd-row-status">{rowStatus(row)}</span>
        {ok && item.report.photos === 0 && (
          <span className="psd-row-warn">{t("Không thấy ô ảnh nào trong file này.")}</span>
        )}
        {ok &&
          replacedFonts(row).map(({ from, to }) => (
            <PsdFontChoice
              key={from}
              from={from}
              value={chosenFamily(row, from)}
              automatic={to}
              local={local}
              disabled={busy}
              onChange={(family) => onChange(row.index, { fontMap: { ...row.fontMap, [from]: family } })}
              onApplyAll={shared.has(from) ? () => onApplyAll(from, chosenFamily(row, from)) : undefined}
            />
          ))}
        {ok && (
          <label className="psd-row-kind">
            {t("File này là")}
            <select
              value={row.kind}
              disabled={busy}
              onChange={(event) => onChange(row.index, { kind: event.target.value as LayoutKind })}
            >
              <option value="page">{t("Một trang")}</option>
              <option value="spread">{t("Hai trang liền")}</option>
            </select>
          </label>
        )}
      </div>
    </li>
  );
});
