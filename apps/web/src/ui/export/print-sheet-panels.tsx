import { mmToPx, sheetCount, sheetSizeMm, type AlbumSpec, type OutputColorSpace } from "@quilmora/domain";
import { getLang, t } from "@quilmora/i18n";
import { useId } from "react";
import "./print-panels.css";

/** The resolutions offered for print; a preset may ask for another. */
export const PRINT_DPIS: readonly { readonly dpi: number; readonly label: string }[] = [
  { dpi: 300, label: "300 DPI (chuẩn in ảnh)" },
  { dpi: 240, label: "240 DPI (nhẹ hơn, vẫn đẹp)" },
  { dpi: 150, label: "150 DPI (xem thử nhanh)" },
];

export interface ResolutionSelectProps {
  readonly value: number;
  readonly onChange: (dpi: number) => void;
}

/** "Độ phân giải": a lab's own resolution comes first, so the select shows what the preset set. */
export function ResolutionSelect({ value, onChange }: ResolutionSelectProps) {
  const ids = useId();
  const own = !PRINT_DPIS.some((entry) => entry.dpi === value);
  return (
    <div className="pp-panel">
      <label className="pp-label" htmlFor={`${ids}-dpi`}>
        {t("Độ phân giải")}
      </label>
      <select
        id={`${ids}-dpi`}
        className="input pp-select"
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      >
        {own ? <option value={value}>{t("{n} DPI (theo quy cách xưởng)", { n: value })}</option> : null}
        {PRINT_DPIS.map(({ dpi, label }) => (
          <option key={dpi} value={dpi}>
            {t(label)}
          </option>
        ))}
      </select>
    </div>
  );
}

export interface BleedCheckProps {
  /** The album's bleed per edge. */
  readonly bleedMm: number;
  readonly checked: boolean;
  readonly onChange: (withBleed: boolean) => void;
}

/** "Thêm {n} mm xén"; an album without bleed has none to add. */
export function BleedCheck({ bleedMm, checked, onChange }: BleedCheckProps) {
  const none = bleedMm <= 0;
  return (
    <label className="pp-check">
      <input
        type="checkbox"
        checked={checked && !none}
        disabled={none}
        onChange={(event) => onChange(event.target.checked)}
      />
      {t("Thêm {n} mm xén", { n: bleedMm })}
    </label>
  );
}

export interface PrintSummaryProps {
  readonly spec: AlbumSpec;
  readonly spreads: number;
  readonly dpi: number;
  readonly withBleed: boolean;
  readonly colorSpace: OutputColorSpace;
}

const decimalCm = (mm: number) =>
  new Intl.NumberFormat(getLang() === "en" ? "en-US" : "vi-VN", { maximumFractionDigits: 1 }).format(mm / 10);
const wholeNumber = (n: number) => new Intl.NumberFormat(getLang() === "en" ? "en-US" : "vi-VN").format(n);

/** What the print files will be: binding, sheet count, sheet size in cm and pixels, colour space. */
export function PrintSummary({ spec, spreads, dpi, withBleed, colorSpace }: PrintSummaryProps) {
  const sheet = sheetSizeMm(spec, withBleed && spec.bleedMm > 0);
  const rows: readonly (readonly [string, string])[] = [
    [t("Kiểu in"), spec.binding === "flat" ? t("Liền trang") : t("Tờ rời")],
    [t("Số tấm in"), t("{n} tấm", { n: sheetCount(spec, spreads) })],
    [t("Cỡ mỗi tấm"), `${decimalCm(sheet.width)} × ${decimalCm(sheet.height)} cm`],
    [t("Hệ màu"), t("{space}, có hồ sơ màu", { space: colorSpace === "adobe-rgb" ? "Adobe RGB (1998)" : "sRGB" })],
    [t("Điểm ảnh"), `${wholeNumber(mmToPx(sheet.width, dpi))} × ${wholeNumber(mmToPx(sheet.height, dpi))} px`],
  ];
  return (
    <dl className="pp-summary">
      {rows.map(([label, value]) => (
        <div key={label} className="pp-summary-row">
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
