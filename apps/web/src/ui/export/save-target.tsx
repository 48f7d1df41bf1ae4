import { t } from "@quilmora/i18n";
import "../data-safety/data-safety.css";

export type SaveTarget = "download" | "folder";

const CHOICES: readonly { readonly value: SaveTarget; readonly label: string; readonly hint: string }[] = [
  { value: "download", label: "Thư mục Tải về", hint: "Gom thành một file (PDF hoặc ZIP)." },
  {
    value: "folder",
    label: "Thư mục tôi chọn",
    hint: "Ghi từng tấm ngay khi xong, nhẹ máy hơn. Bấm Huỷ thì các tấm đã xong vẫn còn.",
  },
];

/** Where print files go; shown only where the platform can write into folders. */
export function SaveTargetPicker({ value, onChange }: { value: SaveTarget; onChange: (value: SaveTarget) => void }) {
  return (
    <fieldset className="export-target">
      <legend>{t("Lưu bản in vào đâu")}</legend>
      {CHOICES.map((choice) => (
        <label key={choice.value} className="check export-target-choice">
          <input
            type="radio"
            name="save-target"
            checked={value === choice.value}
            onChange={() => onChange(choice.value)}
          />
          <span>
            {t(choice.label)}
            <small className="muted">{t(choice.hint)}</small>
          </span>
        </label>
      ))}
    </fieldset>
  );
}
