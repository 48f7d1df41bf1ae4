import { matchLocalFont, type LocalFontsSnapshot } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { FONT_FACES, isLibraryFont, type FontKind } from "@quilmora/library";
import { useId, useMemo } from "react";
import { ErrorNote } from "../../error-note";

const KIND_ORDER: readonly { readonly kind: FontKind; readonly title: string }[] = [
  { kind: "serif", title: "Có chân (serif)" },
  { kind: "sans", title: "Không chân (sans)" },
  { kind: "script", title: "Viết tay" },
  { kind: "display", title: "Chữ khối" },
];

const fontCss = (family: string) => ({ fontFamily: `"${family.replace(/["\\]/g, "")}", system-ui, sans-serif` });

export interface MachineFonts extends LocalFontsSnapshot {
  readonly supported: boolean;
  readonly load: () => void;
}

export interface PsdFontChoiceProps {
  /** The file's font name. */
  readonly from: string;
  readonly value: string;
  /** What the conversion chose on its own. */
  readonly automatic: string;
  readonly local: MachineFonts;
  readonly disabled: boolean;
  readonly onChange: (family: string) => void;
  /** Offered only for a font that more than one file replaced. */
  readonly onApplyAll?: () => void;
}

/** The replacement for one font a PSD file uses but the library lacks. */
export function PsdFontChoice({ from, value, automatic, local, disabled, onChange, onApplyAll }: PsdFontChoiceProps) {
  const id = useId();
  const machine = useMemo(
    () => (local.state === "ready" ? local.families.filter((family) => !isLibraryFont(family)) : []),
    [local.state, local.families],
  );
  const installed = local.state === "ready" ? matchLocalFont(from, local.families) : null;
  const unknown = value !== "" && !isLibraryFont(value) && !machine.includes(value);
  const label = (family: string) => (family === automatic ? `${family} ${t("(tự chọn)")}` : family);

  return (
    <div className="psd-font">
      <span id={id}>{t('Font "{from}" chưa có trong Quilmora, dùng', { from })}</span>
      <select
        aria-describedby={id}
        aria-label={t('Font thay cho "{from}"', { from })}
        value={value}
        disabled={disabled}
        style={fontCss(value)}
        onChange={(event) => onChange(event.target.value)}
      >
        {unknown && (
          <option value={value} style={fontCss(value)}>
            {label(value)}
          </option>
        )}
        {KIND_ORDER.map(({ kind, title }) => (
          <optgroup key={kind} label={t(title)}>
            {FONT_FACES.filter((face) => face.kind === kind).map((face) => (
              <option key={face.family} value={face.family} style={fontCss(face.family)}>
                {label(face.family)}
              </option>
            ))}
          </optgroup>
        ))}
        {machine.length > 0 && (
          <optgroup label={t("Font trên máy")}>
            {machine.map((family) => (
              <option key={family} value={family} style={fontCss(family)}>
                {family}
              </option>
            ))}
          </optgroup>
        )}
      </select>
      {onApplyAll && (
        <button
          type="button"
          className="small-button"
          disabled={disabled}
          title={t('Áp dụng font này cho mọi file dùng "{from}"', { from })}
          onClick={onApplyAll}
        >
          {t("Áp dụng cho mọi file")}
        </button>
      )}
      {installed !== null && installed !== value && (
        <button type="button" className="small-button" disabled={disabled} onClick={() => onChange(installed)}>
          {t('Font "{from}" có trên máy bạn: dùng', { from })} {installed}
        </button>
      )}
      {local.supported && local.state !== "ready" && local.state !== "unsupported" && (
        <button
          type="button"
          className="small-button"
          disabled={disabled || local.state === "loading"}
          onClick={local.load}
        >
          {local.state === "loading" ? t("Đang đọc font trên máy…") : t("Hiện font trên máy")}
        </button>
      )}
      {local.state === "denied" && (
        <p className="browser-hint">{t("Chưa được cho phép đọc font trên máy. Bấm lại và chọn Cho phép.")}</p>
      )}
      {local.state === "error" && local.error && <ErrorNote error={local.error} tone="warn" />}
    </div>
  );
}
