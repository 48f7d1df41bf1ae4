import {
  adjustValue,
  hasPhotoAdjust,
  PHOTO_ADJUST,
  resetAdjustPatch,
  type PhotoAdjustKey,
  type PhotoElement,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { Brightness, Grayscale, ResetIcon, type IconType } from "../../kit/icons";
import { SliderRow } from "./property-controls";

/** A slider counts as changed beyond this, so rounding noise never lights its reset. */
const CHANGED = 0.000001;

const percent = (value: number) => `${Math.round(value * 100)}%`;
const signed = (value: number) => {
  const n = Math.round(value * 100);
  return n > 0 ? `+${n}` : String(n);
};

interface AdjustDef {
  readonly key: PhotoAdjustKey;
  readonly label: string;
  readonly icon: IconType;
  readonly show: (value: number) => string;
}

const ADJUSTS: readonly AdjustDef[] = [
  { key: "brightness", label: "Độ sáng", icon: Brightness, show: percent },
  { key: "contrast", label: "Tương phản", icon: Grayscale, show: percent },
  { key: "saturation", label: "Độ rực màu", icon: Brightness, show: percent },
  { key: "warmth", label: "Ấm / lạnh", icon: Brightness, show: signed },
];

export interface AdjustSliderProps {
  readonly def: AdjustDef;
  readonly element: PhotoElement;
  readonly onPatch: (patch: Partial<PhotoElement>) => void;
}

export function AdjustSlider({ def, element, onPatch }: AdjustSliderProps) {
  const range = PHOTO_ADJUST[def.key];
  const value = adjustValue(element, def.key);
  const changed = Math.abs(value - range.default) > CHANGED;
  const name = t(def.label);
  const reset = () => {
    if (changed) onPatch({ [def.key]: range.default });
  };
  return (
    <SliderRow
      icon={def.icon}
      label={name}
      shown={def.show(value)}
      value={value}
      min={range.min}
      max={range.max}
      step={range.step}
      onChange={(next) => onPatch({ [def.key]: next })}
      titleTip={t("Bấm đúp để về mặc định")}
      onTitleDoubleClick={reset}
      extra={
        <button
          type="button"
          className="ib ib-sm insp-reset"
          aria-label={t("Về mặc định: {name}", { name })}
          data-tip={t("Về mặc định")}
          disabled={!changed}
          onClick={reset}
        >
          <ResetIcon aria-hidden="true" size={14} className="ic" />
        </button>
      }
    />
  );
}

export interface PhotoAdjustControlsProps {
  readonly element: PhotoElement;
  /** One change, one undo step. */
  readonly onPatch: (patch: Partial<PhotoElement>) => void;
}

/** The photo's colour sliders and the reset of every adjustment at once. */
export function PhotoAdjustControls({ element, onPatch }: PhotoAdjustControlsProps) {
  return (
    <div className="insp-adjust">
      {ADJUSTS.map((def) => (
        <AdjustSlider key={def.key} def={def} element={element} onPatch={onPatch} />
      ))}
      <button
        type="button"
        className="btn insp-wide"
        disabled={!hasPhotoAdjust(element)}
        onClick={() => onPatch(resetAdjustPatch())}
      >
        {t("Đặt lại chỉnh ảnh")}
      </button>
    </div>
  );
}
