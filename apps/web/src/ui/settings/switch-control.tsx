import { t } from "@quilmora/i18n";

export interface ControlIds {
  /** Ids of the row's label and description, which name and describe the control. */
  readonly labelId: string;
  readonly descriptionId: string;
}

export function SwitchControl({
  value,
  onChange,
  labelId,
  descriptionId,
}: ControlIds & {
  value: boolean;
  onChange: (next: boolean) => void;
}) {
  return (
    <button
      type="button"
      role="switch"
      className="set-switch"
      aria-checked={value}
      aria-labelledby={labelId}
      aria-describedby={descriptionId}
      onClick={() => onChange(!value)}
    >
      <span className="set-switch-track" aria-hidden="true">
        <span className="set-switch-knob" />
      </span>
      <span className="set-switch-word" aria-hidden="true">
        {value ? t("Bật") : t("Tắt")}
      </span>
    </button>
  );
}
