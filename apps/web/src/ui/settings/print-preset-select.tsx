import { t } from "@quilmora/i18n";
import { useEffect, useState } from "react";
import { PresetOptions, type PresetOption } from "./preset-options";
import type { ControlIds } from "./switch-control";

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
      <PresetOptions presets={presets ?? []} />
    </select>
  );
}
