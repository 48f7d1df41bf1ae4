import { textHasPhoto, type TextAlign, type TextElement } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId, useRef, useState } from "react";
import {
  AlignCenter,
  AlignJustify,
  AlignLeft,
  AlignRight,
  CapsIcon,
  Italic,
  LetterSpacing,
  LineHeight,
  ParagraphIcon,
  Shadow,
  TextIcon,
  type IconType,
} from "../../kit/icons";
import type { ElementView } from "../inspector/element-view";
import { ColorRow, Section, SliderRow, ToggleRow } from "../inspector/property-controls";
import { FontPicker } from "./font-picker";
import { chooseFamily, currentStyle, fontStyles } from "./font-styles";
import { pointsOf, sizeFromPoints } from "./point-size";
import { VarInsertMenu } from "./var-insert-menu";

const ALIGNS: readonly { readonly align: TextAlign; readonly icon: IconType; readonly label: string }[] = [
  { align: "left", icon: AlignLeft, label: "Căn trái" },
  { align: "center", icon: AlignCenter, label: "Căn giữa" },
  { align: "right", icon: AlignRight, label: "Căn phải" },
  { align: "justify", icon: AlignJustify, label: "Căn đều hai bên" },
];

/** The slider's range in points; the field takes more. */
const SLIDER_PT = { min: 6, max: 240 } as const;
const FIELD_PT = { min: 4, max: 400 } as const;

function ContentBox({ element, patch }: Pick<ElementView<TextElement>, "element" | "patch">) {
  const id = useId();
  const box = useRef<HTMLTextAreaElement>(null);
  const hadCaret = useRef(false);
  return (
    <>
      <label className="field-label" htmlFor={id}>
        {t("Nội dung chữ")}
      </label>
      <textarea
        id={id}
        ref={box}
        className="insp-textarea"
        rows={3}
        value={element.text}
        onChange={(event) => patch({ text: event.target.value })}
        onFocus={() => {
          hadCaret.current = true;
        }}
      />
      <VarInsertMenu boxRef={box} hadCaretRef={hadCaret} text={element.text} onText={(text) => patch({ text })} />
      <p className="insp-hint">{t("Nhấp đúp vào chữ trên trang để sửa ngay tại chỗ.")}</p>
    </>
  );
}

function PointField({ points, onPoints }: { points: number; onPoints: (points: number) => void }) {
  const id = useId();
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <div className="insp-row insp-number">
      <label htmlFor={id}>{t("Cỡ chữ")}</label>
      <input
        id={id}
        type="number"
        min={FIELD_PT.min}
        max={FIELD_PT.max}
        step={1}
        value={draft ?? String(Math.round(points))}
        onChange={(event) => {
          setDraft(event.target.value);
          onPoints(event.target.valueAsNumber);
        }}
        onBlur={() => setDraft(null)}
      />
      <span className="insp-unit" aria-hidden="true">
        pt
      </span>
    </div>
  );
}

function StyleSelect({ element, patch }: Pick<ElementView<TextElement>, "element" | "patch">) {
  const id = useId();
  const styles = fontStyles(element.font);
  const current = currentStyle(styles, element.weight, element.italic);
  return (
    <div className="insp-row insp-select">
      <label htmlFor={id}>{t("Kiểu nét")}</label>
      <select
        id={id}
        value={current ? styles.indexOf(current) : 0}
        onChange={(event) => {
          const style = styles[Number(event.target.value)];
          if (style) patch({ weight: style.weight, italic: style.italic });
        }}
      >
        {styles.map((style, index) => (
          <option key={style.label} value={index}>
            {style.label}
          </option>
        ))}
      </select>
    </div>
  );
}

/** The content, character and paragraph sections of a selected text. */
export function TextPanels(view: ElementView<TextElement>) {
  const { element, patch, paneWidth } = view;
  const pt = pointsOf(element.size, paneWidth);
  const setPoints = (points: number) => {
    const size = sizeFromPoints(points, paneWidth);
    if (size !== null) patch({ size });
  };
  const spacing = element.paraSpacing ?? 0;
  return (
    <>
      <Section title={t("Nội dung")}>
        <ContentBox element={element} patch={patch} />
      </Section>
      <Section title={t("Ký tự")}>
        <FontPicker value={element.font} onPick={(family) => patch(chooseFamily(element, family))} />
        <StyleSelect element={element} patch={patch} />
        <PointField points={pt} onPoints={setPoints} />
        <SliderRow
          icon={TextIcon}
          label={t("Cỡ chữ (pt)")}
          shown={String(Math.round(Math.min(SLIDER_PT.max, pt)))}
          value={pt}
          min={SLIDER_PT.min}
          max={SLIDER_PT.max}
          onChange={setPoints}
        />
        <SliderRow
          icon={LineHeight}
          label={t("Giãn dòng")}
          shown={`${Math.round(pt * element.lineHeight)} pt`}
          value={element.lineHeight}
          min={0.8}
          max={2.4}
          step={0.05}
          onChange={(lineHeight) => patch({ lineHeight })}
        />
        <SliderRow
          icon={LetterSpacing}
          label={t("Giãn chữ")}
          shown={String(Math.round(element.letterSpacing * 1000))}
          value={element.letterSpacing * 1000}
          min={-50}
          max={600}
          step={10}
          onChange={(value) => patch({ letterSpacing: value / 1000 })}
        />
        <ToggleRow
          toggles={[
            {
              icon: Italic,
              label: t("Chữ nghiêng"),
              on: element.italic,
              onToggle: () => patch({ italic: !element.italic }),
            },
            {
              icon: CapsIcon,
              label: t("Viết hoa toàn bộ"),
              on: element.caps === true,
              onToggle: () => patch({ caps: !element.caps }),
            },
            {
              icon: Shadow,
              label: t("Bóng chữ mềm, dễ đọc trên ảnh"),
              on: element.shadow === true,
              onToggle: () => patch({ shadow: !element.shadow }),
            },
          ]}
        />
        {textHasPhoto(element) ? null : (
          <ColorRow label={t("Màu chữ")} value={element.color} onPick={(color) => patch({ color })} />
        )}
      </Section>
      <Section title={t("Đoạn văn")}>
        <ToggleRow
          label={t("Căn lề")}
          toggles={ALIGNS.map(({ align, icon, label }) => ({
            icon,
            label: t(label),
            on: element.align === align,
            onToggle: () => patch({ align }),
          }))}
        />
        <SliderRow
          icon={ParagraphIcon}
          label={t("Cách đoạn")}
          shown={`${Math.round(pt * spacing)} pt`}
          value={spacing}
          min={0}
          max={2}
          step={0.05}
          onChange={(paraSpacing) => patch({ paraSpacing })}
        />
      </Section>
    </>
  );
}
