import type { OutputColorSpace } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId } from "react";
import "./print-panels.css";

export interface ColorSpacePickerProps {
  readonly value: OutputColorSpace;
  readonly onChange: (value: OutputColorSpace) => void;
  /** Photos with a wider gamut than sRGB that the album shows. */
  readonly widePhotos: number;
  /** The browser renders in a wide-gamut canvas. */
  readonly wideRendering: boolean;
}

const SPACES: readonly { readonly value: OutputColorSpace; readonly label: string; readonly hint: string }[] = [
  { value: "srgb", label: "sRGB", hint: "Chuẩn chung, hợp với hầu hết tiệm in ảnh. Chọn cái này nếu bạn chưa chắc." },
  {
    value: "adobe-rgb",
    label: "Adobe RGB (1998)",
    hint: "Dải màu rộng hơn, xanh lá và xanh ngọc tươi hơn. Chỉ chọn khi tiệm in yêu cầu.",
  },
];

/** The colour space of the print files ("Hệ màu"). */
export function ColorSpacePicker({ value, onChange, widePhotos, wideRendering }: ColorSpacePickerProps) {
  const ids = useId();
  return (
    <section className="pp-panel" role="radiogroup" aria-labelledby={`${ids}-label`}>
      <span className="pp-label" id={`${ids}-label`}>
        {t("Hệ màu")}
      </span>
      <div className="pp-choices">
        {SPACES.map((space) => (
          <label key={space.value} className={`pp-choice${value === space.value ? " on" : ""}`}>
            <input
              type="radio"
              name={`${ids}-space`}
              checked={value === space.value}
              onChange={() => onChange(space.value)}
            />
            <span className="pp-choice-text">
              <strong>{space.label}</strong>
              <span className="pp-hint">{t(space.hint)}</span>
            </span>
          </label>
        ))}
      </div>
      {value === "srgb" && widePhotos > 0 ? (
        <p className="pp-warn" role="note">
          {t("Album có {n} ảnh dải màu rộng. Nếu tiệm in nhận Adobe RGB, chọn Adobe RGB để giữ màu tươi như ảnh gốc.", {
            n: widePhotos,
          })}
        </p>
      ) : null}
      {value === "adobe-rgb" && !wideRendering ? (
        <p className="pp-warn" role="note">
          {t(
            "Trình duyệt này chưa dựng được dải màu rộng: file vẫn đúng chuẩn Adobe RGB nhưng màu không rộng hơn sRGB. Mở bằng Chrome, Edge hoặc Safari để giữ trọn màu.",
          )}
        </p>
      ) : null}
    </section>
  );
}
