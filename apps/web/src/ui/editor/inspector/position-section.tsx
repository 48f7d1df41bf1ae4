import { frameSizeMm, moveLayer, type Element, type ElementPatch } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { IconButton } from "../../kit/icon-button";
import { BringFront, CenterH, CenterV, Height, Move, Opacity, Rotate, SendBack, Width } from "../../kit/icons";
import type { ElementView } from "./element-view";
import { cmToPercent, percentToCm } from "./pane-measures";
import { NumberField, Section, SliderRow } from "./property-controls";

/** Kinds whose height follows their width. */
const KEEPS_RATIO: ReadonlySet<Element["type"]> = new Set(["typo", "design", "asset", "qr"]);
/** Kinds whose height is not typed: a text's follows its lines. */
const NO_HEIGHT: ReadonlySet<Element["type"]> = new Set(["text", "typo", "design", "asset", "qr"]);
/** Kinds whose opacity sits in their effects section. */
const OPACITY_IN_EFFECTS: ReadonlySet<Element["type"]> = new Set(["typo", "design"]);

export function OpacitySlider({ element, patch }: Pick<ElementView, "element" | "patch">) {
  const percent = Math.round(element.opacity * 100);
  return (
    <SliderRow
      icon={Opacity}
      label={t("Độ đậm nhạt")}
      shown={`${percent}%`}
      value={percent}
      min={5}
      max={100}
      onChange={(value) => patch({ opacity: value / 100 })}
    />
  );
}

export function PositionSection(view: ElementView) {
  const { element, path, editor, spec, paneWidth, patch } = view;
  const paneHeight = spec.pageHeightMm;
  const size = frameSizeMm(spec, paneWidth > spec.pageWidthMm, element);
  const setWidth = (cm: number) => {
    if (!(cm > 0)) return;
    const w = cmToPercent(cm, paneWidth);
    patch(
      (KEEPS_RATIO.has(element.type) && element.w > 0 ? { w, h: (w * element.h) / element.w } : { w }) as ElementPatch,
    );
  };
  const layer = (to: "top" | "bottom") => editor.commit((album) => moveLayer(album, path, to));
  return (
    <Section title={t("Vị trí và kích thước")}>
      <NumberField
        icon={Move}
        label={t("Cách mép trái (cm)")}
        value={percentToCm(element.x, paneWidth)}
        onChange={(cm) => patch({ x: cmToPercent(cm, paneWidth) })}
      />
      <NumberField
        icon={Move}
        label={t("Cách mép trên (cm)")}
        value={percentToCm(element.y, paneHeight)}
        onChange={(cm) => patch({ y: cmToPercent(cm, paneHeight) })}
      />
      <NumberField icon={Width} label={t("Rộng (cm)")} value={size.width / 10} onChange={setWidth} />
      <NumberField
        icon={Height}
        label={t("Cao (cm)")}
        value={size.height / 10}
        disabled={NO_HEIGHT.has(element.type)}
        onChange={(cm) => {
          if (cm > 0) patch({ h: cmToPercent(cm, paneHeight) });
        }}
      />
      <SliderRow
        icon={Rotate}
        label={t("Xoay")}
        shown={`${Math.round(element.rotation)}°`}
        value={element.rotation}
        min={-180}
        max={180}
        onChange={(rotation) => patch({ rotation })}
      />
      {OPACITY_IN_EFFECTS.has(element.type) ? null : <OpacitySlider element={element} patch={patch} />}
      <div className="insp-row insp-buttons">
        <IconButton
          size="sm"
          icon={CenterH}
          label={t("Căn giữa theo chiều ngang")}
          onClick={() => patch({ x: 50 - element.w / 2 })}
        />
        <IconButton
          size="sm"
          icon={CenterV}
          label={t("Căn giữa theo chiều dọc")}
          onClick={() => patch({ y: 50 - element.h / 2 })}
        />
        <IconButton size="sm" icon={BringFront} label={t("Đưa lên trên cùng")} onClick={() => layer("top")} />
        <IconButton size="sm" icon={SendBack} label={t("Đưa xuống dưới cùng")} onClick={() => layer("bottom")} />
      </div>
    </Section>
  );
}
