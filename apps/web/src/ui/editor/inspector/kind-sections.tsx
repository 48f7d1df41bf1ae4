import {
  assetPpi,
  editableFromTypo,
  type MeasureLine,
  frameSizeMm,
  newText,
  TYPO_ORIGINAL_COLOR,
  replaceElement,
  type AssetElement,
  type BoxElement,
  type DecorElement,
  type DesignElement,
  type TypoElement,
  type TypoMetal,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { designById, EDIT_FONTS, FONTS, hasEditableText, loadTypoLines, typoById } from "@quilmora/library";
import { measureTextLine } from "@quilmora/renderer";
import { useId, useState } from "react";
import { useServices } from "../../app-context";
import { FlipXIcon, FlipYIcon, Shadow } from "../../kit/icons";
import { usePersonalAssets } from "../../account/use-personal-assets";
import type { ElementView } from "./element-view";
import { SharpnessBadge } from "./photo-sections";
import { OpacitySlider } from "./position-section";
import { ColorRow, Section, ToggleRow } from "./property-controls";

const DARK_INK = "#1D1D1F";

export const METALS: readonly { readonly id: TypoMetal; readonly label: string; readonly preview: string }[] = [
  {
    id: "gold",
    label: "Vàng ánh kim",
    preview: "linear-gradient(135deg, #8A6A2F, #E9D08A 35%, #B8913F 60%, #F5E3A3 80%, #9C7A35)",
  },
  {
    id: "silver",
    label: "Bạc ánh kim",
    preview: "linear-gradient(135deg, #77777B, #F2F2F4 35%, #A2A2A6 60%, #E8E8EA 80%, #86868A)",
  },
  {
    id: "rose",
    label: "Vàng hồng ánh kim",
    preview: "linear-gradient(135deg, #9C5F52, #F3C9B8 35%, #C48A78 60%, #F6D8CC 80%, #A86B5D)",
  },
];

function Check({ label, on, onToggle }: { label: string; on: boolean; onToggle: () => void }) {
  const id = useId();
  return (
    <div className="insp-row insp-check">
      <input id={id} type="checkbox" checked={on} onChange={onToggle} />
      <label htmlFor={id}>{label}</label>
    </div>
  );
}

/** A metal click: that metal, or none when it was already that metal; an art in its own colours turns dark. */
export function metalPatch(element: TypoElement, metal: TypoMetal): Partial<TypoElement> {
  const original = element.color === TYPO_ORIGINAL_COLOR;
  const same = element.metal === metal && !original;
  return { metal: same ? null : metal, color: original ? DARK_INK : element.color };
}

export function TypoSections(view: ElementView<TypoElement>) {
  const { element, patch, editor, path, paneAspect } = view;
  const entry = typoById(element.assetId);
  const ornament = entry?.kind === "ornament";
  const original = element.color === TYPO_ORIGINAL_COLOR;
  const metal = element.metal ?? null;
  const toPlainText = () =>
    editor.commit((album) => {
      const text = newText(
        element.id,
        {
          text: entry?.name ?? "",
          font: FONTS.sig,
          size: element.w / 7,
          color: original ? DARK_INK : element.color,
          lineHeight: 1.3,
          w: element.w,
        },
        paneAspect,
      );
      return replaceElement(album, path, [{ ...text, x: element.x, y: element.y, rotation: element.rotation }]);
    });
  return (
    <>
      <Section title={ornament ? t("Màu nét hoạ tiết") : t("Màu mẫu chữ")}>
        <ColorRow
          label={ornament ? t("Màu nét hoạ tiết") : t("Màu mẫu chữ")}
          value={original || metal ? "" : element.color}
          onPick={(color) => patch({ color, metal: null })}
        />
        <div className="insp-row insp-colors" role="group" aria-label={t("Ánh kim")}>
          {METALS.map((entry) => (
            <button
              key={entry.id}
              type="button"
              className="insp-swatch"
              style={{ background: entry.preview }}
              aria-label={t(entry.label)}
              data-tip={t(entry.label)}
              aria-pressed={metal === entry.id && !original}
              onClick={() => patch(metalPatch(element, entry.id))}
            />
          ))}
        </div>
        {entry && !entry.tint ? (
          <button
            type="button"
            className="btn insp-wide"
            aria-pressed={original}
            onClick={() => patch({ color: TYPO_ORIGINAL_COLOR, metal: null })}
          >
            {t("Giữ màu gốc của mẫu")}
          </button>
        ) : null}
      </Section>
      <Section title={t("Hiệu ứng")}>
        <OpacitySlider element={element} patch={patch} />
        <Check label={t("Đổ bóng")} on={element.shadow === true} onToggle={() => patch({ shadow: !element.shadow })} />
        <Check
          label={t("Phát sáng (hợp nền ảnh tối)")}
          on={element.glow === true}
          onToggle={() => patch({ glow: !element.glow })}
        />
      </Section>
      {entry && !ornament && hasEditableText(entry.id) ? (
        <Section title={t("Nội dung")}>
          <p className="insp-hint">
            {t(
              "Đổi thành chữ sửa được: mỗi dòng thành một khối chữ gõ lại được, giữ vị trí và kiểu chữ gần giống mẫu.",
            )}
          </p>
          <EditableTypoButton {...view} />
        </Section>
      ) : null}
      {entry && !ornament && !hasEditableText(entry.id) ? (
        <Section title={t("Nội dung")}>
          <p className="insp-hint">
            {t("Mẫu chữ là nét vẽ nên không sửa từng chữ được. Muốn gõ lại nội dung, đổi thành chữ tự gõ.")}
          </p>
          <button type="button" className="btn insp-wide" onClick={toPlainText}>
            {t("Đổi thành chữ tự gõ")}
          </button>
        </Section>
      ) : null}
    </>
  );
}

/** Measured as the renderer draws; the spacing after the last letter still counts when it aligns a line. */
const measureEditLine: MeasureLine = (text, font, letterSpacingEm) => ({
  ...measureTextLine(text, { font: font.family, weight: font.weight, italic: font.italic }, letterSpacingEm),
  trailing: letterSpacingEm * 100,
});

const EDIT_FAMILIES = [...new Set(Object.values(EDIT_FONTS).map((font) => font.family))];

/** Each drawn line becomes a text block, in one step; measuring waits for the fonts so widths are not fallbacks'. */
function EditableTypoButton({ element, editor, path, paneAspect }: ElementView<TypoElement>) {
  const services = useServices();
  const [busy, setBusy] = useState(false);
  const convert = async () => {
    setBusy(true);
    try {
      const [lines] = await Promise.all([loadTypoLines(element.assetId), services.ensureFonts(EDIT_FAMILIES)]);
      if (!lines) return;
      const made = editableFromTypo(lines, element, paneAspect, EDIT_FONTS, measureEditLine, services.id);
      const first = made[0];
      if (!first) return;
      editor.commit((album) => replaceElement(album, path, made));
      editor.setSelection({ ...path, elementId: first.id });
    } finally {
      setBusy(false);
    }
  };
  return (
    <button type="button" className="btn insp-wide" disabled={busy} onClick={() => void convert()}>
      {busy ? t("Đang đổi…") : t("Đổi thành chữ sửa được")}
    </button>
  );
}

export function DesignSections(view: ElementView<DesignElement>) {
  const { element, patch } = view;
  const def = designById(element.designId);
  return (
    <>
      {def ? (
        <Section title={t("Nội dung")}>
          {def.fields.map((field) => (
            <DesignField
              key={field.key}
              label={t(field.label)}
              value={element.fields[field.key] ?? field.value}
              max={field.max}
              onChange={(value) => patch({ fields: { ...element.fields, [field.key]: value } })}
            />
          ))}
        </Section>
      ) : null}
      <Section title={t("Màu chữ")}>
        <ColorRow label={t("Màu chữ")} value={element.color} onPick={(color) => patch({ color })} />
      </Section>
      <Section title={t("Màu khung và hoạ tiết")}>
        <ColorRow label={t("Màu khung và hoạ tiết")} value={element.accent} onPick={(accent) => patch({ accent })} />
      </Section>
      <Section title={t("Hiệu ứng")}>
        <OpacitySlider element={element} patch={patch} />
        <ToggleRow
          toggles={[
            {
              icon: Shadow,
              label: t("Đổ bóng"),
              on: element.shadow === true,
              onToggle: () => patch({ shadow: !element.shadow }),
            },
          ]}
        />
      </Section>
    </>
  );
}

function DesignField(props: { label: string; value: string; max: number; onChange: (value: string) => void }) {
  const id = useId();
  return (
    <div className="insp-row insp-text">
      <label htmlFor={id}>{props.label}</label>
      <input
        id={id}
        type="text"
        value={props.value}
        maxLength={props.max}
        onChange={(event) => props.onChange(event.target.value.slice(0, props.max))}
      />
    </div>
  );
}

export function DecorSection({ element, patch }: ElementView<DecorElement>) {
  return (
    <Section title={t("Hiệu ứng")}>
      <ToggleRow
        toggles={[
          { icon: Shadow, label: t("Đổ bóng"), on: element.shadow, onToggle: () => patch({ shadow: !element.shadow }) },
        ]}
      />
    </Section>
  );
}

export function BoxSection({ element, patch }: ElementView<BoxElement>) {
  return (
    <Section title={t("Màu")}>
      <ColorRow label={t("Màu")} value={element.fill} onPick={(fill) => patch({ fill })} />
    </Section>
  );
}

export function AssetSections(view: ElementView<AssetElement>) {
  const { element, patch, spec, paneWidth } = view;
  const { lookup } = usePersonalAssets();
  const info = lookup?.(element.assetId);
  const missing = lookup !== undefined && !info;
  return (
    <>
      {missing ? (
        <>
          <p className="insp-badge warn" role="alert">
            {t('Máy này không có file "{name}"', { name: element.name || "?" })}
          </p>
          <p className="insp-hint">
            {t(
              "Thêm lại đúng file đó ở Trang trí → Của tôi: album tự nhận lại. Còn thiếu file thì chưa xuất bản in được (QMR-210).",
            )}
          </p>
        </>
      ) : null}
      {info?.kind === "svg" ? <p className="insp-badge">{t("File vector: in nét ở mọi cỡ")}</p> : null}
      {info && info.kind !== "svg" ? (
        <SharpnessBadge ppi={assetPpi(info, frameSizeMm(spec, paneWidth > spec.pageWidthMm, element))} />
      ) : null}
      <Section title={t("Hiệu ứng")}>
        <ToggleRow
          toggles={[
            {
              icon: Shadow,
              label: t("Đổ bóng"),
              on: element.shadow,
              onToggle: () => patch({ shadow: !element.shadow }),
            },
            {
              icon: FlipXIcon,
              label: t("Lật ngang"),
              on: element.flipX === true,
              onToggle: () => patch({ flipX: !element.flipX }),
            },
            {
              icon: FlipYIcon,
              label: t("Lật dọc"),
              on: element.flipY === true,
              onToggle: () => patch({ flipY: !element.flipY }),
            },
          ]}
        />
      </Section>
      {info ? (
        <p className="insp-note">
          {info.name} · {Math.round(info.width)} × {Math.round(info.height)} {info.kind === "svg" ? "SVG" : "px"}
        </p>
      ) : null}
    </>
  );
}
