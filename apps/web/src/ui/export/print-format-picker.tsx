import type { PrintFormat } from "@quilmora/application";
import type { ExportFormat } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId, type ReactNode } from "react";
import { chipFormat, fileSizeText } from "./print-settings";
import "./print-panels.css";

export interface PrintFormatPickerProps {
  readonly format: PrintFormat;
  readonly onChange: (format: PrintFormat) => void;
  /** One sheet as raw 8-bit pixels. */
  readonly sheetBytes: number;
  readonly sheets: number;
  /** The browser renders 16 bit per channel. */
  readonly deepRendering: boolean;
}

const KINDS: readonly { readonly kind: ExportFormat; readonly label: string }[] = [
  { kind: "pdf", label: "PDF" },
  { kind: "jpg", label: "JPG" },
  { kind: "tiff", label: "TIFF" },
];

interface ChoiceProps {
  readonly name: string;
  readonly checked: boolean;
  readonly onSelect: () => void;
  readonly label: string;
  readonly hint?: ReactNode;
}

function Choice({ name, checked, onSelect, label, hint }: ChoiceProps) {
  return (
    <label className={`pp-choice${checked ? " on" : ""}`}>
      <input type="radio" name={name} checked={checked} onChange={onSelect} />
      <span className="pp-choice-text">
        <strong>{label}</strong>
        {hint ? <span className="pp-hint">{hint}</span> : null}
      </span>
    </label>
  );
}

/** The file kind and how its images are stored ("Loại file"). */
export function PrintFormatPicker({ format, onChange, sheetBytes, sheets, deepRendering }: PrintFormatPickerProps) {
  const ids = useId();
  return (
    <section className="pp-panel" aria-labelledby={`${ids}-label`}>
      <span className="pp-label" id={`${ids}-label`}>
        {t("Loại file")}
      </span>
      <div className="pp-chips" role="radiogroup" aria-labelledby={`${ids}-label`}>
        {KINDS.map(({ kind, label }) => (
          <button
            key={kind}
            type="button"
            role="radio"
            aria-checked={format.kind === kind}
            className={`pp-chip${format.kind === kind ? " on" : ""}`}
            onClick={() => {
              if (format.kind !== kind) onChange(chipFormat(kind));
            }}
          >
            {label}
          </button>
        ))}
      </div>
      <FormatDetails
        format={format}
        onChange={onChange}
        sheetBytes={sheetBytes}
        sheets={sheets}
        name={ids}
        deep={deepRendering}
      />
    </section>
  );
}

function FormatDetails({
  format,
  onChange,
  sheetBytes,
  sheets,
  name,
  deep,
}: Omit<PrintFormatPickerProps, "deepRendering"> & { readonly name: string; readonly deep: boolean }) {
  switch (format.kind) {
    case "pdf":
      return (
        <div className="pp-choices">
          <Choice
            name={`${name}-pdf`}
            checked={format.images === "jpeg"}
            onSelect={() => onChange({ kind: "pdf", images: "jpeg" })}
            label={t("Chất lượng cao")}
            hint={t("Ảnh JPEG 100%, giữ trọn màu (4:4:4). Nhẹ, xưởng nào cũng nhận.")}
          />
          <Choice
            name={`${name}-pdf`}
            checked={format.images === "lossless"}
            onSelect={() => onChange({ kind: "pdf", images: "lossless" })}
            label={t("Không mất dữ liệu")}
            hint={t("Ảnh nén kiểu ZIP, giữ nguyên từng điểm ảnh. Nặng hơn nhiều, tới khoảng {size} mỗi tấm.", {
              size: fileSizeText(sheetBytes),
            })}
          />
        </div>
      );
    case "jpg":
      return (
        <p className="pp-hint">
          {t(
            "JPG chất lượng 100%, giữ trọn màu (4:4:4), có ghi DPI. Định dạng JPG luôn có nén; muốn file không nén hoàn toàn, chọn TIFF.",
          )}
        </p>
      );
    case "tiff": {
      const sheet = (sheetBytes * format.bits) / 8;
      return (
        <div className="pp-choices">
          <span className="pp-sublabel">{t("Độ sâu màu")}</span>
          <Choice
            name={`${name}-bits`}
            checked={format.bits === 16}
            onSelect={() => onChange({ ...format, bits: 16 })}
            label="16 bit"
          />
          <Choice
            name={`${name}-bits`}
            checked={format.bits === 8}
            onSelect={() => onChange({ ...format, bits: 8 })}
            label="8 bit"
          />
          {format.bits === 16 ? (
            <p className="pp-hint">
              {t(
                "Ảnh JPG từ máy ảnh chỉ có 8 bit màu; 16 bit không làm ảnh nét hơn, chỉ giữ các vùng chuyển màu mịn, không bị sọc.",
              )}
            </p>
          ) : null}
          {format.bits === 16 && !deep ? (
            <p className="pp-warn" role="note">
              {t(
                "Trình duyệt này chỉ dựng được 8 bit: file vẫn là 16 bit nhưng không mịn hơn. Dùng Chrome hoặc Edge bản mới để được trọn 16 bit.",
              )}
            </p>
          ) : null}
          <span className="pp-sublabel">{t("Cách lưu TIFF")}</span>
          <Choice
            name={`${name}-tiff`}
            checked={format.compression === "lzw"}
            onSelect={() => onChange({ ...format, compression: "lzw" })}
            label={t("Nén LZW, không mất dữ liệu")}
          />
          <Choice
            name={`${name}-tiff`}
            checked={format.compression === "none"}
            onSelect={() => onChange({ ...format, compression: "none" })}
            label={t("Không nén")}
            hint={t("Mỗi tấm {sheet}, cả cuốn {book}.", {
              sheet: fileSizeText(sheet),
              book: fileSizeText(sheet * sheets),
            })}
          />
        </div>
      );
    }
    default: {
      const unknown: never = format;
      return unknown;
    }
  }
}
