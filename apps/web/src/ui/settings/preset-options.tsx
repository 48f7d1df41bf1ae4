import type { PrintPreset } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

export type PresetOption = Pick<PrintPreset, "id" | "name" | "builtin">;

/** The presets as a select's options: the built-in ones under their translated names, then the saved ones. */
export function PresetOptions({ presets }: { presets: readonly PresetOption[] }) {
  const builtins = presets.filter((preset) => preset.builtin);
  const saved = presets.filter((preset) => !preset.builtin);
  return (
    <>
      {builtins.length > 0 ? (
        <optgroup label={t("Có sẵn")}>
          {builtins.map((preset) => (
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
    </>
  );
}
