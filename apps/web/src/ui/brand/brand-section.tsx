import { previewWatermark } from "@quilmora/application";
import {
  BRAND_LIMITS,
  LOGO_ACCEPT,
  type BrandFont,
  type BrandPosition,
  type BrandSource,
  type BrandStyle,
  type BrandTarget,
  type BrandTextColor,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId, useRef, useState } from "react";
import { ErrorNote } from "../error-note";
import { RadioChoice, type RadioOption } from "../kit/radio-choice";
import type { StudioBrandState } from "./use-studio-brand";
import "./brand.css";

const NOTES: Readonly<Record<BrandTarget, string>> = {
  review: "Nên chọn dấu mờ để khách khó đem ảnh duyệt đi in nơi khác. Bản in không có logo.",
  social: "Logo hiện trên từng ảnh đăng mạng xã hội. Bản in không có logo.",
};
type Option<T extends string> = RadioOption<T>;

const SOURCES: readonly Option<BrandSource>[] = Object.freeze([
  { value: "logo", label: "Logo" },
  { value: "text", label: "Tên studio" },
]);
const FONTS: readonly Option<BrandFont>[] = Object.freeze([
  { value: "serif", label: "Có chân" },
  { value: "sans", label: "Không chân" },
  { value: "script", label: "Viết tay" },
]);
const COLORS: readonly Option<BrandTextColor>[] = Object.freeze([
  { value: "white", label: "Chữ trắng" },
  { value: "black", label: "Chữ đen" },
]);
const STYLES: readonly Option<BrandStyle>[] = Object.freeze([
  { value: "mark", label: "Logo nhỏ" },
  { value: "faint", label: "Dấu mờ giữa" },
  { value: "tile", label: "Dấu mờ lặp" },
]);
/** The 3 × 3 grid, row by row; the cells between the corners have no position. */
const GRID: readonly (Option<BrandPosition> | null)[] = Object.freeze([
  { value: "top-left", label: "Góc trên bên trái" },
  null,
  { value: "top-right", label: "Góc trên bên phải" },
  null,
  { value: "center", label: "Giữa ảnh" },
  null,
  { value: "bottom-left", label: "Góc dưới bên trái" },
  null,
  { value: "bottom-right", label: "Góc dưới bên phải" },
]);

/** The options with their labels in the interface language. */
const shown = <T extends string>(options: readonly Option<T>[]): Option<T>[] =>
  options.map(({ value, label }) => ({ value, label: t(label) }));

function Slider(props: {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
}) {
  const id = useId();
  return (
    <div className="brand-slider">
      <label htmlFor={id}>{props.label}</label>
      <input
        id={id}
        type="range"
        min={props.min}
        max={props.max}
        step={props.step}
        value={props.value}
        onChange={(event) => props.onChange(Number(event.target.value))}
      />
      <output htmlFor={id}>{`${props.value}%`}</output>
    </div>
  );
}

