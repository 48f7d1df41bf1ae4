import { t } from "@quilmora/i18n";
import { TEXT_COLORS } from "@quilmora/library";
import { useId, useState, type ReactNode } from "react";
import type { IconType } from "../../kit/icons";
import { usePhotoPalette } from "../photo-palette";

export function Section({ title, children }: { readonly title: string; readonly children: ReactNode }) {
  const heading = useId();
  return (
    <section className="insp-section" aria-labelledby={heading}>
      <h3 id={heading} className="insp-title">
        {title}
      </h3>
      {children}
    </section>
  );
}

export interface SliderRowProps {
  readonly icon?: IconType;
  readonly label: string;
  /** The value as the row shows it. */
  readonly shown: string;
  readonly value: number;
  readonly min: number;
  readonly max: number;
  readonly step?: number;
  readonly onChange: (value: number) => void;
  /** Why the slider is off; shown as its tooltip and read by screen readers. */
  readonly disabledNote?: string;
  /** Extra buttons after the value, such as a reset. */
  readonly extra?: ReactNode;
  readonly onTitleDoubleClick?: () => void;
  readonly titleTip?: string;
}

export function SliderRow(props: SliderRowProps) {
  const { icon: Icon, disabledNote } = props;
  const id = useId();
  const note = useId();
  const value = Math.min(props.max, Math.max(props.min, props.value));
  return (
    <div className="insp-row insp-slider" title={disabledNote}>
      <label htmlFor={id} title={props.titleTip} onDoubleClick={props.onTitleDoubleClick}>
        {Icon ? <Icon aria-hidden="true" size={14} className="ic" /> : null}
        {props.label}
      </label>
      <output htmlFor={id}>{props.shown}</output>
      {props.extra}
      <input
        id={id}
        type="range"
        min={props.min}
        max={props.max}
        step={props.step ?? 1}
        value={value}
        disabled={disabledNote !== undefined}
        aria-describedby={disabledNote !== undefined ? note : undefined}
        onChange={(event) => props.onChange(Number(event.target.value))}
      />
      {disabledNote !== undefined ? (
        <span id={note} className="sr-only">
          {disabledNote}
        </span>
      ) : null}
    </div>
  );
}

/** One decimal, as number fields show their value. */
export const oneDecimal = (value: number): string => String(Math.round(value * 10) / 10);

export interface NumberFieldProps {
  readonly icon?: IconType;
  readonly label: string;
  readonly value: number;
  readonly onChange: (value: number) => void;
  readonly disabled?: boolean;
  readonly unit?: string;
}

/** A number in centimetres, shown rounded to one decimal; only finite numbers are passed on. */
export function NumberField({ icon: Icon, label, value, onChange, disabled, unit = "cm" }: NumberFieldProps) {
  const id = useId();
  // The typed text stays while the field is used ("5." on the way to 5.5); leaving it shows the value.
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <div className="insp-row insp-number">
      <label htmlFor={id}>
        {Icon ? <Icon aria-hidden="true" size={14} className="ic" /> : null}
        {label}
      </label>
      <input
        id={id}
        type="number"
        step={0.1}
        value={draft ?? oneDecimal(value)}
        disabled={disabled}
        onChange={(event) => {
          setDraft(event.target.value);
          const next = event.target.valueAsNumber;
          if (Number.isFinite(next)) onChange(next);
        }}
        onBlur={() => setDraft(null)}
      />
      <span className="insp-unit" aria-hidden="true">
        {unit}
      </span>
    </div>
  );
}

export interface Toggle {
  readonly icon: IconType;
  readonly label: string;
  readonly on: boolean;
  readonly onToggle: () => void;
}

export function ToggleRow({ toggles, label }: { readonly toggles: readonly Toggle[]; readonly label?: string }) {
  return (
    <div className="insp-row insp-toggles" role="group" aria-label={label}>
      {toggles.map(({ icon: Icon, label: name, on, onToggle }) => (
        <button key={name} type="button" className="ib ib-sm" aria-pressed={on} data-tip={name} onClick={onToggle}>
          <Icon aria-hidden="true" size={16} className={on ? "ic ic-filled" : "ic"} />
          <span className="sr-only">{name}</span>
        </button>
      ))}
    </div>
  );
}

const HEX = /^#[0-9A-Fa-f]{6}$/;
const DEFAULT_CUSTOM = "#1D1D1F";

export interface ColorRowProps {
  readonly label: string;
  /** The current colour; any other text (empty, "original") presses no swatch. */
  readonly value: string;
  readonly onPick: (color: string) => void;
}

function Swatch({ color, label, on, onPick }: { color: string; label: string; on: boolean; onPick: () => void }) {
  return (
    <button
      type="button"
      className="insp-swatch"
      style={{ background: color }}
      aria-label={label}
      data-tip={label}
      aria-pressed={on}
      onClick={onPick}
    />
  );
}

/** The spread's photo colours, then the library's text colours, then a free choice; results in upper case. */
export function ColorRow({ label, value, onPick }: ColorRowProps) {
  const palette = usePhotoPalette();
  const current = value.toUpperCase();
  const pick = (color: string) => onPick(color.toUpperCase());
  return (
    <div className="insp-row insp-colors" role="group" aria-label={label}>
      {palette.map((color) => (
        <Swatch
          key={`p${color}`}
          color={color}
          label={t("Màu từ ảnh {c}", { c: color })}
          on={color.toUpperCase() === current}
          onPick={() => pick(color)}
        />
      ))}
      {palette.length > 0 ? <span className="insp-swatch-gap" role="separator" /> : null}
      {TEXT_COLORS.map((color) => (
        <Swatch
          key={color}
          color={color}
          label={t("Màu {c}", { c: color })}
          on={color.toUpperCase() === current}
          onPick={() => pick(color)}
        />
      ))}
      <input
        type="color"
        className="insp-custom-color"
        aria-label={t("Màu khác")}
        data-tip={t("Màu khác")}
        value={HEX.test(value) ? value.toLowerCase() : DEFAULT_CUSTOM.toLowerCase()}
        onChange={(event) => pick(event.target.value)}
      />
    </div>
  );
}
