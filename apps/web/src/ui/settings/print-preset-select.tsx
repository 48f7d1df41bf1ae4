import { t } from "@quilmora/i18n";
import { useEffect, useState } from "react";
import type { ControlIds } from "./switch-control";

export interface PresetOption {
  readonly id: string;
  readonly name: string;
  readonly builtin: boolean;
}

/**
 * The print preset picked in advance for exports. A list that cannot be loaded leaves only "none" and, for a
 * stored id, the line saying that preset no longer exists.
 */
export function PrintPresetSelect({
  value,
  onChange,
  load,
  labelId,
  descriptionId,
}: ControlIds & { value: string; onChange: (id: string) => void; load: () => Promise<readonly PresetOption[]> }) {
  const [presets, setPresets] = useState<readonly PresetOption[] | null>(null);
  useEffect(() => {
    let current = true;
    load().then(
      (list) => current && setPresets(list),
      () => current && setPresets([]),
    );
    return () => {
      current = false;
    };
  }, [load]);

  const builtin = (presets ?? []).filter((preset) => preset.builtin);
  const saved = (presets ?? []).filter((preset) => !preset.builtin);
  const gone = presets !== null && value !== "" && !presets.some((preset) => preset.id === value);
  return (
    <select
      className="input set-select"
      value={value}
      aria-labelledby={labelId}
      aria-describedby={descriptionId}
      onChange={(event) => onChange(event.target.value)}
    >
      <option value="">{t("Không chọn sẵn")}</option>
      {gone ? <option value={value}>{t("Quy cách này không còn nữa")}</option> : null}
      {builtin.length > 0 ? (
        <optgroup label={t("Có sẵn")}>
          {builtin.map((preset) => (
            <option key={preset.id} value={preset.id}>
              {t(preset.name)}
            </option>
          ))}
        </optgroup>
      ) : null}
      {saved.length > 0 ? (
        <optgroup label={t("Đã lưu")}>
          {saved.map((preset) => (
            <option key={preset.id} value={preset.id}>
              {preset.name}
            </option>
          ))}
        </optgroup>
      ) : null}
    </select>
  );
}
