import {
  clearTextPhoto,
  DEFAULT_TINT,
  setTextPhoto,
  setTextPhotoCrop,
  setTextTint,
  textHasPhoto,
  updateElement,
  type TextElement,
  type TextTint,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useState } from "react";
import { AngleIcon, Brightness, Grayscale, Move, PhotoIcon, PhotoZoom } from "../../kit/icons";
import { PhotoThumb } from "../../views/photo-thumb";
import type { ElementView } from "../inspector/element-view";
import { ColorRow, Section, SliderRow, ToggleRow } from "../inspector/property-controls";

type Overlay = "none" | TextTint["kind"];

const OVERLAYS: readonly { readonly kind: Overlay; readonly label: string }[] = [
  { kind: "none", label: "Không phủ" },
  { kind: "solid", label: "Phủ một màu" },
  { kind: "gradient", label: "Phủ chuyển màu" },
];

/** Another overlay kind starts from its default look but keeps the strength the user set. */
export function overlayTint(current: TextTint | null, kind: Overlay): TextTint | null | undefined {
  if (kind === "none") return null;
  if (current?.kind === kind) return undefined;
  return current ? { ...DEFAULT_TINT[kind], opacity: current.opacity } : DEFAULT_TINT[kind];
}

/** A photo inside the letters of the selected text. */
export function TextPhotoSection(view: ElementView<TextElement>) {
  const { album, element, editor, path, patch } = view;
  const [grid, setGrid] = useState(false);
  const filled = textHasPhoto(element);
  const tint = element.maskTint ?? null;
  const crop = element.maskCrop;
  const commit = (edit: Parameters<typeof editor.commit>[0]) => editor.commit(edit);
  const setTint = (next: TextTint | null) => commit((current) => setTextTint(current, path, next));
  const setCrop = (part: Partial<typeof crop>) => commit((current) => setTextPhotoCrop(current, path, part));
  return (
    <Section title={t("Ảnh trong chữ")}>
      {filled ? null : (
        <p className="insp-hint">
          {t("Chọn một ảnh làm nền cho nét chữ, hoặc kéo ảnh từ cột ảnh bên trái thả vào chữ.")}
        </p>
      )}
      <button type="button" className="btn insp-wide" aria-expanded={grid} onClick={() => setGrid((was) => !was)}>
        <PhotoIcon aria-hidden="true" size={16} className="ic" />
        {filled ? t("Đổi ảnh") : t("Lồng ảnh vào chữ")}
      </button>
      {grid ? (
        <div
          className="insp-photo-grid"
          role="listbox"
          aria-label={t("Chọn ảnh để lồng vào chữ")}
          onKeyDown={(event) => {
            if (event.key !== "Escape") return;
            event.preventDefault();
            event.stopPropagation();
            setGrid(false);
          }}
        >
          {album.photos.length === 0 ? <p className="insp-note">{t("Album chưa có ảnh.")}</p> : null}
          {album.photos.map((photo) => (
            <button
              key={photo.id}
              type="button"
              role="option"
              aria-selected={photo.id === element.maskPhotoId}
              aria-label={photo.name}
              onClick={() => {
                commit((current) => setTextPhoto(current, path, photo.id));
                setGrid(false);
              }}
            >
              <PhotoThumb photoId={photo.id} size={96} label={photo.name} />
            </button>
          ))}
        </div>
      ) : null}
      {filled ? (
        <>
          <button
            type="button"
            className="btn insp-wide"
            onClick={() => {
              commit((current) => clearTextPhoto(current, path));
              setGrid(false);
            }}
          >
            {t("Bỏ ảnh lồng trong chữ")}
          </button>
          <SliderRow
            icon={PhotoZoom}
            label={t("Phóng ảnh")}
            shown={`${Math.round(crop.zoom * 100)}%`}
            value={crop.zoom}
            min={1}
            max={5}
            step={0.05}
            onChange={(zoom) => setCrop({ zoom })}
          />
          <SliderRow
            icon={Move}
            label={t("Dời ngang")}
            shown={String(Math.round(crop.x))}
            value={crop.x}
            min={0}
            max={100}
            onChange={(x) => setCrop({ x })}
          />
          <SliderRow
            icon={Move}
            label={t("Dời dọc")}
            shown={String(Math.round(crop.y))}
            value={crop.y}
            min={0}
            max={100}
            onChange={(y) => setCrop({ y })}
          />
          <SliderRow
            icon={Brightness}
            label={t("Độ sáng")}
            shown={`${Math.round(element.maskBrightness * 100)}%`}
            value={element.maskBrightness}
            min={0.3}
            max={1.6}
            step={0.05}
            onChange={(maskBrightness) => patch({ maskBrightness })}
          />
          <ToggleRow
            toggles={[
              {
                icon: Grayscale,
                label: t("Ảnh đen trắng"),
                on: element.maskGrayscale,
                onToggle: () =>
                  commit((current) => updateElement(current, path, { maskGrayscale: !element.maskGrayscale })),
              },
            ]}
          />
          <div className="insp-row insp-choice" role="radiogroup" aria-label={t("Lớp phủ")}>
            {OVERLAYS.map(({ kind, label }) => (
              <button
                key={kind}
                type="button"
                role="radio"
                aria-checked={(tint?.kind ?? "none") === kind}
                onClick={() => {
                  const next = overlayTint(tint, kind);
                  if (next !== undefined) setTint(next);
                }}
              >
                {t(label)}
              </button>
            ))}
          </div>
          {tint?.kind === "solid" ? (
            <ColorRow label={t("Phủ một màu")} value={tint.color} onPick={(color) => setTint({ ...tint, color })} />
          ) : null}
          {tint?.kind === "gradient" ? (
            <>
              <ColorRow label={t("Màu đầu")} value={tint.from} onPick={(from) => setTint({ ...tint, from })} />
              <ColorRow label={t("Màu cuối")} value={tint.to} onPick={(to) => setTint({ ...tint, to })} />
              <SliderRow
                icon={AngleIcon}
                label={t("Hướng chuyển màu")}
                shown={`${Math.round(tint.angle)}°`}
                value={tint.angle}
                min={0}
                max={359}
                onChange={(angle) => setTint({ ...tint, angle })}
              />
            </>
          ) : null}
          {tint ? (
            <SliderRow
              label={t("Độ đậm lớp phủ")}
              shown={`${Math.round(tint.opacity * 100)}%`}
              value={tint.opacity * 100}
              min={0}
              max={100}
              onChange={(value) => setTint({ ...tint, opacity: value / 100 })}
            />
          ) : null}
        </>
      ) : null}
    </Section>
  );
}