function BrandEditor({ state }: { state: StudioBrandState }) {
  const name = useId();
  const file = useRef<HTMLInputElement>(null);
  const brand = state.brand!;
  const { options } = brand.settings;
  const logo = brand.logo;
  const hasText = options.text.trim() !== "";

  return (
    <div className="brand-editor">
      <RadioChoice
        className="brand-choice"
        legend={t("Dấu bằng")}
        name={`${name}-source`}
        value={options.source}
        choices={shown(SOURCES)}
        onChange={(source) => state.setOptions({ source })}
      />
      {options.source === "logo" ? (
        <div className="brand-logo">
          {logo && state.logoUrl ? (
            <img className="brand-logo-image" src={state.logoUrl} alt={logo.name} />
          ) : (
            <p className="muted">{t("Chưa có logo")}</p>
          )}
          <input
            ref={file}
            type="file"
            accept={LOGO_ACCEPT}
            hidden
            onChange={(event) => {
              const picked = event.target.files?.[0];
              event.target.value = "";
              if (picked) void state.pickLogo(picked);
            }}
          />
          <button type="button" className="btn btn-small" disabled={state.busy} onClick={() => file.current?.click()}>
            {state.busy ? t("Đang đọc logo…") : logo ? t("Đổi logo") : t("Chọn logo")}
          </button>
          {logo ? (
            <button type="button" className="btn btn-small" disabled={state.busy} onClick={state.removeLogo}>
              {t("Bỏ logo")}
            </button>
          ) : null}
          <p className="muted">{t("Logo PNG nền trong suốt là đẹp nhất. Nhận PNG, JPG (tối đa 10 MB) và SVG.")}</p>
          {!logo && hasText ? <p className="muted">{t("Chưa có logo nên tạm dùng tên studio.")}</p> : null}
        </div>
      ) : null}
      {options.source === "text" || !logo ? (
        <div className="brand-text">
          <label className="field">
            <span>{t("Tên studio")}</span>
            <input
              type="text"
              maxLength={BRAND_LIMITS.textMax}
              placeholder={t("Ví dụ: Hoa Studio")}
              value={options.text}
              onChange={(event) => state.setOptions({ text: event.target.value })}
            />
          </label>
          <RadioChoice
            className="brand-choice"
            legend={t("Phông chữ")}
            name={`${name}-font`}
            value={options.font}
            choices={shown(FONTS)}
            onChange={(font) => state.setOptions({ font })}
          />
          <RadioChoice
            className="brand-choice"
            legend={t("Màu chữ")}
            name={`${name}-color`}
            value={options.textColor}
            choices={shown(COLORS)}
            onChange={(textColor) => state.setOptions({ textColor })}
          />
        </div>
      ) : null}
      <RadioChoice
        className="brand-choice"
        legend={t("Kiểu dấu")}
        name={`${name}-style`}
        value={options.style}
        choices={shown(STYLES)}
        onChange={state.setStyle}
      />
      {options.style === "mark" ? (
        <>
          <div className="brand-grid" role="radiogroup" aria-label={t("Vị trí")}>
            {GRID.map((cell, index) =>
              cell ? (
                <button
                  key={cell.value}
                  type="button"
                  role="radio"
                  aria-checked={options.position === cell.value}
                  aria-label={t(cell.label)}
                  className={options.position === cell.value ? "on" : ""}
                  onClick={() => state.setOptions({ position: cell.value })}
                />
              ) : (
                <span key={`gap-${index}`} aria-hidden="true" />
              ),
            )}
          </div>
          <Slider
            label={t("Cách mép")}
            value={options.marginPct}
            min={BRAND_LIMITS.marginPct.min}
            max={BRAND_LIMITS.marginPct.max}
            step={0.5}
            onChange={(marginPct) => state.setOptions({ marginPct })}
          />
        </>
      ) : null}
      <Slider
        label={t("Cỡ (so với bề rộng ảnh)")}
        value={options.sizePct}
        min={BRAND_LIMITS.sizePct.min}
        max={BRAND_LIMITS.sizePct.max}
        step={1}
        onChange={(sizePct) => state.setOptions({ sizePct })}
      />
      <Slider
        label={t("Độ đậm")}
        value={options.opacityPct}
        min={BRAND_LIMITS.opacityPct.min}
        max={BRAND_LIMITS.opacityPct.max}
        step={1}
        onChange={(opacityPct) => state.setOptions({ opacityPct })}
      />
      <div className="brand-actions">
        <button type="button" className="btn btn-small" disabled={!state.canUndo} onClick={state.undo}>
          {t("Hoàn tác")}
        </button>
        <button type="button" className="btn btn-small" onClick={state.reset}>
          {t("Đặt lại cách đặt logo")}
        </button>
      </div>
      <p className="muted">{t("Logo chỉ lưu trên máy này, không tải lên máy chủ.")}</p>
    </div>
  );
}

/** The studio-logo block of the export page's settings for one kind of image. */
export function BrandSection({ target, state }: { target: BrandTarget; state: StudioBrandState }) {
  const [open, setOpen] = useState(false);
  // Stays open once opened by a missing mark, so typing the first letters of the name does not close it.
  const [forced, setForced] = useState(false);
  const brand = state.brand;
  if (!brand) return null;
  const on = target === "review" ? brand.settings.useForReview : brand.settings.useForSocial;
  const nothing = previewWatermark(brand) === null;
  const missing = on && nothing;
  if (missing && !forced) setForced(true);
  const shown = on && (open || forced || missing);

  return (
    <section className="brand-section" aria-label={t("Gắn logo studio")}>
      <label className="check">
        <input
          type="checkbox"
          checked={on}
          onChange={(event) => {
            if (!event.target.checked) setForced(false);
            state.setUse(target, event.target.checked);
          }}
        />
        {t("Gắn logo studio")}
      </label>
      <p className="muted">{t(NOTES[target])}</p>
      {missing ? <p className="brand-warning">{t("Chưa có logo hay tên studio để gắn.")}</p> : null}
      {on && !missing ? (
        <button
          type="button"
          className="btn btn-small"
          aria-expanded={shown}
          onClick={() => {
            setForced(false);
            setOpen(!shown);
          }}
        >
          {shown ? t("Thu gọn") : t("Chỉnh")}
        </button>
      ) : null}
      {state.error ? <ErrorNote error={state.error} /> : null}
      {shown ? <BrandEditor state={state} /> : null}
    </section>
  );
}
